#include "inventory/count/ui/TformInitialCount.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/count/CountFixture.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/MessageScript.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>

using counttest::StagingRow;
using testsupport::MessageScript;

namespace {

const QString Warning = QStringLiteral(
    "WARNING: Pressing save will delete current inventory stock, purchase and sales data and set initial stock "
    "levels to the values input here.  Do you wish to continue?");
const QString Refusal = QStringLiteral("Initial counts can not be negative.");

// Says Yes to every question and keeps the plain texts shown.
class YesAndRecord : public Messages::Presenter
{
public:
    Messages::Answer show(Messages::Kind kind, const QString &text, const QString &, bool) override
    {
        if (kind == Messages::Kind::Plain)
            plain << text;
        return kind == Messages::Kind::Confirmation ? Messages::Answer::Yes : Messages::Answer::Ok;
    }
    QStringList plain;
};

} // namespace

class InitialCount : public counttest::CountTest
{
protected:
    void SetUp() override
    {
        CountTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // A crate of 6 bottles at 30.00, counted in crates.
        InventoryItem crate = listtest::countedBy(QStringLiteral("Case"), 6, 1);
        crate.description = QStringLiteral("Cider");
        crate.caseCost = Money::fromCents(3000);
        crate.productCode = QStringLiteral("CID-6");
        cider = addItem(crate);
        flour = stockedItem(QStringLiteral("Flour"), 30);
        addPending(flour, 5);
        salt = stockedItem(QStringLiteral("Salt"), 12);
        db.exec(QStringLiteral(R"(INSERT INTO "PurchaseOrders" ("Vendor", "Status") VALUES ('SYS', 'Open'))"));
        db.exec(QStringLiteral(R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", )"
                               R"("Quantity Ordered", "Status", "Position") VALUES (1, ?, 2, 'Open', 1))"),
            { flour });
        db.exec(QStringLiteral(R"(INSERT INTO "Sales" ("RIX Product Code", "Quantity", "Business Day") )"
                               R"(VALUES ('BRD', 3, ?))"),
            { db::dateValue(QDate(2026, 3, 1)) });
    }

    std::unique_ptr<TformInitialCount> openWindow()
    {
        auto form = std::make_unique<TformInitialCount>(context());
        form->prepare();
        return form;
    }
    static bool enter(TformInitialCount &form, qint64 item, const QString &text)
    {
        const int row = form.model()->rowOfItem(int(item));
        EXPECT_GE(row, 0) << "item " << item << " is not listed";
        return form.stageEntry(row, text);
    }

    qint64 cider = 0;
    qint64 flour = 0;
    qint64 salt = 0;
};

TEST_P(InitialCount, SavingReplacesAllStockWithOneLayerPerCountedItem)
{
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Inactive" = ? WHERE "Number" = ?)"), { true, cider });
    auto form = openWindow();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Starting Count"));
    // Active and inactive items alike.
    EXPECT_EQ(form->model()->rowCount(), 3);
    ASSERT_TRUE(enter(*form, cider, QStringLiteral("2")));
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("1+")));
    const QList<StagingRow> staged = stagingRows();
    ASSERT_EQ(staged.size(), 2);
    EXPECT_EQ(staged[0].count, 12);
    EXPECT_EQ(staged[1].count, 24);
    const qint64 items = count(QStringLiteral("Inventory"));
    {
        MessageScript script;
        script.expectConfirm(Warning, true);
        script.expectPlain(QStringLiteral("Initial Stock has been set"));
        form->save();
    }
    EXPECT_EQ(form->result(), QDialog::Accepted);

    QSqlQuery layers
        = db.exec(QStringLiteral(R"(SELECT "Inventory Number", "Received", "Remaining", "Received Cost", )"
                                 R"("Date Received", "Product Code" FROM "InventoryReceipts" ORDER BY "Number")"));
    QList<QVariantList> rows;
    while (layers.next())
        rows.append({ layers.value(0).toLongLong(), layers.value(1).toDouble(), layers.value(2).toDouble(),
            Money::fromVariant(layers.value(3)).toString(), db::readDate(layers.value(4)),
            layers.value(5).toString() });
    EXPECT_EQ(rows,
        (QList<QVariantList> {
            { cider, 12.0, 12.0, QStringLiteral("60.0000"), QDate(2026, 3, 10), QStringLiteral("CID-6") },
            { flour, 24.0, 24.0, QStringLiteral("24.0000"), QDate(2026, 3, 10), QStringLiteral("TOM-28") } }));
    for (const char *table : { "InventoryReductions", "PurchaseOrders", "PurchaseOrderItems", "Sales" })
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(onHand(salt), 0);
    EXPECT_EQ(count(QStringLiteral("Inventory")), items);
    for (const StagingRow &row : stagingRows())
        EXPECT_EQ(row.status, QStringLiteral("Closed"));
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(InitialCount, OnlyCountsAboveZeroAreStaged)
{
    auto form = openWindow();
    for (const char *text : { "0", "abc", "-1" }) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(enter(*form, flour, QStringLiteral("3")));
        MessageScript script;
        script.expectPlain(Refusal);
        EXPECT_FALSE(enter(*form, flour, QString::fromLatin1(text)));
        EXPECT_TRUE(stagingRows().isEmpty());
        EXPECT_TRUE(form->model()->entry(int(flour)).isEmpty());
    }
}

