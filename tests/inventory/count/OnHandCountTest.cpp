/*
 * Tests the on-hand count. Items are listed with their stock, and each typed count is staged at
 * once as a row holding the stock on hand minus the count. A save applies the staged differences
 * through the stock engine and closes the rows. The tests drive both count::OnHandCount directly
 * and the TformAdjustCount window, through fixture helpers such as type, saveCount and
 * stagingRows. A second connection from openAnother stands in for another workstation, and
 * MessageScript scopes set up the message boxes each step should raise.
 */
#include "inventory/batches/BatchNumbers.h"
#include "inventory/count/ui/TformAdjustCount.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/count/CountFixture.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/MessageScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <thread>

using counttest::CountTest;
using counttest::StagingRow;
using testsupport::MessageScript;

namespace {

// Business days and last-count dates are compared against this date, so a window's own date picker
// can differ from it.
const QDate Today(2026, 3, 10); // the fixture's clock

// Says Yes to every question and keeps the text of every error, whatever the database says.
class YesAndRecord : public Messages::Presenter
{
public:
    Messages::Answer show(Messages::Kind kind, const QString &text, const QString &, bool) override
    {
        if (kind == Messages::Kind::Error)
            errors << text;
        // Confirmations get Yes, so a save goes ahead; every other kind is dismissed with Ok.
        return kind == Messages::Kind::Confirmation ? Messages::Answer::Yes : Messages::Answer::Ok;
    }
    QStringList errors;
};

// Another workstation's movement of an item, saved on its own connection.
void moveElsewhere(const db::Database &other, qint64 item, double quantity)
{
    // The movement is a Waste of the given quantity on Today, and its engine runs on the other
    // connection so that the count's own connection sees it only through the database.
    stock::Movement waste;
    // Movement keys are int while the fixture hands out qint64 item numbers; the test items stay
    // within int.
    waste.key = int(item);
    waste.quantity = quantity;
    waste.type = QStringLiteral("Waste");
    waste.businessDay = Today;
    stock::StockEngine(other, testsupport::fixedClock()).move(waste);
}

} // namespace

// An empty subclass that gives the parameterized suite its own name for TEST_P.
class OnHandCount : public CountTest
{
};

// Another workstation moves stock after the count listed the items: a count typed after that
// movement is taken against the stock as it is when it is typed, so that the stock ends at the
// count, while what moves after the count was typed stays moved.
TEST_P(OnHandCount, ACountIsTakenAgainstTheStockWhenItIsTypedNotWhenTheItemsWereListed)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 40);
    const qint64 rice = stockedItem(QStringLiteral("Rice"), 40);
    const count::OnHandCount counting(db, testsupport::fixedClock());
    for (const count::CountItem &listed : counting.items({}))
        ASSERT_EQ(listed.onHand, 40);
    const db::Database other = openAnother();
    batches::StagingBatch batch(db, batches::BatchType::Count, testsupport::fixedClock());

    // The other workstation takes 5 Flour between the listing and the count. Staging 35 then reads
    // the new 35 on hand, so the staged difference is 0, not 5.
    moveElsewhere(other, flour, 5);
    const count::OnHandCount::OnHand counted = counting.stage(batch, int(flour), 35, QStringLiteral("35"));
    EXPECT_TRUE(counted.stocked);
    EXPECT_EQ(counted.units, 35);
    // Rice is staged at 40 against 40, a difference of 0. The 3 moved afterwards are not folded
    // into the staged row.
    counting.stage(batch, int(rice), 40, QStringLiteral("40"));
    moveElsewhere(other, rice, 3);

    const count::OnHandCount::SaveResult saved = counting.save(batch, Today);
    // Both staged differences are 0, so nothing is applied. Flour ends at its count, 35, and Rice
    // keeps the later movement, 40 - 3 = 37.
    EXPECT_EQ(saved.applied, 0);
    EXPECT_EQ(onHand(flour), 35);
    EXPECT_EQ(onHand(rice), 37);
    EXPECT_EQ(invariants().toStdString(), "");
}

