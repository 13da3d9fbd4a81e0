/*
 * Tests the multiple-adjustment window, TformMultipleAdjustment, and adjust::MultipleAdjustment
 * underneath it. Entries typed into the grid are staged as open rows of a batch in
 * InventoryTransactions. save() checks the type and asks for confirmation. It then writes one
 * InventoryReductions row per applied entry, closes the batch and moves on to a new one. Entries
 * above the stock are carried, open, into that next batch, and a transfer prints when the
 * "Inventory Transfer" option names a report. Boxes are scripted with MessageScript, or recorded
 * by YesAndRecord and MessageRecorder. Other tests open connections of their own to act as a
 * second workstation.
 */
#include "inventory/adjust/MultipleAdjustment.h"

#include "app/data/ProgramOptions.h"
#include "inventory/adjust/TransferPrint.h"
#include "inventory/adjust/ui/TformMultipleAdjustment.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/count/CountFixture.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/MessageScript.h"

#include <QBrush>
#include <QComboBox>
#include <QDateEdit>
#include <QSqlQuery>
#include <QTableView>
#include <atomic>
#include <mutex>
#include <thread>

using counttest::StagingRow;
using testsupport::MessageScript;

namespace {

// The exact box texts the tests compare, shared by several tests.
const QString Refusal = QStringLiteral("Adjustments must be a positive number.");
const QString AdjustQuestion = QStringLiteral(
    "Are you sure you want to adjust inventory with these values?  This will also close the current batch");
const QString SkippedHeading = QStringLiteral("These items were not adjusted: the quantity entered is more than the "
                                              "stock on hand. Their entries are kept in the next batch.");

// Says Yes to every question and keeps the texts shown, whatever the database says.
class YesAndRecord : public Messages::Presenter
{
public:
    // Errors and plain messages are kept for the test to read. A confirmation answers Yes and
    // every other kind Ok, so a save runs to its end with no script.
    Messages::Answer show(Messages::Kind kind, const QString &text, const QString &, bool) override
    {
        if (kind == Messages::Kind::Error)
            errors << text;
        if (kind == Messages::Kind::Plain)
            plain << text;
        return kind == Messages::Kind::Confirmation ? Messages::Answer::Yes : Messages::Answer::Ok;
    }
    QStringList errors;
    QStringList plain;
};

// One call to the report printer that openWindow installs.
struct PrintCall
{
    int report = 0;
    QString printer;
    QList<ReportCriterion> criteria;
};

} // namespace

class MultipleAdjustment : public counttest::CountTest
{
protected:
    void SetUp() override
    {
        CountTest::SetUp();
        // When CountTest::SetUp stopped the test, the operations are left unset.
        if (testsupport::setUpStopped())
            return;
        allowedOperations = { 1001, 1005, 1010 };
    }