TEST_P(InitialCount, NoOrAFaultHalfwayChangesNothing)
{
    auto form = openWindow();
    ASSERT_TRUE(enter(*form, cider, QStringLiteral("2")));
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("1")));
    const QString before = sampletest::inventoryDigest(db);
    {
        MessageScript script;
        script.expectConfirm(Warning, false);
        form->save();
    }
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    EXPECT_NE(form->result(), QDialog::Accepted);

    // The second layer fails after the tables were emptied and the first layer written.
    injectLayerFault(flour);
    {
        auto boxes = std::make_shared<YesAndRecord>();
        const auto previous = Messages::install(boxes);
        form->save();
        Messages::install(previous);
        ASSERT_EQ(boxes->plain.size(), 1);
        EXPECT_TRUE(boxes->plain[0].startsWith(
            QStringLiteral("Initial Stock could not be set, and no stock, purchase or sales data was changed:")));
        EXPECT_TRUE(boxes->plain[0].contains(QStringLiteral("injected fault"))) << boxes->plain[0].toStdString();
    }
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("1"));

    removeLayerFault();
    {
        MessageScript script;
        script.expectConfirm(Warning, true);
        script.expectPlain(QStringLiteral("Initial Stock has been set"));
        form->save();
    }
    EXPECT_EQ(onHand(cider), 12);
    EXPECT_EQ(onHand(flour), 1);
}

TEST_P(InitialCount, AnOpenInitialCountIsOfferedAgainButNotAnOnHandCount)
{
    {
        auto form = openWindow();
        ASSERT_TRUE(enter(*form, flour, QStringLiteral("7")));
    }
    // An on-hand count's rows hold differences, not counts: they are not this window's.
    db.exec(
        QStringLiteral(R"(INSERT INTO "InventoryTransactions" ("Batch Number", "Inventory Number", "Count", )"
                       R"("Count String", "Cost", "Type", "Status") VALUES (900, ?, -3, '15', 0, 'Count', 'Open'))"),
        { salt });
    MessageScript script;
    script.expectConfirm(QStringLiteral("Inventory has found an open receipt batch, would you like to load it?"), true);
    auto form = openWindow();
    EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("7"));
    EXPECT_TRUE(form->model()->entry(int(salt)).isEmpty());
}

TEST_P(InitialCount, EditNeedsAnItemAndThePermission)
{
    db.exec(QStringLiteral(R"(DELETE FROM "Inventory")"));
    auto form = openWindow();
    EXPECT_FALSE(form->editButton()->isEnabled());
    allowedOperations = {};
    form = openWindow();
    MessageScript script;
    script.expectPlain(QStringLiteral("Access Denied."));
    form->newItem();
}

TALVENMARK_ON_BOTH_ENGINES(InitialCount);