// The window takes the count against the stock of the moment and shows that stock.
TEST_P(OnHandCount, TheWindowCountsAgainstTheStockWhenTheCountIsTypedAndShowsIt)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 40);
    auto form = openCount();
    const count::CountItemsModel &model = *form->model();
    // Reads the three stock columns of Flour's row as one comma-joined string, so the whole
    // breakdown is compared at once.
    auto figures = [&] {
        const int row = model.rowOfItem(int(flour));
        return QStringList { model.index(row, 1).data().toString(), model.index(row, 2).data().toString(),
            model.index(row, 3).data().toString() }
            .join(QStringLiteral(", "))
            .toStdString();
    };
    EXPECT_EQ(figures(), "1.00 Case, 2.00 Bag, 4.00 Lb");
    // After 5 leave elsewhere, typing reads the stock again and the row's breakdown changes with
    // it.
    moveElsewhere(openAnother(), flour, 5);
    ASSERT_TRUE(type(*form, flour, QStringLiteral("35")));
    EXPECT_EQ(figures(), "1.00 Case, 1.00 Bag, 5.00 Lb");
    // The count 35 equals the 35 now on hand, so the staged difference is 0.
    EXPECT_EQ(stagingRows().constLast().count, 0);
    saveCount(*form, 0);
    EXPECT_EQ(onHand(flour), 35);
}

TEST_P(OnHandCount, SetsEachCountedItemToItsCountThroughTheEngine)
{
    const qint64 short3 = stockedItem(QStringLiteral("Flour"), 10);
    const qint64 exact = stockedItem(QStringLiteral("Rice"), 10);
    const qint64 over = stockedItem(QStringLiteral("Sugar"), 10);
    addPending(over, 5);
    auto form = openCount();
    // The count's business day is set apart from Today so the test can tell which date goes where.
    form->datePicker()->setDate(QDate(2026, 3, 9));

    ASSERT_TRUE(type(*form, short3, QStringLiteral("7")));
    ASSERT_TRUE(type(*form, exact, QStringLiteral("10")));
    // Each item is staged as stock minus count: 10 - 7 = 3, 10 - 10 = 0, and 10 - 12 = -2.
    ASSERT_TRUE(type(*form, over, QStringLiteral("12")));
    // Staged at once: the stock on hand minus the count, and the text as typed.
    const QList<StagingRow> staged = stagingRows();
    ASSERT_EQ(staged.size(), 3);
    EXPECT_EQ(staged[0].count, 3);
    EXPECT_EQ(staged[0].countString, QStringLiteral("7"));
    EXPECT_EQ(staged[2].count, -2);
    for (const StagingRow &row : staged) {
        EXPECT_EQ(row.type, QStringLiteral("Count"));
        EXPECT_EQ(row.status, QStringLiteral("Open"));
        EXPECT_EQ(row.batch, staged[0].batch);
    }

    // The exact count moves nothing and is not counted in the message.
    saveCount(*form, 2);
    EXPECT_EQ(onHand(short3), 7);
    EXPECT_EQ(movementRows(short3, QStringLiteral("Shrinkage")), 1);
    EXPECT_EQ(onHand(exact), 10);
    EXPECT_EQ(movementRows(exact, QStringLiteral("Shrinkage")) + movementRows(exact, QStringLiteral("Overage")), 0);
    // Counted above the layers while 5 wait for stock: 7 come back and the 5 attach to them.
    EXPECT_EQ(onHand(over), 12);
    // Sugar had 5 waiting; the save applies -7 = -2 - 5, so on hand reaches 12 and nothing is left
    // pending.
    EXPECT_EQ(pending(over), 0);
    for (const qint64 item : { short3, exact, over })
        EXPECT_EQ(lastCountDate(item), Today);
    QSqlQuery business = db.exec(QStringLiteral(R"(SELECT DISTINCT "Business Day" FROM "InventoryReductions" )"
                                                R"(WHERE "Type" IN ('Shrinkage', 'Overage'))"));
    ASSERT_TRUE(business.next());
    // Both Shrinkage and Overage rows carry the date picked in the window, 9 March.
    EXPECT_EQ(db::readDate(business.value(0)), QDate(2026, 3, 9));

    // The rows keep the difference they applied; the window starts a new, empty batch.
    const QList<StagingRow> closed = stagingRows();
    // Sugar's row now holds -7, the difference actually applied, not the -2 that was staged.
    EXPECT_EQ(closed[2].count, -7);
    for (const StagingRow &row : closed)
        EXPECT_EQ(row.status, QStringLiteral("Closed"));
    // Batch number 0 means the window holds a fresh batch with no number taken yet.
    EXPECT_EQ(form->batch().number(), 0);
    EXPECT_TRUE(form->model()->entry(int(short3)).isEmpty());
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(OnHandCount, RefusesWhatIsNotACountAndAnEmptyEntryWithdrawsTheItem)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    auto form = openCount();
    // Each refused text raises its own error and returns false, and leaves no staged row.
    for (const auto &[text, message] : { std::pair { "abc", "The count \"abc\" is not a number." },
             std::pair { "1+x+3", "The count \"1+x+3\" is not a number." },
             std::pair { "-2", "The count \"-2\" is below zero; counts can not be negative." } }) {
        MessageScript script;
        script.expectError(QString::fromUtf8(message));
        EXPECT_FALSE(type(*form, flour, QString::fromUtf8(text)));
    }
    EXPECT_TRUE(stagingRows().isEmpty());

    // "1+" is accepted where "1+x+3" is not, and stages a difference of 6 against the 30 on hand.
    ASSERT_TRUE(type(*form, flour, QStringLiteral("1+")));
    ASSERT_EQ(stagingRows().size(), 1);
    EXPECT_EQ(stagingRows()[0].count, 6);
    // A refused entry leaves the staged one as it was.
    {
        MessageScript script;
        script.expectError(QStringLiteral("The count \"x\" is not a number."));
        type(*form, flour, QStringLiteral("x"));
    }
    // The refused "x" neither replaces the entry nor touches the staged row.
    EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("1+"));
    ASSERT_EQ(stagingRows().size(), 1);
    // An empty entry deletes the item's staged row and clears its entry, so the later save moves
    // nothing.
    ASSERT_TRUE(type(*form, flour, QString()));
    EXPECT_TRUE(stagingRows().isEmpty());
    EXPECT_TRUE(form->model()->entry(int(flour)).isEmpty());
    saveCount(*form, 0);
    EXPECT_EQ(onHand(flour), 30);
}