    // The window over the test's context, its forms printed into `prints`; on a connection of
    // its own (another workstation) or on the test's.
    std::unique_ptr<TformMultipleAdjustment> openWindow(const db::Database &connection = {})
    {
        // A copy of the test's context. A default Database is not valid, so without a connection
        // the test's own is used. The printer records each call and reports success, so no real
        // printing happens.
        InventoryItemEntryContext own = context();
        if (connection.isValid())
            own.database = connection;
        own.reportPrinter = [this](int report, const QString &printer, const QList<ReportCriterion> &c) {
            prints.append({ report, printer, c });
            return true;
        };
        auto form = std::make_unique<TformMultipleAdjustment>(own);
        form->prepare();
        return form;
    }
    static bool enter(TformMultipleAdjustment &form, qint64 item, const QString &text)
    {
        // rowOfItem gives a negative row for an item not listed, which EXPECT_GE reports.
        // stageEntry returns true only when a row is left staged.
        const int row = form.model()->rowOfItem(int(item));
        EXPECT_GE(row, 0) << "item " << item << " is not listed";
        return form.stageEntry(row, text);
    }
    static void chooseType(TformMultipleAdjustment &form, const QString &type)
    {
        form.typeList()->setCurrentIndex(form.typeList()->findText(type));
    }
    // The item's reductions of a type: quantity, cost, comment, business day.
    QList<QVariantList> reductions(qint64 item, const QString &type) const
    {
        // The cost comes back as Money text, such as "0.0000", so whole rows compare with ==.
        QSqlQuery query = db.exec(
            QStringLiteral(R"(SELECT "Quantity", "Cost", "Comment", "Business Day" FROM "InventoryReductions" )"
                           R"(WHERE "Inventory Number" = ? AND "Type" = ? ORDER BY "Number")"),
            { item, type });
        QList<QVariantList> rows;
        while (query.next())
            rows.append({ query.value(0).toDouble(), Money::fromVariant(query.value(1)).toString(),
                query.value(2).toString(), db::readDate(query.value(3)) });
        return rows;
    }
    QList<StagingRow> rowsOf(int batch) const
    {
        QList<StagingRow> rows;
        for (const StagingRow &row : stagingRows())
            if (row.batch == batch)
                rows.append(row);
        return rows;
    }
    Money stagedCost(qint64 item) const
    {
        return Money::fromVariant(db.scalar(
            QStringLiteral(R"(SELECT "Cost" FROM "InventoryTransactions" WHERE "Inventory Number" = ?)"), { item }));
    }

    // Cleared by any test that needs a fresh count between saves.
    QList<PrintCall> prints;
};

TEST_P(MultipleAdjustment, StagesQuantitiesAboveZeroAndTakesOtherEntriesOut)
{
    // Counted in bags of 6 Lb, four bags to the case.
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 100, QStringLiteral("Bag"));
    auto form = openWindow();
    const struct
    {
        const char *text;
        bool refused; // says "Adjustments must be a positive number."
        // The typed text is read in bags of 6 Lb, four to the case. "2" is 2 bags, 12 Lb. "1+" is
        // one case, 24. "1+1+1" is a case, a bag and a unit: 24 + 6 + 1 = 31.
        double staged; // 0: no row is left
    } cases[] = {
        { "2", false, 12 },
        { "1+", false, 24 },
        { "1+1+1", false, 31 },
        { "0", true, 0 },
        { "abc", true, 0 },
        { "-1", true, 0 },
        { "", false, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Each case first stages "3", so there is a row for the case's entry to replace or remove.
        // "0", "abc" and "-1" remove it with the refusal box; "" removes it silently.
        ASSERT_TRUE(enter(*form, flour, QStringLiteral("3")));
        MessageScript script;
        if (c.refused)
            script.expectPlain(Refusal);
        EXPECT_EQ(enter(*form, flour, QString::fromLatin1(c.text)), c.staged > 0);
        const QList<StagingRow> rows = stagingRows();
        if (c.staged > 0) {
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].count, c.staged);
            // The typed text is kept as entered, alongside the count it yields.
            EXPECT_EQ(rows[0].countString, QString::fromLatin1(c.text));
            EXPECT_EQ(rows[0].type, QStringLiteral("Adjustment"));
            EXPECT_EQ(rows[0].status, QStringLiteral("Open"));
            EXPECT_EQ(form->model()->entry(int(flour)), QString::fromLatin1(c.text));
        } else {
            EXPECT_TRUE(rows.isEmpty());
            EXPECT_TRUE(form->model()->entry(int(flour)).isEmpty());
        }
    }
}

