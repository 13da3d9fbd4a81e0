/*
 * Tests receiving stock without a purchase order, through a single receipt and through a batch of
 * multiple receipts. The first tests check the single receipt's pure rules: field checks, then
 * amount checks, then how a measurement turns into units. The Receipts fixture builds items of a
 * case of 4 bags of 6 Lb, optionally with pending units, opens either window, and reads back the
 * item's InventoryReceipts layers. Faults injected into reductions or layers, and a commit cutter
 * on PostgreSQL, show that a failing receipt writes nothing. Tests that write stock end by
 * checking the fixture's invariants.
 */
#include "inventory/receipts/ManualReceipt.h"
#include "inventory/receipts/MultipleReceipts.h"
#include "inventory/receipts/ui/TformManualReceive.h"
#include "inventory/receipts/ui/TformMultipleReceipts.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/count/CountFixture.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/CommitCutter.h"
#include "tests/support/MessageScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

using counttest::StagingRow;
using testsupport::MessageScript;

namespace {

// The confirmation asked before a batch is received, used by the receive helper and by the
// refused-batch test.
const QString ReceiveQuestion = QStringLiteral("Are you sure you want to enter these purchases?");

// A case of 4 packages of 6 Lb, so a case holds 24 Lb. The two names can be made equal to see
// which one wins.
items::ItemUnits caseOfBags(
    const QString &caseName = QStringLiteral("Case"), const QString &packageName = QStringLiteral("Bag"))
{
    return { caseName, packageName, QStringLiteral("Lb"), 4, 6 };
}

} // namespace