TEST_P(OnHandCount, FiguresShowOnlyWithTheirPermissionWhileTheCountUsesTheTrueStock)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 26);
    const qint64 salt = stockedItem(QStringLiteral("Salt"), 0);
    for (const bool permitted : { true, false }) {
        SCOPED_TRACE(permitted);
        // Without the permission the stock figures show as zero. The staged difference below still
        // uses the real 26.
        allowedOperations = permitted ? QSet<int> { 1005 } : QSet<int> {};
        auto form = openCount();
        const count::CountItemsModel &model = *form->model();
        const int row = model.rowOfItem(int(flour));
        const QStringList shown { model.index(row, 1).data().toString(), model.index(row, 2).data().toString(),
            model.index(row, 3).data().toString() };
        EXPECT_EQ(shown,
            permitted ? QStringList({ "1.00 Case", "0.00 Bag", "2.00 Lb" })
                      : QStringList({ "0.00 Case", "0.00 Bag", "0.00 Lb" }));
        // An item with no stock shows zero whether or not the figures are permitted.
        EXPECT_EQ(model.index(model.rowOfItem(int(salt)), 1).data().toString(), QStringLiteral("0.00 Case"));
        ASSERT_TRUE(type(*form, flour, QStringLiteral("20")));
        // A count of 20 against the true 26 stages 6 in both passes.
        EXPECT_EQ(stagingRows().constLast().count, 6);
        // Withdrawing the count leaves no staged row, so the next pass starts from nothing.
        ASSERT_TRUE(type(*form, flour, QString()));
    }
}