TEST_P(MultipleAdjustment, ACommentGoesOnlyToAnItemWithAnEntry)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    auto form = openWindow();
    QString answer;
    bool saved = true;
    form->setCommentAsker([&](QWidget *, QString &text) {
        text = saved ? answer : QStringLiteral("typed, then cancelled");
        return saved;
    });
    // Reports "(no row)" when nothing is staged, which tells a missing row from an empty comment.
    auto comment = [&] {
        QSqlQuery query = db.exec(QStringLiteral(R"(SELECT "Comment" FROM "InventoryTransactions")"));
        return query.next() ? query.value(0).toString() : QStringLiteral("(no row)");
    };
    // The current grid cell puts askComment on flour's row. Before any quantity is entered, the
    // comment writes nothing.
    form->grid()->setCurrentIndex(form->model()->index(form->model()->rowOfItem(int(flour)), 5));
    answer = QStringLiteral("typed before the quantity");
    form->askComment();
    EXPECT_EQ(comment(), QStringLiteral("(no row)"));

    ASSERT_TRUE(enter(*form, flour, QStringLiteral("4")));
    answer = QStringLiteral("dropped on the floor");
    form->askComment();
    EXPECT_EQ(comment(), answer);
    // The asker sets text but returns false, and the entry takes an empty comment, not that text.
    saved = false; // a cancelled dialog gives an empty comment, which the entry takes
    form->askComment();
    EXPECT_EQ(comment(), QString());
    saved = true;
    answer = QStringLiteral("burnt");
    form->askComment();
    EXPECT_EQ(comment(), answer);
    // A new quantity keeps the comment.
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("5")));
    EXPECT_EQ(comment(), answer);
}