TEST(SingleReceiptRules, EveryCheckIsMadeAndTheLastFailingOneIsShown)
{
    // Checks run in the order quantity, measurement, cost, and the message of the last failing
    // check is shown. All three blank gives the cost message, and "two" with no measurement gives
    // the measurement message.
    const struct
    {
        const char *quantity, *measurement, *cost, *message;
    } cases[] = {
        { "2", "Case", "48.00", "" },
        { "", "Case", "48", "Quantity can not be blank." },
        { "two", "Case", "48", "Quantity must be a number." },
        { "2", "", "48", "Please choose a measurement." },
        { "2", "Case", "", "Cost can not be blank." },
        { "2", "Case", "a lot", "Cost must be a number." },
        { "", "", "", "Cost can not be blank." },
        { "two", "", "48", "Please choose a measurement." },
        // A quantity of 0 or less, and a negative cost, pass the checks and are refused after them.
        { "0", "Case", "48", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        receipts::ReceiptInput input { QString::fromLatin1(c.quantity), QString::fromLatin1(c.measurement),
            QString::fromLatin1(c.cost) };
        EXPECT_EQ(receipts::ValidateReceipt(input), QString::fromLatin1(c.message));
    }
    // ReceiptAmountProblem is the stage after the field checks. A quantity of 0 or less, or a cost
    // below zero, is refused, while half a unit at zero cost passes.
    EXPECT_EQ(receipts::ReceiptAmountProblem(0, Money::fromCents(100)),
        QStringLiteral("Total Purchased must be greater than zero."));
    EXPECT_EQ(
        receipts::ReceiptAmountProblem(-2, Money()), QStringLiteral("Total Purchased must be greater than zero."));
    EXPECT_EQ(receipts::ReceiptAmountProblem(1, Money::fromCents(-1)), QStringLiteral("Cost can not be negative."));
    EXPECT_TRUE(receipts::ReceiptAmountProblem(0.5, Money()).isEmpty());
}

TEST(SingleReceiptRules, TheMeasurementCountsCasesThenPackagesElseUnits)
{
    // Case counts 2×4×6 = 48 Lb, Bag counts 2×6 = 12, Lb counts 2, and an unknown measurement such
    // as Crate is taken as plain units, 2.
    EXPECT_EQ(receipts::ReceiptUnits(caseOfBags(), QStringLiteral("Case"), 2), 48);
    EXPECT_EQ(receipts::ReceiptUnits(caseOfBags(), QStringLiteral("Bag"), 2), 12);
    EXPECT_EQ(receipts::ReceiptUnits(caseOfBags(), QStringLiteral("Lb"), 2), 2);
    EXPECT_EQ(receipts::ReceiptUnits(caseOfBags(), QStringLiteral("Crate"), 2), 2);
    // Case and package of one name: cases.
    EXPECT_EQ(
        receipts::ReceiptUnits(caseOfBags(QStringLiteral("Box"), QStringLiteral("Box")), QStringLiteral("Box"), 1), 24);
}

class Receipts : public counttest::CountTest
{
protected:
    void SetUp() override
    {
        CountTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // Every test of this fixture runs with these operations allowed.
        allowedOperations = { 1001, 1005, 1010 };
    }

    // A case of 4 bags of 6 Lb, received in `receiveUnit`, with `pendingUnits` waiting for stock.
    qint64 receivedItem(const QString &description, const QString &receiveUnit, double pendingUnits = 0)
    {
        // The product code is the first three letters upper-cased plus "-1", for example FLO-1 for
        // Flour, which the single receipt copies onto its layer.
        InventoryItem item = listtest::countedBy(QStringLiteral("Lb"), 4, 6);
        item.description = description;
        item.receiveUnit = receiveUnit;
        item.productCode = description.left(3).toUpper() + QStringLiteral("-1");
        const qint64 number = addItem(item);
        // Pending units are added only when asked for. A receipt attaches them to its new layer,
        // which lowers what remains.
        if (pendingUnits > 0)
            addPending(number, pendingUnits);
        return number;
    }
    std::unique_ptr<TformManualReceive> openSingle(qint64 item)
    {
        // The fixed clock gives the window its default date, 2026-03-10 in the tests below.
        auto form = std::make_unique<TformManualReceive>(db, testsupport::fixedClock());
        EXPECT_TRUE(form->prepare(int(item)));
        return form;
    }
    std::unique_ptr<TformMultipleReceipts> openMultiple()
    {
        auto form = std::make_unique<TformMultipleReceipts>(context());
        form->prepare();
        return form;
    }
    static bool enter(TformMultipleReceipts &form, qint64 item, const QString &quantity)
    {
        // Items are addressed by number and mapped to their row in the window's model. The return
        // value says whether the text was taken.
        return form.stageEntry(form.model()->rowOfItem(int(item)), quantity);
    }
    static bool enterCost(TformMultipleReceipts &form, qint64 item, const QString &cost)
    {
        return form.stageCost(form.model()->rowOfItem(int(item)), cost);
    }
    void receive(TformMultipleReceipts &form, int received)
    {
        // Accepts the confirmation and expects the count of updated items. An empty batch is
        // answered the same way, with a count of 0.
        MessageScript script;
        script.expectOkCancel(ReceiveQuestion, true);
        script.expectPlain(QString::number(received) + QStringLiteral(" Inventory Items have been updated."));
        form.save();
    }
    // The item's layers: received, remaining, cost, product code, date received.
    QList<QVariantList> layers(qint64 item) const
    {
        // Purchase order number and vendor are read only to check that they are empty for these
        // receipts. The other five columns are returned.
        QSqlQuery query = db.exec(
            QStringLiteral(R"(SELECT "Received", "Remaining", "Received Cost", "Product Code", "Date Received", )"
                           R"("Purchase Order Number", "Vendor" FROM "InventoryReceipts" WHERE "Inventory Number" = ? )"
                           R"(ORDER BY "Number")"),
            { item });
        QList<QVariantList> rows;
        while (query.next()) {
            EXPECT_EQ(query.value(5).toInt(), 0);
            EXPECT_EQ(query.value(6).toString(), QString());
            // Cost comes back as Money text with four decimals, for example "48.0000".
            rows.append(
                { query.value(0).toDouble(), query.value(1).toDouble(), Money::fromVariant(query.value(2)).toString(),
                    query.value(3).toString(), db::readDate(query.value(4)) });
        }
        return rows;
    }
};

TEST_P(Receipts, ASingleReceiptWritesOneLayerAndAttachesWhatWaited)
{
    const qint64 flour = receivedItem(QStringLiteral("Flour"), QStringLiteral("Case"), 10);
    auto form = openSingle(flour);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Purchase Inventory"));
    EXPECT_EQ(form->nameLabel()->text(), QStringLiteral("Flour"));
    // The measurement is one of the item's three units, none chosen at first.
    ASSERT_EQ(form->measurementList()->count(), 3);
    EXPECT_EQ(form->measurementList()->itemText(0), QStringLiteral("Case"));
    EXPECT_EQ(form->measurementList()->itemText(2), QStringLiteral("Lb"));
    EXPECT_EQ(form->measurementList()->currentIndex(), -1);
    EXPECT_FALSE(form->measurementList()->isEditable());
    EXPECT_EQ(form->datePicker()->date(), QDate(2026, 3, 10));

    // Quantity and cost are filled but no measurement is chosen, so the save is refused with an
    // error and nothing is written.
    form->quantityBox()->setText(QStringLiteral("2"));
    form->costBox()->setText(QStringLiteral("48.00"));
    {
        MessageScript script;
        script.expectError(QStringLiteral("Please choose a measurement."));
        EXPECT_FALSE(form->save());
    }
    form->measurementList()->setCurrentIndex(0);
    // The layer takes the picked date, not the clock's.
    form->datePicker()->setDate(QDate(2026, 3, 8));
    ASSERT_TRUE(form->save());
    EXPECT_TRUE(form->savePressed());
    // 2 cases are 48 Lb. The 10 pending Lb are attached, leaving 38 remaining and nothing pending.
    EXPECT_EQ(layers(flour),
        (QList<QVariantList> {
            { 48.0, 38.0, QStringLiteral("48.0000"), QStringLiteral("FLO-1"), QDate(2026, 3, 8) } }));
    EXPECT_EQ(pending(flour), 0);
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(Receipts, ASingleReceiptOfNoStockOrThatFailsKeepsTheWindowOpenAndWritesNothing)
{
    const qint64 flour = receivedItem(QStringLiteral("Flour"), QStringLiteral("Case"), 50);
    auto form = openSingle(flour);
    // Index 1 is the package, Bag, which holds 6 Lb.
    form->measurementList()->setCurrentIndex(1);
    form->costBox()->setText(QStringLiteral("12"));
    // Both quantities pass the field checks and are refused by the amount check with a plain
    // message, not an error.
    for (const char *quantity : { "0", "-3" }) {
        form->quantityBox()->setText(QString::fromLatin1(quantity));
        MessageScript script;
        script.expectPlain(QStringLiteral("Total Purchased must be greater than zero."));
        EXPECT_FALSE(form->save());
    }
    EXPECT_FALSE(form->savePressed());
    EXPECT_TRUE(layers(flour).isEmpty());

    // 2 bags cover 12 of the 50 waiting: the split of the pending row fails, and with it the
    // whole receipt.
    form->quantityBox()->setText(QStringLiteral("2"));
    // The injected fault makes the pending split fail. Exactly one error box is shown, and the
    // typed quantity is kept for another try.
    injectReductionFault(flour);
    {
        testsupport::MessageRecorder boxes;
        EXPECT_FALSE(form->save());
        ASSERT_EQ(boxes.kinds(), QList<Messages::Kind> { Messages::Kind::Error });
    }
    EXPECT_FALSE(form->savePressed());
    EXPECT_EQ(form->quantityBox()->text(), QStringLiteral("2"));
    EXPECT_TRUE(layers(flour).isEmpty());
    // The whole receipt rolled back, so all 50 units are still pending.
    EXPECT_EQ(pending(flour), 50);
    removeReductionFault();
    ASSERT_TRUE(form->save());
    EXPECT_EQ(layers(flour).size(), 1);
    // Once the fault is gone, 50 − 12 = 38 units stay pending.
    EXPECT_EQ(pending(flour), 38);
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(Receipts, TheSingleReceiptWriterRefusesNoStockAndACostBelowZero)
{
    const qint64 flour = receivedItem(QStringLiteral("Flour"), QStringLiteral("Case"), 10);
    const std::optional<receipts::ReceiptItem> item = receipts::FindReceiptItem(db, int(flour));
    ASSERT_TRUE(item.has_value());
    const struct
    {
        double units;
        qint64 cents;
        const char *message;
    } cases[] = {
        { -144, -2250, "Total Purchased must be greater than zero." },
        { 0, 1200, "Total Purchased must be greater than zero." },
        { 48, -1, "Cost can not be negative." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        try {
            // The writer checks its input itself, not only through the window. With both quantity
            // and cost wrong, the quantity message is the one reported.
            receipts::SaveReceipt(
                db, *item, c.units, Money::fromCents(c.cents), QDate(2026, 3, 9), testsupport::fixedClock());
            ADD_FAILURE() << "a layer was written";
        } catch (const receipts::ReceiptRuleError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
    EXPECT_TRUE(layers(flour).isEmpty());
    EXPECT_EQ(pending(flour), 10);

    // The window says so and stays open.
    auto form = openSingle(flour);
    form->measurementList()->setCurrentIndex(0);
    form->quantityBox()->setText(QStringLiteral("2"));
    // -22.50 is a number, so the field checks pass. The refusal comes from the amount check, as a
    // plain message.
    form->costBox()->setText(QStringLiteral("-22.50"));
    {
        MessageScript script;
        script.expectPlain(QStringLiteral("Cost can not be negative."));
        EXPECT_FALSE(form->save());
    }
    EXPECT_FALSE(form->savePressed());
    EXPECT_TRUE(layers(flour).isEmpty());
}

// A single receipt whose connection breaks at its COMMIT looks for its layer once it can connect
// again: found, it answers as saved, with the layer's number; not found, it says that nothing was
// saved. SQLite's COMMIT always answers, so this is PostgreSQL's.
TEST_P(Receipts, ASingleReceiptWhoseCommitLostItsAnswerSaysWhetherItWasSaved)
{
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "SQLite's COMMIT runs in this program and always answers";
    const qint64 flour = receivedItem(QStringLiteral("Flour"), QStringLiteral("Case"), 10);
    const std::optional<receipts::ReceiptItem> item = receipts::FindReceiptItem(db, int(flour));
    ASSERT_TRUE(item.has_value());
    // The cutter sits between a second connection and the scratch server. The fixture's own db
    // reads the server directly, to see what really landed.
    testsupport::CommitCutter cutter(scratch().pgAddress());
    const db::Database workstation = db::Database::openPostgres(cutter.address());
    const auto save = [&] {
        return receipts::SaveReceipt(
            workstation, *item, 48, Money::fromCents(4800), QDate(2026, 3, 9), testsupport::fixedClock());
    };

    // Cut before the server: nothing is committed, and SaveReceipt reports that nothing was saved.
    cutter.cutNextCommit(testsupport::CommitCutter::Cut::BeforeTheServer);
    try {
        save();
        ADD_FAILURE() << "a receipt that was not saved answered";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), db::lostCommitNotSavedText());
    }
    EXPECT_TRUE(cutter.cut());
    EXPECT_TRUE(layers(flour).isEmpty());
    EXPECT_EQ(pending(flour), 10);

    // Cut after the server: the commit took place, and SaveReceipt answers with the layer's
    // number, which the direct read ties back to flour.
    cutter.cutNextCommit(testsupport::CommitCutter::Cut::AfterTheServer);
    const qint64 number = save();
    EXPECT_TRUE(cutter.cut());
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT "Inventory Number" FROM "InventoryReceipts" WHERE "Number" = ?)"),
                    { number })
                  .toLongLong(),
        flour);
    EXPECT_EQ(layers(flour).size(), 1);
    // 48 Lb covers all 10 pending units.
    EXPECT_EQ(pending(flour), 0);
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(Receipts, MultipleReceiptsStageQuantitiesInTheReceiveUnitAndCostsInEitherOrder)
{
    const qint64 flour = receivedItem(QStringLiteral("Flour"), QStringLiteral("Case"));
    const qint64 rice = receivedItem(QStringLiteral("Rice"), QStringLiteral("Bag"));
    auto form = openMultiple();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Multiple Receipts"));
    // The cost first, the quantity after: one row carries both.
    ASSERT_TRUE(enterCost(*form, flour, QStringLiteral("96.50")));
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("2")));
    ASSERT_TRUE(enter(*form, rice, QStringLiteral("1+1+1")));
    ASSERT_TRUE(enterCost(*form, rice, QStringLiteral("30")));
    QList<StagingRow> rows = stagingRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].count, 48);
    EXPECT_EQ(rows[0].type, QStringLiteral("Receipt"));
    EXPECT_EQ(rows[1].count, 31);
    const batches::BatchItemsModel &model = *form->model();
    const int costColumn = model.columnOf(batches::BatchColumn::Cost);
    // The cost column holds the row's total cost, shown with two decimals.
    EXPECT_EQ(model.headerData(costColumn, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Total Cost"));
    EXPECT_EQ(model.index(model.rowOfItem(int(flour)), costColumn).data().toString(), QStringLiteral("96.50"));

    // A quantity that is no quantity above 0 takes the item out; a cost that is no amount of 0
    // or more changes nothing.
    for (const char *text : { "0", "-2", "lots" }) {
        SCOPED_TRACE(text);
        // Rice is staged again in each round, so the bad text has a row to take out. Afterwards
        // only flour's row remains, and even "lots" gets the negative message.
        ASSERT_TRUE(enter(*form, rice, QStringLiteral("1")));
        MessageScript script;
        script.expectPlain(QStringLiteral("Receipts can not be negative."));
        EXPECT_FALSE(enter(*form, rice, QString::fromLatin1(text)));
        EXPECT_EQ(stagingRows().size(), 1);
    }
    for (const auto &[text, message] :
        { std::pair { "-1", "Cost can not be negative." }, std::pair { "cheap", "Cost must be a number." } }) {
        // A refused cost leaves flour's staged count of 48 and its cost of 96.50 untouched.
        MessageScript script;
        script.expectError(QString::fromLatin1(message));
        EXPECT_FALSE(enterCost(*form, flour, QString::fromLatin1(text)));
    }
    EXPECT_EQ(stagingRows()[0].count, 48);
    EXPECT_EQ(model.index(model.rowOfItem(int(flour)), costColumn).data().toString(), QStringLiteral("96.50"));
}

TEST_P(Receipts, ReceivingWritesALayerPerRowAndAttachesWhatWaited)
{
    const qint64 flour = receivedItem(QStringLiteral("Flour"), QStringLiteral("Case"), 30);
    const qint64 rice = receivedItem(QStringLiteral("Rice"), QStringLiteral("Bag"));
    // A layer received earlier the same day, still empty of pending.
    addLayer(flour, 6, 0, QDate(2026, 3, 10), 3);
    // The Sale uses up all 6 units of that layer, so it has nothing left for pending units. The
    // select reads every layer, which at this point is only flour's.
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", )"
                           R"("Quantity", "Cost", "Business Day", "Comment") )"
                           R"(SELECT 'Sale', "Number", "Inventory Number", 6, 0, ?, '' FROM "InventoryReceipts")"),
        { db::dateValue(QDate(2026, 3, 10)) });
    auto form = openMultiple();
    form->datePicker()->setDate(QDate(2026, 3, 9));
    // Flour gets 1 case = 24 Lb, all taken by the 30 pending, so its layer remains 0 and 6 stay
    // pending. Rice gets 3 bags = 18 Lb, all remaining.
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("1")));
    ASSERT_TRUE(enterCost(*form, flour, QStringLiteral("48")));
    ASSERT_TRUE(enter(*form, rice, QStringLiteral("3")));
    ASSERT_TRUE(enterCost(*form, rice, QStringLiteral("9.99")));
    receive(*form, 2);
    EXPECT_EQ(layers(flour).size(), 2);
    // Layers from multiple receipts carry no product code, unlike the single receipt's FLO-1.
    EXPECT_EQ(
        layers(flour)[1], (QList<QVariant> { 24.0, 0.0, QStringLiteral("48.0000"), QString(), QDate(2026, 3, 9) }));
    EXPECT_EQ(pending(flour), 6);
    EXPECT_EQ(
        layers(rice), (QList<QVariantList> { { 18.0, 18.0, QStringLiteral("9.9900"), QString(), QDate(2026, 3, 9) } }));
    // After receiving, the staging rows are closed, the window lets go of its batch (number 0),
    // and the entries are cleared.
    for (const StagingRow &row : stagingRows())
        EXPECT_EQ(row.status, QStringLiteral("Closed"));
    EXPECT_EQ(form->batch().number(), 0);
    EXPECT_TRUE(form->model()->entry(int(flour)).isEmpty());
    EXPECT_EQ(invariants().toStdString(), "");

    // An empty batch receives nothing, and says so.
    receive(*form, 0);
}