TEST_P(OnHandCount, TypingInTheGridStagesTheEntryAlsoWhenTheWindowClosesOnIt)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    const qint64 rice = stockedItem(QStringLiteral("Rice"), 30);
    auto form = openCount();
    form->show();
    QApplication::setActiveWindow(form.get());
    QTableView *grid = form->grid();
    // Enter stores the entry and moves on to the next item's entry.
    grid->setCurrentIndex(form->model()->index(form->model()->rowOfItem(int(flour)), 5));
    grid->edit(grid->currentIndex());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1+1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("1+1"));
    // Enter stored "1+1" for Flour and moved the current cell to the next listed item, Rice.
    EXPECT_EQ(form->model()->item(grid->currentIndex().row()).number, int(rice));
    // Closing while the next entry is still being typed keeps it too.
    QLineEdit *editor = nullptr;
    // The editor Enter opened on Rice's row is the one visible QLineEdit in the viewport.
    for (QLineEdit *open : grid->viewport()->findChildren<QLineEdit *>())
        if (open->isVisible())
            editor = open;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("28"));
    // Closing the window with an editor still open commits the half-typed "28" and stages it with
    // the other row.
    form->reject();
    const QList<StagingRow> rows = stagingRows();
    ASSERT_EQ(rows.size(), 2);
    // Flour's "1+1" stages a difference of 0 against its 30 on hand.
    EXPECT_EQ(rows[0].count, 0);
    EXPECT_EQ(rows[1].countString, QStringLiteral("28"));
}

TEST_P(OnHandCount, TheFindBoxKeepsTheKeyboardWhileItFindsTheItem)
{
    stockedItem(QStringLiteral("BBQ Sauce"), 12);
    const qint64 canola = stockedItem(QStringLiteral("Oil, Canola Fryer"), 30);
    const qint64 olive = stockedItem(QStringLiteral("Oil, Olive"), 30);
    auto form = openCount();
    form->show();
    QApplication::setActiveWindow(form.get());
    // Typing starts in the find box, and each key is sent to whatever then has focus. If a search
    // opened an editor and took the keyboard, later keys would land in an item's entry.
    form->findBox()->setFocus();
    // Each key goes where the keyboard is, as the user's typing does.
    for (const QChar key : QStringLiteral("Oil, Olive"))
        QTest::keyClicks(QApplication::focusWidget(), QString(key));
    EXPECT_EQ(form->findBox()->text(), QStringLiteral("Oil, Olive"));
    // After every key the keyboard is still in the find box, though the grid's current cell
    // followed the match.
    EXPECT_EQ(QApplication::focusWidget(), form->findBox());
    const QModelIndex current = form->grid()->currentIndex();
    // Part way through, "Oil, " matches Canola first; the full text lands on Olive's entry cell.
    EXPECT_EQ(form->model()->item(current.row()).number, int(olive));
    EXPECT_EQ(current.column(), int(count::CountItemsModel::EntryColumn));
    // No editor was opened on the found cell.
    EXPECT_EQ(form->grid()->indexWidget(current), nullptr);
    form->reject();
    // No key landed in Canola's entry on the way, and nothing was staged.
    EXPECT_TRUE(form->model()->entry(int(canola)).isEmpty());
    EXPECT_TRUE(stagingRows().isEmpty());
}