TEST_P(MultipleAdjustment, AdjustTakesEachEntryAwayAsTheChosenTypeOnTheChosenDay)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 10);
    const qint64 rice = stockedItem(QStringLiteral("Rice"), 30);
    // A report is chosen, but the type is Waste, so nothing prints; only a transfer prints.
    ProgramOptions(db).SetAppOptionInteger(QStringLiteral("Inventory Transfer"), 12);
    auto form = openWindow();
    form->datePicker()->setDate(QDate(2026, 3, 9));
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("4")));
    ASSERT_TRUE(enter(*form, rice, QStringLiteral("1+")));
    form->setCommentAsker([](QWidget *, QString &text) {
        text = QStringLiteral("mice");
        return true;
    });
    form->grid()->setCurrentIndex(form->model()->index(form->model()->rowOfItem(int(rice)), 5));
    form->askComment();
    const int batch = form->batch().number();

    {
        MessageScript script;
        script.expectPlain(QStringLiteral("Please select an adjustment type"));
        form->save();
    }
    // Without a type, save refuses and both staged rows stay in the batch.
    EXPECT_EQ(rowsOf(batch).size(), 2);
    chooseType(*form, QStringLiteral("Waste"));
    {
        MessageScript script;
        script.expectOkCancel(AdjustQuestion, false);
        form->save();
    }
    // Cancelling the confirmation moves nothing.
    EXPECT_EQ(onHand(flour), 10);
    {
        MessageScript script;
        script.expectOkCancel(AdjustQuestion, true);
        script.expectPlain(QStringLiteral("2 Inventory Items have been updated."));
        form->save();
    }
    EXPECT_EQ(onHand(flour), 6);
    // Rice's "1+" is one case of 24 units: 30 - 24 = 6. Flour's 4 units leave 6 of 10.
    EXPECT_EQ(onHand(rice), 6);
    EXPECT_EQ(reductions(flour, QStringLiteral("Waste")),
        (QList<QVariantList> { { 4.0, QStringLiteral("0.0000"), QString(), QDate(2026, 3, 9) } }));
    EXPECT_EQ(reductions(rice, QStringLiteral("Waste")),
        (QList<QVariantList> { { 24.0, QStringLiteral("0.0000"), QStringLiteral("mice"), QDate(2026, 3, 9) } }));
    for (const StagingRow &row : rowsOf(batch))
        EXPECT_EQ(row.status, QStringLiteral("Closed"));
    // A fresh, empty batch follows; only a transfer prints.
    EXPECT_EQ(form->batch().number(), 0);
    EXPECT_TRUE(form->model()->entry(int(flour)).isEmpty());
    EXPECT_TRUE(prints.isEmpty());
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(MultipleAdjustment, ATransferStoresItsCostAndPrintsTheBatchWhenAReportIsChosen)
{
    const struct
    {
        const char *option; // nullptr: never set
        bool printed;
    } cases[] = { { "12", true }, { "0", false }, { nullptr, false } };
    // Each case uses a new item with its own name, so rows from earlier cases never mix with this
    // one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option ? c.option : "unset");
        // The option row is deleted first, so the unset case truly has no "Inventory Transfer"
        // row. Only "12" names a report; "0" and unset print nothing.
        db.exec(QStringLiteral(R"(DELETE FROM "ProgramOptions" WHERE "Property" = 'Inventory Transfer')"));
        if (c.option)
            ProgramOptions(db).SetAppOptionString(QStringLiteral("Inventory Transfer"), QString::fromLatin1(c.option));
        prints.clear();
        const qint64 item = addCountedItem(
            QStringLiteral("Stock ") + QString::fromLatin1(c.option ? c.option : "-"), QStringLiteral("Lb"), 4, 6);
        addLayer(item, 10, 10, QDate(2026, 1, 5), 20.0);
        addLayer(item, 10, 10, QDate(2026, 2, 5), 40.0);
        auto form = openWindow();
        ASSERT_TRUE(enter(*form, item, QStringLiteral("3")));
        const int batch = form->batch().number();
        chooseType(*form, QStringLiteral("Transfer Out"));
        {
            MessageScript script;
            script.expectOkCancel(AdjustQuestion, true);
            script.expectPlain(QStringLiteral("1 Inventory Items have been updated."));
            form->save();
        }
        // The oldest layer's cost of 3 of its 10 units.
        EXPECT_EQ(stagedCost(item), Money::fromCents(600));
        EXPECT_EQ(form->lastResult().transferCost, Money::fromCents(600));
        ASSERT_EQ(prints.size(), c.printed ? 1 : 0);
        if (c.printed) {
            EXPECT_EQ(prints[0].report, 12);
            EXPECT_EQ(prints[0].printer, QStringLiteral("Transfer"));
            ASSERT_EQ(prints[0].criteria.size(), 1);
            const ReportCriterion &criterion = prints[0].criteria[0];
            EXPECT_EQ(criterion.pipeline, QStringLiteral("InventoryTransactions"));
            EXPECT_EQ(criterion.fieldName, QStringLiteral("Batch Number"));
            EXPECT_EQ(criterion.fieldAlias, QStringLiteral("Batch Number"));
            EXPECT_EQ(criterion.operatorOrdinal, ReportCriterion::EqualOperator);
            // The single criterion selects the adjusted batch by its number.
            EXPECT_EQ(criterion.values, QString::number(batch));
            EXPECT_FALSE(criterion.mandatory);
        }
    }
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(MultipleAdjustment, EntriesAboveTheStockAreMarkedListedAndKeptOutOfTheTransfer)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 5);
    const qint64 rice = stockedItem(QStringLiteral("Rice"), 10);
    ProgramOptions(db).SetAppOptionInteger(QStringLiteral("Inventory Transfer"), 7);
    auto form = openWindow();
    // Flour has 5 on hand and 6 entered, so every cell of its row is painted red; rice's 2 fit.
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("6")));
    ASSERT_TRUE(enter(*form, rice, QStringLiteral("2")));
    const batches::BatchItemsModel &model = *form->model();
    const int flourRow = model.rowOfItem(int(flour));
    const int riceRow = model.rowOfItem(int(rice));
    for (int column = 0; column < model.columnCount(); ++column) {
        EXPECT_EQ(model.index(flourRow, column).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
        EXPECT_NE(model.index(riceRow, column).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    }
    const int adjusted = form->batch().number();
    chooseType(*form, QStringLiteral("Transfer Out"));
    {
        MessageScript script;
        script.expectOkCancel(AdjustQuestion, true);
        script.expectPlain(QStringLiteral("1 Inventory Items have been updated."));
        script.expectPlain(SkippedHeading + QStringLiteral("\n\nFlour: 6 Lb entered, 5 Lb on hand"));
        form->save();
    }
    // Flour is skipped and listed under SkippedHeading. Only rice moves: 10 - 2 = 8.
    EXPECT_EQ(onHand(flour), 5);
    EXPECT_TRUE(reductions(flour, QStringLiteral("Transfer Out")).isEmpty());
    EXPECT_EQ(onHand(rice), 8);
    // The transfer form covers the adjusted batch, which holds only what moved; the skipped
    // entry waits, open, in the window's next batch.
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints[0].criteria[0].values, QString::number(adjusted));
    const QList<StagingRow> adjustedRows = rowsOf(adjusted);
    ASSERT_EQ(adjustedRows.size(), 1);
    EXPECT_EQ(adjustedRows[0].item, int(rice));
    const int next = form->batch().number();
    // The skipped entry waits, still open, in a new batch numbered above the adjusted one.
    EXPECT_GT(next, adjusted);
    const QList<StagingRow> carried = rowsOf(next);
    ASSERT_EQ(carried.size(), 1);
    EXPECT_EQ(carried[0].item, int(flour));
    EXPECT_EQ(carried[0].status, QStringLiteral("Open"));
    EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("6"));

    // Nothing applied: no count, no print; the entry is still kept.
    prints.clear();
    {
        MessageScript script;
        script.expectOkCancel(AdjustQuestion, true);
        script.expectPlain(SkippedHeading + QStringLiteral("\n\nFlour: 6 Lb entered, 5 Lb on hand"));
        // With only the skipped entry left, no "updated" box appears, only the skipped list again.
        form->save();
    }
    EXPECT_TRUE(prints.isEmpty());
    EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("6"));
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(MultipleAdjustment, AfterAdjustingTheListShowsEveryItemUntilAFilterIsChosenAgain)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 10);
    const qint64 rice = stockedItem(QStringLiteral("Rice"), 10);
    const qint64 salt = stockedItem(QStringLiteral("Salt"), 10);
    addCategory(QStringLiteral("Dry"));
    addCategory(QStringLiteral("Frozen"));
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Category" = 'Dry' WHERE "Number" = ?)"), { flour });
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Category" = 'Frozen' WHERE "Number" = ?)"), { rice });
    // Salt is inactive, yet it is listed again after the adjustment.
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Inactive" = ? WHERE "Number" = ?)"), { true, salt });
    auto form = openWindow();
    auto listed = [&] {
        QStringList names;
        for (int row = 0; row < form->model()->rowCount(); ++row)
            names << form->model()->item(row).description;
        return names;
    };
    const int dry = form->categoryList()->findText(QStringLiteral("Dry"));
    form->categoryList()->setCurrentIndex(dry);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
    emit form->categoryList()->activated(dry);
    ASSERT_EQ(listed(), (QStringList { "Flour" }));
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("2")));
    chooseType(*form, QStringLiteral("Waste"));
    {
        MessageScript script;
        script.expectOkCancel(AdjustQuestion, true);
        script.expectPlain(QStringLiteral("1 Inventory Items have been updated."));
        form->save();
    }
    // After a save the list shows every item, including inactive Salt, while the combo still shows
    // "Dry".
    EXPECT_EQ(listed(), (QStringList { "Flour", "Rice", "Salt" }));
    // The controls still show their choice; choosing again filters again.
    EXPECT_EQ(form->categoryList()->currentText(), QStringLiteral("Dry"));
    emit form->categoryList()->activated(dry);
    EXPECT_EQ(listed(), (QStringList { "Flour" }));
}