// The rows of a batch are received in one transaction: a row that fails leaves every row of
// the batch open and no layer written.
TEST_P(Receipts, AFaultOnOneRowReceivesNoRowOfTheBatch)
{
    const qint64 flour = receivedItem(QStringLiteral("Flour"), QStringLiteral("Case"), 30);
    const qint64 rice = receivedItem(QStringLiteral("Rice"), QStringLiteral("Bag"));
    auto form = openMultiple();
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("1")));
    ASSERT_TRUE(enterCost(*form, flour, QStringLiteral("48")));
    ASSERT_TRUE(enter(*form, rice, QStringLiteral("3")));
    ASSERT_TRUE(enterCost(*form, rice, QStringLiteral("9.99")));
    // The window closes, letting go of its batch, which the receiving below takes up.
    form->reject();
    batches::StagingBatch batch(db, batches::BatchType::Receipt, testsupport::fixedClock());
    ASSERT_TRUE(batch.load(form->batch().number()));
    const receipts::MultipleReceipts receiver(db, testsupport::fixedClock());

    // A fault on rice's layer makes the whole receive throw. Flour gets no layer either and keeps
    // its 30 pending units.
    injectLayerFault(rice);
    EXPECT_THROW(receiver.receive(batch, QDate(2026, 3, 9)), db::DbError);
    EXPECT_TRUE(layers(flour).isEmpty());
    EXPECT_TRUE(layers(rice).isEmpty());
    EXPECT_EQ(pending(flour), 30);
    for (const StagingRow &row : stagingRows())
        EXPECT_EQ(row.status, QStringLiteral("Open"));

    removeLayerFault();
    // The same batch, received again without the fault: both rows go through, and 30 − 24 = 6
    // units stay pending.
    const receipts::MultipleReceiptsResult result = receiver.receive(batch, QDate(2026, 3, 9));
    EXPECT_EQ(result.received, 2);
    EXPECT_EQ(layers(flour).size(), 1);
    EXPECT_EQ(pending(flour), 6);
    EXPECT_EQ(layers(rice).size(), 1);
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(Receipts, AfterReceivingTheListShowsEveryItemUntilAFilterIsChosenAgain)
{
    const qint64 flour = receivedItem(QStringLiteral("Flour"), QStringLiteral("Case"));
    receivedItem(QStringLiteral("Rice"), QStringLiteral("Case"));
    const qint64 salt = receivedItem(QStringLiteral("Salt"), QStringLiteral("Case"));
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Inactive" = ? WHERE "Number" = ?)"), { true, salt });
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Inactive" = ? WHERE "Number" = ?)"), { true, flour });
    auto form = openMultiple();
    auto listed = [&] {
        QStringList names;
        for (int row = 0; row < form->model()->rowCount(); ++row)
            names << form->model()->item(row).description;
        return names;
    };
    // Checking the box lists only inactive items: Flour and Salt.
    form->inactiveBox()->setChecked(true);
    ASSERT_EQ(listed(), (QStringList { "Flour", "Salt" }));
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("1")));
    ASSERT_TRUE(enterCost(*form, flour, QStringLiteral("24")));
    receive(*form, 1);
    // After receiving, every item is listed even though the box is still checked. Toggling the box
    // filters the list again.
    EXPECT_EQ(listed(), (QStringList { "Flour", "Rice", "Salt" }));
    EXPECT_TRUE(form->inactiveBox()->isChecked());
    form->inactiveBox()->setChecked(false);
    EXPECT_EQ(listed(), (QStringList { "Rice" }));
}