TEST_P(OnHandCount, AnOpenBatchIsOfferedAgainAndDiscardedOnNo)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    const qint64 rice = stockedItem(QStringLiteral("Rice"), 30);
    {
        auto form = openCount();
        ASSERT_TRUE(type(*form, flour, QStringLiteral("2+1")));
        // The window is destroyed with its batch still open, so its rows stay staged.
        ASSERT_TRUE(type(*form, rice, QStringLiteral("25")));
    }
    {
        MessageScript script;
        // Yes reloads the open batch, so the window shows the entries as typed.
        script.expectConfirm(OpenBatchQuestion, true);
        auto form = openCount();
        EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("2+1"));
        EXPECT_EQ(form->model()->entry(int(rice)), QStringLiteral("25"));
    }
    {
        MessageScript script;
        // No discards the open batch, so its staged rows are deleted and the entries come back
        // empty.
        script.expectConfirm(OpenBatchQuestion, false);
        auto form = openCount();
        EXPECT_TRUE(form->model()->entry(int(flour)).isEmpty());
    }
    EXPECT_TRUE(stagingRows().isEmpty());
    // Without a MessageScript no question is expected, since no open count batch remains.
    auto form = openCount(); // nothing left to offer
    EXPECT_EQ(form->batch().number(), 0);
}

// Two workstations counting at once, beside an adjustment batch and an initial count: each
// save applies its own rows only.
TEST_P(OnHandCount, BatchesOfTwoWindowsAndOfOtherTypesStayApart)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    const qint64 rice = stockedItem(QStringLiteral("Rice"), 30);
    auto first = openCount();
    auto second = openCount(openAnother());
    ASSERT_TRUE(type(*first, flour, QStringLiteral("28")));
    ASSERT_TRUE(type(*second, flour, QStringLiteral("20")));
    ASSERT_TRUE(type(*second, rice, QStringLiteral("29")));
    // Each window takes its own batch number once it stages its first row.
    ASSERT_NE(first->batch().number(), second->batch().number());

    // Rows of other windows that happen to carry the first count's number.
    for (const char *other : { "Adjustment", "Initial" })
        db.exec(QStringLiteral(R"(INSERT INTO "InventoryTransactions" ("Batch Number", "Inventory Number", "Count", )"
                               R"("Count String", "Cost", "Type", "Status") VALUES (?, ?, 4, '4', 0, ?, 'Open'))"),
            { first->batch().number(), rice, QString::fromLatin1(other) });

    saveCount(*first, 1);
    EXPECT_EQ(onHand(flour), 28);
    // The first save applies only Flour's row (30 - 28 = 2), and the extra rows leave Rice at 30.
    EXPECT_EQ(onHand(rice), 30);
    saveCount(*second, 2);
    // The second count was staged against 30 on hand: it takes its own 10 away.
    EXPECT_EQ(onHand(flour), 18);
    EXPECT_EQ(onHand(rice), 29);
    int stillOpen = 0;
    for (const StagingRow &row : stagingRows())
        if (row.status == QLatin1String("Open")) {
            ++stillOpen;
            EXPECT_NE(row.type, QStringLiteral("Count"));
        }
    // Only the two inserted non-count rows stay open.
    EXPECT_EQ(stillOpen, 2);
    // Neither the adjustment nor the initial count is offered to a count window.
    auto third = openCount();
    // A third window finds no open count batch to offer, so it starts with number 0.
    EXPECT_EQ(third->batch().number(), 0);
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(OnHandCount, BatchNumbersAreNeverHandedOutTwice)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    // A batch staged before: new numbers lie past it.
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryTransactions" ("Batch Number", "Inventory Number", "Count", )"
                           R"("Type", "Status") VALUES (41, ?, 1, 'Count', 'Closed'))"),
        { flour });
    auto first = openCount();
    ASSERT_TRUE(type(*first, flour, QStringLiteral("29")));
    EXPECT_EQ(first->batch().number(), 42);
    // Withdrawn, the batch has no row left; another window still gets a number of its own.
    ASSERT_TRUE(type(*first, flour, QString()));
    auto second = openCount(openAnother());
    ASSERT_TRUE(type(*second, flour, QStringLiteral("28")));
    // Batch 42 has no rows after the withdrawal, yet the next window gets 43, so numbers already
    // given out are not reused.
    EXPECT_EQ(second->batch().number(), 43);

    // Workstations taking numbers at the same moment get different ones.
    constexpr int PerWorker = 25;
    // Each worker pushes only into its own vector, so the two threads share no list.
    std::vector<int> numbers[2];
    std::string error;
    testsupport::ScratchDatabase &scratch = this->scratch();
    auto work = [&](int worker) {
        try {
            // Each thread opens its own connection to the scratch database, the way each
            // workstation has one.
            const db::Database own = scratch.open();
            for (int i = 0; i < PerWorker; ++i)
                numbers[worker].push_back(batches::BatchNumbers(own).next());
        } catch (const std::exception &e) {
            error = e.what();
        }
    };
    std::thread a(work, 0);
    std::thread b(work, 1);
    a.join();
    b.join();
    ASSERT_EQ(error, "");
    QSet<int> all;
    for (const auto &list : numbers)
        for (const int number : list)
            all.insert(number);
    // 50 distinct numbers show that no number came out twice across the two threads.
    EXPECT_EQ(all.size(), 2 * PerWorker);
    // Every concurrent number lies past the 43 already handed out.
    EXPECT_GT(*std::min_element(all.begin(), all.end()), 43);
}