// An adjustment is one unit of work: when the database refuses one item's movement, in the
// middle of the batch, nothing is applied and the whole batch stays open for the next try,
// which moves each row once.
TEST_P(MultipleAdjustment, AnAdjustmentThatFailsChangesNothingAndCanBeTriedAgain)
{
    QList<qint64> items;
    for (const char *name : { "Beans", "Corn", "Flour" })
        items << stockedItem(QString::fromLatin1(name), 20);
    // Saffron's 2 against 1 on hand makes the fourth row an entry above the stock.
    const qint64 scarce = stockedItem(QStringLiteral("Saffron"), 1);
    auto form = openWindow();
    for (const qint64 item : items)
        ASSERT_TRUE(enter(*form, item, QStringLiteral("5")));
    ASSERT_TRUE(enter(*form, scarce, QStringLiteral("2")));
    const int batch = form->batch().number();
    chooseType(*form, QStringLiteral("Transfer Out"));
    const QString before = sampletest::inventoryDigest(db);
    // The failure is injected on Corn, the second of the three movable items, so it lands
    // mid-batch.
    injectReductionFault(items[1]);
    {
        auto boxes = std::make_shared<YesAndRecord>();
        // install returns the presenter it replaces. Restoring that presenter lets the
        // MessageScript scopes below work.
        const auto previous = Messages::install(boxes);
        form->save();
        Messages::install(previous);
        ASSERT_EQ(boxes->errors.size(), 1);
        EXPECT_TRUE(boxes->errors[0].contains(QStringLiteral("injected fault"))) << boxes->errors[0].toStdString();
        EXPECT_TRUE(boxes->plain.isEmpty());
    }
    removeReductionFault();
    // Not a row closed, not a unit moved, the entry above the stock still in the batch.
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    // All four rows stay in the same open batch, Saffron's included.
    EXPECT_EQ(rowsOf(batch).size(), 4);
    EXPECT_EQ(form->batch().number(), batch);
    EXPECT_EQ(form->model()->entry(int(items[1])), QStringLiteral("5"));
    EXPECT_TRUE(prints.isEmpty());

    {
        MessageScript script;
        script.expectOkCancel(AdjustQuestion, true);
        script.expectPlain(QStringLiteral("3 Inventory Items have been updated."));
        script.expectPlain(SkippedHeading + QStringLiteral("\n\nSaffron: 2 Lb entered, 1 Lb on hand"));
        form->save();
    }
    for (const qint64 item : items) {
        EXPECT_EQ(onHand(item), 15);
        EXPECT_EQ(reductions(item, QStringLiteral("Transfer Out")).size(), 1);
        // Five of the layer's 20 units, which cost 10.00.
        EXPECT_EQ(stagedCost(item), Money::fromCents(250));
    }
    EXPECT_EQ(onHand(scarce), 1);
    EXPECT_EQ(invariants().toStdString(), "");
}