TEST_P(Receipts, ABatchWithARowWithoutQuantityIsRefusedWhole)
{
    const qint64 flour = receivedItem(QStringLiteral("Flour"), QStringLiteral("Case"));
    const qint64 rice = receivedItem(QStringLiteral("Rice"), QStringLiteral("Case"));
    auto form = openMultiple();
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("1")));
    // Rice gets a staged row from its cost alone, with a quantity of 0.
    ASSERT_TRUE(enterCost(*form, rice, QStringLiteral("12.5")));
    {
        MessageScript script;
        script.expectOkCancel(ReceiveQuestion, true);
        // The whole batch is refused after the confirmation. The message lists each item that
        // fails, with its quantity and its cost.
        script.expectError(QStringLiteral("Nothing was received. Each item needs a quantity above zero and a cost of "
                                          "zero or more; please correct these items:\n\nRice: quantity 0, cost 12.50"));
        form->save();
    }
    EXPECT_TRUE(layers(flour).isEmpty());
    // Both staged rows and flour's entry survive, so the batch can be corrected and received.
    EXPECT_EQ(stagingRows().size(), 2);
    EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("1"));
    ASSERT_TRUE(enter(*form, rice, QStringLiteral("2")));
    receive(*form, 2);
    EXPECT_EQ(layers(rice).size(), 1);
}

TEST_P(Receipts, AnOpenReceiptBatchIsOfferedAgain)
{
    const qint64 flour = receivedItem(QStringLiteral("Flour"), QStringLiteral("Case"));
    {
        auto form = openMultiple();
        ASSERT_TRUE(enter(*form, flour, QStringLiteral("2")));
        ASSERT_TRUE(enterCost(*form, flour, QStringLiteral("80")));
    }
    const QString question = QStringLiteral("Inventory has found an open receipt batch, would you like to load it?");
    {
        MessageScript script;
        script.expectConfirm(question, true);
        auto form = openMultiple();
        EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("2"));
    }
    {
        // Declining opens an empty window, and the open batch's rows are gone, as the last check
        // shows.
        MessageScript script;
        script.expectConfirm(question, false);
        auto form = openMultiple();
        EXPECT_TRUE(form->model()->entry(int(flour)).isEmpty());
    }
    EXPECT_TRUE(stagingRows().isEmpty());
}

TALVENMARK_ON_BOTH_ENGINES(Receipts);