// A save is one unit of work: when the database refuses one item's movement, in the middle of
// the batch, no row is applied, every row stays open and unmoved, and saving again applies
// each row once.
TEST_P(OnHandCount, ASaveThatFailsChangesNothingAndCanBeSavedAgain)
{
    QList<qint64> items;
    for (const char *name : { "Beans", "Corn", "Flour", "Rice" })
        items << stockedItem(QString::fromLatin1(name), 20);
    // Rice has 2 waiting, so its count takes a different path in the engine.
    addPending(items[3], 2);
    auto form = openCount();
    for (const qint64 item : items.mid(0, 3))
        ASSERT_TRUE(type(*form, item, QStringLiteral("15")));
    ASSERT_TRUE(type(*form, items[3], QStringLiteral("24"))); // 4 over the books, 2 waiting
    // A digest of the inventory tables, taken before the save and compared after the failed save
    // to show nothing changed.
    const QString before = sampletest::inventoryDigest(db);
    // The database now refuses the reduction for Flour, the third of four items, so the save fails
    // in the middle of the batch.
    injectReductionFault(items[2]);
    {
        auto boxes = std::make_shared<YesAndRecord>();
        // Installs the recording presenter for the failed save only and puts the earlier one back,
        // so the later saveCount runs with the fixture's presenter.
        const auto previous = Messages::install(boxes);
        form->saveCount();
        Messages::install(previous);
        // Exactly one error is shown, and it carries the database's refusal text.
        ASSERT_EQ(boxes->errors.size(), 1);
        EXPECT_TRUE(boxes->errors[0].contains(QStringLiteral("injected fault"))) << boxes->errors[0].toStdString();
    }
    removeReductionFault();
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    for (const StagingRow &row : stagingRows())
        EXPECT_EQ(row.status, QStringLiteral("Open")) << row.item;
    for (const qint64 item : items) {
        EXPECT_EQ(onHand(item), 20);
        EXPECT_TRUE(lastCountDate(item).isNull());
        // The window keeps the whole batch, as typed.
        EXPECT_EQ(form->model()->entry(int(item)), item == items[3] ? QStringLiteral("24") : QStringLiteral("15"));
    }

    // The second save applies all four rows once each, which the single Shrinkage row per item
    // confirms.
    saveCount(*form, 4);
    for (const qint64 item : items.mid(0, 3)) {
        EXPECT_EQ(onHand(item), 15);
        EXPECT_EQ(movementRows(item, QStringLiteral("Shrinkage")), 1);
    }
    EXPECT_EQ(onHand(items[3]), 24);
    EXPECT_EQ(pending(items[3]), 0);
    // Rice's applied difference is (20 - 24) - 2 = -6, covering the 4 over the books and the 2
    // waiting.
    EXPECT_EQ(stagingRows().constLast().count, -6);
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(OnHandCount, CategoryInactiveAndSortChooseTheListedItems)
{
    // The items share Pepper's other fields, so only description, category, code and the inactive
    // flag tell them apart.
    InventoryItem pepper = listtest::countedBy(QStringLiteral("Lb"));
    pepper.description = QStringLiteral("Pepper");
    pepper.category = QStringLiteral("Chef's Choice");
    pepper.productCode = QStringLiteral("A-1");
    addItem(pepper);
    InventoryItem old = pepper;
    old.description = QStringLiteral("Old Pepper");
    old.inactive = true;
    addItem(old);
    InventoryItem basil = pepper;
    basil.description = QStringLiteral("Basil");
    basil.category = QStringLiteral("Herbs");
    basil.productCode = QStringLiteral("B-1");
    addItem(basil);
    addCategory(QStringLiteral("Herbs"));
    addCategory(QStringLiteral("Chef's Choice"));

    auto form = openCount();
    auto listed = [&] {
        QStringList names;
        for (int row = 0; row < form->model()->rowCount(); ++row)
            names << form->model()->item(row).description;
        return names;
    };
    // Old Pepper is inactive and not listed by default, and the default order puts Basil before
    // Pepper.
    EXPECT_EQ(listed(), (QStringList { "Basil", "Pepper" }));
    // "All" first, then the categories as they were created.
    QStringList categories;
    for (int i = 0; i < form->categoryList()->count(); ++i)
        categories << form->categoryList()->itemText(i);
    // Herbs was created before Chef's Choice, so it comes first after "All".
    EXPECT_EQ(categories, (QStringList { "All", "Herbs", "Chef's Choice" }));

    form->categoryList()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's choice
    // would send it.
    emit form->categoryList()->activated(2);
    EXPECT_EQ(listed(), (QStringList { "Pepper" }));
    form->inactiveBox()->setChecked(true);
    // With the box checked the list holds only the inactive item, not the active ones as well.
    EXPECT_EQ(listed(), (QStringList { "Old Pepper" }));
    form->inactiveBox()->setChecked(false);
    form->categoryList()->setCurrentIndex(0);
    emit form->categoryList()->activated(0);
    form->sortList()->setCurrentIndex(2); // "By Product Code"
    emit form->sortList()->activated(2);
    // By product code, A-1 (Pepper) comes before B-1 (Basil).
    EXPECT_EQ(listed(), (QStringList { "Pepper", "Basil" }));
}

TEST_P(OnHandCount, NewAndEditOpenTheItemEntryWithItsPermission)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    auto form = openCount();
    QStringList calls;
    // The launcher records key and recipe. For a new item (empty key) it creates Basil and hands
    // back its number through newKey.
    form->setItemEntryLauncher(
        [&](QWidget *, const QString &key, const QString &, bool, const QString &recipe, QString &newKey) {
            calls << key + QLatin1Char('/') + recipe;
            if (key.isEmpty())
                newKey = QString::number(stockedItem(QStringLiteral("Basil"), 0));
        });
    form->newItem();
    ASSERT_EQ(calls, (QStringList { "/0" }));
    // After the new item is entered the list is reloaded and the grid's current row is Basil.
    EXPECT_EQ(form->model()->item(form->grid()->currentIndex().row()).description, QStringLiteral("Basil"));
    form->grid()->setCurrentIndex(form->model()->index(form->model()->rowOfItem(int(flour)), 5));
    form->editItem();
    // Edit passes the current row's item number as the key.
    EXPECT_EQ(calls.constLast(), QString::number(flour) + QStringLiteral("/0"));

    // Without operations the window refuses both actions before calling the launcher.
    allowedOperations = {};
    auto denied = openCount();
    denied->setItemEntryLauncher([&](QWidget *, const QString &, const QString &, bool, const QString &, QString &) {
        calls << QStringLiteral("denied");
    });
    for (auto run : { &TformAdjustCount::newItem, &TformAdjustCount::editItem }) {
        MessageScript script;
        script.expectPlain(QStringLiteral("Access Denied."));
        ((*denied).*run)();
    }
    // Still 2: neither refused action reached the launcher.
    EXPECT_EQ(calls.size(), 2);
}

// TEST_P cases run only once the suite is instantiated, and this macro instantiates the suite.
TALVENMARK_ON_BOTH_ENGINES(OnHandCount);