// The entries left open (more than the stock) move on to the next batch in the adjustment's own
// transaction: when that step fails, nothing was adjusted and the user is told only the error,
// never an error about an adjustment that is in fact stored.
TEST_P(MultipleAdjustment, AFailureCarryingTheEntriesLeftOpenStoresNothing)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 5);
    const qint64 rice = stockedItem(QStringLiteral("Rice"), 10);
    // SQLite raises the error from the trigger body. PostgreSQL needs a trigger function, created
    // first. Either way, any update of "Batch Number" fails, which is the step that carries
    // flour's over-stock entry on.
    if (engine() == db::Engine::Sqlite) {
        db.exec(QStringLiteral(R"(CREATE TRIGGER "fail carry" BEFORE UPDATE OF "Batch Number" ON )"
                               R"("InventoryTransactions" BEGIN SELECT RAISE(ABORT, 'injected fault'); END)"));
    } else {
        db.exec(QStringLiteral(R"(CREATE FUNCTION "fail carry"() RETURNS trigger LANGUAGE plpgsql AS )"
                               R"('BEGIN RAISE EXCEPTION ''injected fault''; END')"));
        db.exec(QStringLiteral(R"(CREATE TRIGGER "fail carry" BEFORE UPDATE OF "Batch Number" ON )"
                               R"("InventoryTransactions" FOR EACH ROW EXECUTE FUNCTION "fail carry"())"));
    }

    // The batch is built and adjusted directly, without a window, so the thrown DbError can be
    // checked.
    batches::StagingBatch batch(db, batches::BatchType::Adjustment, testsupport::fixedClock());
    batch.stage(int(flour), 6, QStringLiteral("6"));
    batch.stage(int(rice), 2, QStringLiteral("2"));
    const int staged = batch.number();
    const QString before = sampletest::inventoryDigest(db);
    EXPECT_THROW(adjust::MultipleAdjustment(db, testsupport::fixedClock())
                     .adjust(batch, QStringLiteral("Waste"), QDate(2026, 3, 10)),
        db::DbError);
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    EXPECT_EQ(batch.number(), staged);
    // After the throw, both entries are still open under the original number.
    EXPECT_EQ(batch.openRows().keys(), (QList<int> { int(flour), int(rice) }));
    // Let go of, as a window that closes lets go of its batch, so that the next window loads it.
    batch.letGo();

    // The window shows the error alone and keeps both entries for the next try.
    std::unique_ptr<TformMultipleAdjustment> form;
    {
        MessageScript script;
        script.expectConfirm(
            QStringLiteral("Inventory has found an open adjustment batch, would you like to load it?"), true);
        form = openWindow();
    }
    chooseType(*form, QStringLiteral("Waste"));
    {
        testsupport::MessageRecorder boxes;
        form->save();
        // The confirmation and the error are the only boxes shown; no "updated" box reports an
        // adjustment that was rolled back.
        ASSERT_EQ(boxes.kinds(), (QList<Messages::Kind> { Messages::Kind::OkCancel, Messages::Kind::Error }));
        EXPECT_TRUE(boxes.boxes()[1].second.contains(QStringLiteral("injected fault")));
    }
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    EXPECT_EQ(onHand(rice), 10);
    EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("6"));
    EXPECT_EQ(form->model()->entry(int(rice)), QStringLiteral("2"));
}

// Two workstations adjust the same item at the same moment, each by more than half its stock:
// the stock each decides on is read under the item's lock, so one moves and the other keeps
// its entry, and no reduction is left waiting for stock the first took.
TEST_P(MultipleAdjustment, TwoWorkstationsCannotBothTakeTheSameStock)
{
    // Eight rounds, each on a new item with 10 on hand, make a lost race likely to show at least
    // once.
    constexpr int Rounds = 8;
    testsupport::ScratchDatabase &scratch = this->scratch();
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const qint64 item = stockedItem(QStringLiteral("Item %1").arg(round), 10);
        std::atomic<int> applied { 0 }, skipped { 0 }, ready { 0 };
        std::string error;
        std::mutex errorLock;
        auto work = [&] {
            try {
                // Each thread has its own connection, as a separate workstation would.
                const db::Database own = scratch.open();
                batches::StagingBatch batch(own, batches::BatchType::Adjustment, stock::systemClock());
                batch.stage(int(item), 6, QStringLiteral("6"));
                // Both threads stage before either adjusts, so their adjustments overlap.
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                const adjust::MultipleAdjustmentResult result
                    = adjust::MultipleAdjustment(own).adjust(batch, QStringLiteral("Waste"), QDate(2026, 3, 9));
                applied += result.applied;
                skipped += int(result.skipped.size());
            } catch (const std::exception &e) {
                // Errors from either thread are kept under the lock and checked after both joins.
                std::lock_guard<std::mutex> guard(errorLock);
                error = e.what();
            }
        };
        std::thread first(work);
        std::thread second(work);
        first.join();
        second.join();
        ASSERT_EQ(error, "");
        EXPECT_EQ(applied.load(), 1);
        EXPECT_EQ(skipped.load(), 1);
        // 6 of 10 leave 4. Exactly one adjustment applied and one skipped.
        EXPECT_EQ(onHand(item), 4);
        // No reduction is left pending on stock the other thread took.
        EXPECT_EQ(stock::stockOnHand(db, int(item)).pending, 0);
    }
    EXPECT_EQ(invariants().toStdString(), "");
}

// Workstation 1 types an adjustment; workstation 2 opens the window meanwhile. The batch
// workstation 1 has open is not offered to workstation 2, whose entries go into a batch of its
// own, and each adjustment applies what was typed on its workstation.
TEST_P(MultipleAdjustment, ABatchOpenOnOneWorkstationIsNotOfferedToAnother)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 20);
    auto first = openWindow();
    ASSERT_TRUE(enter(*first, flour, QStringLiteral("2")));
    // The second window runs on another connection and is offered nothing, so it starts a batch of
    // its own.
    auto second = openWindow(openAnother()); // no question: any box would fail the test
    EXPECT_TRUE(second->model()->entry(int(flour)).isEmpty());
    ASSERT_TRUE(enter(*second, flour, QStringLiteral("5")));
    EXPECT_NE(second->batch().number(), first->batch().number());

    for (TformMultipleAdjustment *form : { first.get(), second.get() }) {
        chooseType(*form, QStringLiteral("Waste"));
        MessageScript script;
        script.expectOkCancel(AdjustQuestion, true);
        script.expectPlain(QStringLiteral("1 Inventory Items have been updated."));
        form->save();
    }
    // Each window applies its own entry: 20 - 2 - 5 = 13, in two Waste rows.
    EXPECT_EQ(onHand(flour), 13);
    EXPECT_EQ(reductions(flour, QStringLiteral("Waste")).size(), 2);
}

// An adjustment that finds entries of its batch removed or changed by another window applies
// the rest and names those items.
TEST_P(MultipleAdjustment, AnAdjustmentNamesTheEntriesAnotherWindowRemovedOrChanged)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 20);
    const qint64 rice = stockedItem(QStringLiteral("Rice"), 20);
    const qint64 salt = stockedItem(QStringLiteral("Salt"), 20);
    auto form = openWindow();
    for (const qint64 item : { flour, rice, salt })
        ASSERT_TRUE(enter(*form, item, QStringLiteral("2")));
    const db::Database other = openAnother();
    // From another connection, Rice's staged row is deleted and Salt's count is changed to 7.
    // Flour's row is left as typed.
    other.exec(QStringLiteral(R"(DELETE FROM "InventoryTransactions" WHERE "Inventory Number" = ?)"), { rice });
    other.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Count" = 7, "Count String" = '7' )"
                              R"(WHERE "Inventory Number" = ?)"),
        { salt });
    chooseType(*form, QStringLiteral("Waste"));
    {
        MessageScript script;
        script.expectOkCancel(AdjustQuestion, true);
        script.expectPlain(QStringLiteral("1 Inventory Items have been updated."));
        script.expectWarning(QStringLiteral("These entries were not applied: another window removed, applied or "
                                            "changed them while this window had the batch open.\n\n"
                                            "Rice (\"2\"): removed or already applied by another window\n"
                                            "Salt (\"2\"): changed by another window; the changed entry stays open"));
        form->save();
    }
    // Only flour moves: 20 - 2 = 18. Rice and Salt keep 20; Salt's changed entry stays open.
    EXPECT_EQ(onHand(flour), 18);
    EXPECT_EQ(onHand(rice), 20);
    EXPECT_EQ(onHand(salt), 20);
}

// Instantiates the TEST_P cases above; gtest runs none of them without an instantiation.
TALVENMARK_ON_BOTH_ENGINES(MultipleAdjustment);
