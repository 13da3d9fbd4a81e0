// The grids' models of the purchasing windows: the order lines in the entry, the lines being
// received, and the shopping list with its running total.
#include "inventory/purchasing/PurchaseOrderLinesModel.h"
#include "inventory/purchasing/ReceiveLinesModel.h"
#include "inventory/purchasing/ShoppingListModel.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Mirrors ItemSpec's defaults: a case of 4 bags of 12 lb costing 3000 cents, received in cases,
// with a par of 10 cases. The number only changes the description.
PurchaseItem flour(qint64 number = 1)
{
    PurchaseItem item;
    item.number = number;
    item.description = QStringLiteral("Flour %1").arg(number);
    item.vendor = QStringLiteral("SYS");
    item.units.caseDescription = QStringLiteral("Case");
    item.units.packageDescription = QStringLiteral("Bag");
    item.units.unitDescription = QStringLiteral("Lb");
    item.units.packageSize = 4;
    item.units.usableQuantity = 12;
    item.caseCost = Money::fromCents(3000);
    item.receiveUnit = QStringLiteral("Case");
    item.parUnit = QStringLiteral("Case");
    item.parValue = 10;
    item.type = QStringLiteral("Standard");
    return item;
}

// A line for item 1 ordering one unit at 1000 cents; callers set the number, position and status.
PurchaseOrderLine orderLine(qint64 number, int position, const char *status = "Open")
{
    PurchaseOrderLine line;
    line.number = number;
    line.item = 1;
    line.position = position;
    line.status = QString::fromLatin1(status);
    line.quantityOrdered = 1;
    line.orderCost = Money::fromCents(1000);
    return line;
}

// Renders the shown lines as "number@position" in the order lines() gives them, for example "1@1
// 3@2".
QString positions(const PurchaseOrderLinesModel &model)
{
    QStringList list;
    for (const PurchaseOrderLine &line : model.lines())
        list << QStringLiteral("%1@%2").arg(line.number).arg(line.position);
    return list.join(QLatin1Char(' '));
}

} // namespace

// Removing a row closes the gap, so the lines left are numbered 1 to 3 again while keeping their
// own numbers. The returned current row is the same index, except after removing the last row,
// where it is the row above (3 gives 2). Because line numbers here are index + 1, the removed
// line's number is c.remove + 1.
TEST(PurchaseOrderLinesModelTest, RemovingALineNumbersTheFollowingOnesAgain)
{
    struct Case
    {
        const char *name;
        int remove;
        const char *after;
        int current;
    } cases[] = {
        { "the second of four", 1, "1@1 3@2 4@3", 1 },
        { "the first of four", 0, "2@1 3@2 4@3", 0 },
        { "the last of four", 3, "1@1 2@2 3@3", 2 },
    };
    for (const Case &c : cases) {
        PurchaseOrderLinesModel model;
        model.setItems({ { 1, flour() } });
        model.setLines({ orderLine(1, 1), orderLine(2, 2), orderLine(3, 3), orderLine(4, 4) });
        EXPECT_EQ(model.removeLine(c.remove), c.current) << c.name;
        EXPECT_EQ(positions(model), QString::fromLatin1(c.after)) << c.name;
        EXPECT_EQ(model.removedLines(), QList<qint64> { c.remove + 1 }) << c.name;
    }
}

TEST(PurchaseOrderLinesModelTest, LinesMoveByTradingPlacesAndHiddenLinesStillCount)
{
    PurchaseOrderLinesModel model;
    model.setItems({ { 1, flour() } });
    model.setLines({ orderLine(3, 3), orderLine(1, 1), orderLine(9, 1200), orderLine(2, 2) });
    EXPECT_EQ(positions(model), QStringLiteral("1@1 2@2 3@3"));
    EXPECT_EQ(model.total(), Money::fromCents(4000)); // the line at 1200 is not shown but counts
    EXPECT_EQ(model.allLines().size(), 4);

    EXPECT_EQ(model.moveUp(2), 1);
    EXPECT_EQ(positions(model), QStringLiteral("1@1 3@2 2@3"));
    EXPECT_EQ(model.moveUp(0), 0); // the first line stays
    EXPECT_EQ(model.moveDown(2), 2); // so does the last
    EXPECT_EQ(model.moveDown(0), 1);
    EXPECT_EQ(positions(model), QStringLiteral("3@1 1@2 2@3"));
}

TEST(PurchaseOrderLinesModelTest, AChosenItemIsSuggestedAndFinishedLinesCannotChange)
{
    PurchaseOrderLinesModel model;
    PurchaseItem item = flour();
    item.minimumOrder = 2;
    model.setItems({ { 1, item } });
    // On hand is 3.6 cases, counted in pounds: 3.6 × 4 bags × 12 lb.
    model.setStockOnHand([](qint64) { return 3.6 * 48; });
    // With both defaults on, a new line starts received and with its cost change set, as the
    // checks below show.
    model.setLineDefaults(true, true);
    model.setLines({ orderLine(1, 1, "Received") });
    const int row = model.appendLine();
    const PurchaseOrderLine &added = model.line(row);
    EXPECT_EQ(added.position, 2);
    EXPECT_EQ(added.status, QStringLiteral("Open"));
    EXPECT_TRUE(added.received);
    EXPECT_TRUE(added.changeCost);

    ASSERT_TRUE(model.setData(model.index(row, PurchaseOrderLinesModel::DescriptionColumn), 1));
    // Par 10 less 3.6 cases on hand leaves 6.4, and the model suggests 6, which is also above the
    // item's minimum of 2; at 30 dollars a case that gives 180.00.
    EXPECT_EQ(model.line(row).quantityOrdered, 6); // par 10 less 3.6 on hand
    EXPECT_EQ(model.line(row).quantityReceived, 6);
    EXPECT_EQ(model.data(model.index(row, PurchaseOrderLinesModel::ExtendedCostColumn), Qt::DisplayRole),
        QStringLiteral("180.00"));

    // Row 0 is the Received line: every column of it is read-only and greyed, and both setData and
    // applyItem refuse it.
    for (int column = 0; column < PurchaseOrderLinesModel::ColumnCount; ++column) {
        EXPECT_FALSE(model.flags(model.index(0, column)).testFlag(Qt::ItemIsEditable)) << column;
        EXPECT_TRUE(model.data(model.index(0, column), PurchaseOrderLinesModel::GreyedRole).toBool()) << column;
    }
    EXPECT_FALSE(model.setData(model.index(0, PurchaseOrderLinesModel::QuantityColumn), 5.0));
    EXPECT_FALSE(model.applyItem(0, 1));
}

TEST(PurchaseOrderLinesModelTest, AnItemHandedBackByTheSearchRefillsTheLineWhenTheFilterLetsItThrough)
{
    PurchaseOrderLinesModel model;
    PurchaseItem item = flour();
    PurchaseItem other = flour(2);
    other.vendor = QStringLiteral("GFS");
    model.setItems({ { 1, item }, { 2, other } });
    // Only items of vendor SYS pass, so item 2 of GFS is refused below.
    model.setItemFilter(QStringLiteral("SYS"), true, true);
    PurchaseOrderLine line = orderLine(5, 1);
    line.orderCost = item.caseCost;
    line.receivedCost = 30;
    line.receivedUnit = QStringLiteral("Case");
    model.setLines({ line });

    // The line's own item, changed in the search, fills the line again.
    item.caseCost = Money::fromCents(3600);
    item.productCode = QStringLiteral("FL-2");
    // The item is changed in the model's list before it comes back from the search, so the refill
    // picks up the new cost and code.
    model.updateItem(item);
    EXPECT_TRUE(model.takeSearchedItem(0, 1));
    EXPECT_EQ(model.line(0).orderCost, Money::fromCents(3600));
    // The received cost follows the new case price per case: 3600 cents gives 36.
    EXPECT_EQ(model.line(0).receivedCost, 36);
    EXPECT_EQ(model.line(0).productCode, QStringLiteral("FL-2"));
    // No stock-on-hand function is set, so nothing counts as on hand and the whole par of 10 is
    // ordered.
    EXPECT_EQ(model.line(0).quantityOrdered, 10); // par 10, nothing in stock

    // Another vendor's item is kept out, and the line stays as it is.
    const PurchaseOrderLine before = model.line(0);
    // Both the other vendor's item and the unknown number 99 are refused, and the whole line
    // compares equal to its earlier copy.
    EXPECT_FALSE(model.takeSearchedItem(0, 2));
    EXPECT_FALSE(model.takeSearchedItem(0, 99));
    EXPECT_EQ(model.line(0), before);
}

TEST(PurchaseOrderLinesModelTest, TheItemListFollowsTheVendorFilter)
{
    PurchaseOrderLinesModel model;
    PurchaseItem other = flour(2);
    other.vendor = QStringLiteral("GFS");
    PurchaseItem made = flour(3);
    made.vendor.clear();
    made.type = QStringLiteral("Production");
    model.setItems({ { 1, flour(1) }, { 2, other }, { 3, made } });
    auto numbers = [&model] {
        QList<qint64> list;
        for (const PurchaseItem &item : model.filteredItems())
            list << item.number;
        return list;
    };
    // With GFS and both flags on, only item 2 passes. With no vendor and the middle flag off,
    // items 1 and 2 pass but not the Production item without a vendor. With the last flag off,
    // every item passes, whatever the vendor.
    model.setItemFilter(QStringLiteral("GFS"), true, true);
    EXPECT_EQ(numbers(), QList<qint64> { 2 });
    model.setItemFilter(QString(), false, true);
    EXPECT_EQ(numbers(), (QList<qint64> { 1, 2 }));
    model.setItemFilter(QStringLiteral("GFS"), true, false);
    EXPECT_EQ(numbers(), (QList<qint64> { 1, 2, 3 }));
}

TEST(ReceiveLinesModelTest, BackOrdersSplitTheRestOfAnOpenLineReceivedInCases)
{
    using Result = ReceiveLinesModel::BackOrderResult;
    struct Case
    {
        const char *name;
        const char *status;
        const char *unit;
        double ordered;
        double received;
        double minimum;
        Result result;
    } cases[] = {
        { "10 ordered, 6 received, minimum 2", "Open", "Case", 10, 6, 2, Result::Added },
        { "the same with minimum 4", "Open", "Case", 10, 6, 4, Result::NothingToBackOrder },
        { "fully received", "Open", "Case", 10, 10, 0, Result::NothingToBackOrder },
        { "received in bags", "Open", "Bag", 10, 24, 0, Result::DifferentUnit },
        { "already back-ordered", "Backordered", "Case", 10, 6, 0, Result::NotOpen },
        { "already received", "Received", "Case", 10, 6, 0, Result::NotOpen },
    };
    for (const Case &c : cases) {
        ReceiveLinesModel model;
        PurchaseItem item = flour();
        item.minimumOrder = c.minimum;
        model.setItems({ { 1, item } });
        PurchaseOrderLine line = orderLine(5, 3, c.status);
        line.order = 40;
        line.productCode = QStringLiteral("FL-1");
        line.receivedUnit = QString::fromLatin1(c.unit);
        line.quantityOrdered = c.ordered;
        line.quantityReceived = c.received;
        line.orderCost = Money::fromCents(1250);
        line.dateReceived = QDate(2026, 3, 12);
        model.setLines({ line });
        EXPECT_EQ(int(model.backOrder(0, true)), int(c.result)) << c.name;
        // Every refusal leaves the single line alone and has a message to show.
        if (c.result != Result::Added) {
            EXPECT_EQ(model.lineCount(), 1) << c.name;
            EXPECT_FALSE(ReceiveLinesModel::backOrderMessage(c.result).isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(model.lineCount(), 2);
        const PurchaseOrderLine &added = model.line(1);
        // The new line is unsaved (number 0) and sits on the same order right after the source
        // line, at 3 + 1 = 4. It orders and expects the 4 left over at the source's price (1250
        // cents, 12.5 a case) and keeps the source's date.
        EXPECT_EQ(added.number, 0);
        EXPECT_EQ(added.order, 40);
        EXPECT_EQ(added.status, QStringLiteral("Backordered"));
        EXPECT_EQ(added.quantityOrdered, 4);
        EXPECT_EQ(added.quantityReceived, 4);
        EXPECT_EQ(added.orderCost, Money::fromCents(1250));
        EXPECT_EQ(added.receivedCost, 12.5);
        EXPECT_EQ(added.position, 4);
        EXPECT_EQ(added.dateReceived, QDate(2026, 3, 12));
        EXPECT_FALSE(added.received);
        EXPECT_TRUE(added.changeCost);
        EXPECT_EQ(model.line(0), line); // the source line is not changed
    }
}

TEST(ReceiveLinesModelTest, TheReceiveUnitChangesOnlyOnceSomethingWasReceived)
{
    ReceiveLinesModel model;
    model.setItems({ { 1, flour() } });
    PurchaseOrderLine line = orderLine(5, 1);
    line.receivedUnit = QStringLiteral("Case");
    line.quantityReceived = 0;
    line.receivedCost = 30;
    model.setLines({ line });
    // Nothing is received yet, so the unit change is refused and the unit stays Case.
    EXPECT_FALSE(model.changeReceiveUnit(0, QStringLiteral("Bag"), 60));
    EXPECT_EQ(model.line(0).receivedUnit, QStringLiteral("Case"));

    line.quantityReceived = 8;
    model.setLines({ line });
    EXPECT_TRUE(model.changeReceiveUnit(0, QStringLiteral("Bag"), 60));
    EXPECT_EQ(model.line(0).receivedUnit, QStringLiteral("Bag"));
    // Once 8 have been received, the unit can change: the case's 30 becomes 30 / 4 bags = 7.5 per
    // bag, while the received quantity stays 8.
    EXPECT_EQ(model.line(0).receivedCost, 7.5);
    EXPECT_EQ(model.line(0).quantityReceived, 8);
}

TEST(ReceiveLinesModelTest, InViewModeNothingCanChange)
{
    ReceiveLinesModel model;
    model.setItems({ { 1, flour() } });
    PurchaseOrderLine line = orderLine(5, 1);
    line.receivedUnit = QStringLiteral("Case");
    line.quantityOrdered = 10;
    line.quantityReceived = 6;
    model.setLines({ line });
    // View mode leaves each cell only enabled and selectable and refuses toggling, editing,
    // back-ordering and unit changes. Even setDateOfOpenLines leaves the Open line as it was.
    model.setViewMode(true);
    for (int column = 0; column < ReceiveLinesModel::ColumnCount; ++column)
        EXPECT_EQ(model.flags(model.index(0, column)), Qt::ItemIsEnabled | Qt::ItemIsSelectable) << column;
    EXPECT_FALSE(model.toggle(0, ReceiveLinesModel::ReceivedColumn));
    EXPECT_FALSE(model.setData(model.index(0, ReceiveLinesModel::QuantityReceivedColumn), 3.0));
    EXPECT_EQ(int(model.backOrder(0, false)), int(ReceiveLinesModel::BackOrderResult::NoChange));
    EXPECT_FALSE(model.changeReceiveUnit(0, QStringLiteral("Bag"), 5));
    model.setDateOfOpenLines(QDate(2027, 1, 1));
    EXPECT_EQ(model.line(0), line);
}

// ---- the shopping list ----

namespace {

// The vendor code is the first three letters in upper case, and the extended cost is cost ×
// quantity. The location is "L" followed by 10 − bin, so location order is the reverse of bin
// order: bin 4 gives "L6" and bin 7 gives "L3".
ShoppingRow shoppingRow(const char *vendor, const char *description, double quantity, qint64 cents, int bin)
{
    ShoppingRow row;
    row.name = QString::fromLatin1(vendor);
    row.vendorCode = row.name.left(3).toUpper();
    row.description = QString::fromLatin1(description);
    row.orderQuantity = quantity;
    row.cost = Money::fromCents(cents);
    row.extendedCost = row.cost.multipliedBy(quantity);
    row.bin = bin;
    row.location = QStringLiteral("L%1").arg(10 - bin);
    return row;
}

// Six rows from three vendors: Sysco has three, Gordon two and Metro one.
QList<ShoppingRow> sampleRows()
{
    return { shoppingRow("Sysco", "Flour", 3, 1899, 4), shoppingRow("Sysco", "Sugar", 1, 2450, 2),
        shoppingRow("Gordon", "Butter", 2, 6125, 7), shoppingRow("Gordon", "Cream", 5, 1333, 1),
        shoppingRow("Sysco", "Yeast", 7, 412, 3), shoppingRow("Metro", "Salt", 1, 999, 5) };
}

// The sum the total must equal: every selected row of the work table.
Money selectedSum(const ShoppingListModel &model)
{
    // Sums over rowsForOrders() rather than over the rows reached through row().
    Money sum;
    for (const ShoppingRow &row : model.rowsForOrders())
        if (row.select)
            sum += row.extendedCost;
    return sum;
}

} // namespace

TEST(ShoppingListModelTest, TheRunningTotalIsTheSumOfTheSelectedRowsAfterAnyStep)
{
    ShoppingListTable table;
    ShoppingListModel model(table);
    model.load(sampleRows());
    // Loading selects rows and totals them, so the total can be checked before any step.
    EXPECT_EQ(model.total(), selectedSum(model));
    // Vendor names come in the order in which each vendor first appears in the loaded rows.
    EXPECT_EQ(model.vendorNames(),
        (QStringList { QStringLiteral("Sysco"), QStringLiteral("Gordon"), QStringLiteral("Metro") }));

    const unsigned seed = 20260310;
    // The walk is fixed by the seed, and the trace prints the seed with any failure so the run can
    // be repeated.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const QStringList entries { QStringLiteral("All"), QStringLiteral("None"), QStringLiteral("Sysco"),
        QStringLiteral("Gordon"), QStringLiteral("Metro") };
    for (int step = 0; step < 400; ++step) {
        const int rows = model.rowCount();
        // Seven outcomes: 0 and 1 toggle a row's check box (twice as likely as the others), 2 sets
        // a quantity of 0 to 8, 3 sets a cost of 0.00 to 49.99, 4 picks a selection entry, 5
        // changes the sort, and 6 sets or clears the vendor filter.
        switch (pick(7)) {
        case 0:
        case 1:
            if (rows > 0) {
                const int row = pick(rows);
                model.setData(model.index(row, ShoppingListModel::SelectedColumn),
                    model.row(row).select ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            break;
        case 2:
            if (rows > 0)
                model.setData(model.index(pick(rows), ShoppingListModel::OrderQuantityColumn), double(pick(9)));
            break;
        case 3:
            if (rows > 0)
                model.setData(model.index(pick(rows), ShoppingListModel::CostColumn), double(pick(5000)) / 100.0);
            break;
        case 4:
            model.chooseSelection(entries[pick(entries.size())]);
            break;
        case 5:
            model.setSort(ShoppingListTable::Sort(pick(4)));
            // A new sort leaves nothing selected, so the total drops to zero right away.
            EXPECT_EQ(model.total(), Money());
            break;
        default:
            // One time in three the filter is cleared; otherwise it is set to one of Sysco, Gordon
            // or Metro, which are entries 2 to 4.
            model.setVendorFilter(pick(3) == 0 ? std::nullopt : std::optional<QString>(entries[2 + pick(3)]));
            break;
        }
        ASSERT_EQ(model.total(), selectedSum(model)) << "after step " << step;
    }
}

TEST(ShoppingListModelTest, AVendorCanBeChosenAgainAfterAllOrNone)
{
    ShoppingListTable table;
    ShoppingListModel model(table);
    model.load(sampleRows());
    model.chooseSelection(QStringLiteral("Gordon"));
    // Choosing Gordon selects just its two rows: 2 × 6125 + 5 × 1333 = 18915 cents.
    EXPECT_EQ(model.total(), Money::fromCents(2 * 6125 + 5 * 1333));
    model.chooseSelection(QStringLiteral("None"));
    EXPECT_EQ(model.total(), Money());
    // After None has cleared everything, the same vendor can be chosen again and gives the same
    // total.
    model.chooseSelection(QStringLiteral("Gordon"));
    EXPECT_EQ(model.total(), Money::fromCents(2 * 6125 + 5 * 1333));
    model.chooseSelection(QStringLiteral("All"));
    EXPECT_EQ(model.total(), selectedSum(model));
    EXPECT_EQ(model.total(), Money::fromCents(3 * 1899 + 2450 + 2 * 6125 + 5 * 1333 + 7 * 412 + 999));

    // A filter shows one vendor and keeps every row's selection.
    model.setVendorFilter(QStringLiteral("Metro"));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.row(0).description, QStringLiteral("Salt"));
    // The filter shows only Metro's row, yet the total still counts every selected row.
    EXPECT_EQ(model.total(), selectedSum(model));
}

TEST(ShoppingListModelTest, EachSortShowsTheRowsInItsIndexOrder)
{
    ShoppingListTable table;
    ShoppingListModel model(table);
    model.load(sampleRows());
    auto descriptions = [&model] {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.row(row).description;
        return list.join(QLatin1Char(' '));
    };
    // Right after loading, rows run by vendor name and then by description: Gordon's Butter and
    // Cream, Metro's Salt, then Sysco's Flour, Sugar and Yeast.
    EXPECT_EQ(descriptions(), QStringLiteral("Butter Cream Salt Flour Sugar Yeast"));
    struct Case
    {
        const char *caption;
        const char *order;
    } cases[] = {
        { "BY DESCRIPTION", "Butter Cream Flour Salt Sugar Yeast" },
        { "by bin", "Cream Sugar Yeast Flour Salt Butter" },
        { "By Location", "Butter Salt Flour Yeast Sugar Cream" },
        { "By Vendor and Description", "Butter Cream Salt Flour Sugar Yeast" },
    };
    for (const Case &c : cases) {
        const std::optional<ShoppingListTable::Sort> sort
            = ShoppingListTable::sortNamed(QString::fromLatin1(c.caption));
        ASSERT_TRUE(sort.has_value()) << c.caption;
        model.setSort(*sort);
        EXPECT_EQ(descriptions(), QString::fromLatin1(c.order)) << c.caption;
        // Each new sort leaves nothing selected, so the sum of the selected rows is zero.
        EXPECT_EQ(selectedSum(model), Money()) << c.caption;
    }
    EXPECT_FALSE(ShoppingListTable::sortNamed(QStringLiteral("By Price")).has_value());
}

// Every grid that puts quantities and costs on an order refuses them below zero and keeps the
// line as it was: nothing negative can reach an order's total, a layer or an item's case cost.
TEST(PurchaseGridsTest, NoQuantityOrCostBelowZeroIsTaken)
{
    PurchaseOrderLine line = orderLine(5, 1);
    line.receivedUnit = QStringLiteral("Case");
    line.quantityReceived = 1;
    line.receivedCost = 10;
    struct Case
    {
        const char *grid;
        int column;
        double value;
    };
    // Each case builds a fresh model around the same line, so a refused edit can be compared with
    // the original line.
    const Case cases[] = {
        { "entry", PurchaseOrderLinesModel::QuantityColumn, -4 },
        { "entry", PurchaseOrderLinesModel::CostColumn, -30 },
        { "entry", PurchaseOrderLinesModel::ReceivedCostColumn, -0.5 },
        { "receiving", ReceiveLinesModel::QuantityReceivedColumn, -5 },
        { "receiving", ReceiveLinesModel::ReceivedCostColumn, -7.5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.grid << " column " << c.column << " " << c.value);
        std::unique_ptr<PurchaseLinesModel> model;
        if (QLatin1String(c.grid) == QLatin1String("entry")) {
            auto entry = std::make_unique<PurchaseOrderLinesModel>();
            entry->setItems({ { 1, flour() } });
            entry->setLines({ line });
            model = std::move(entry);
        } else {
            auto receiving = std::make_unique<ReceiveLinesModel>();
            receiving->setItems({ { 1, flour() } });
            receiving->setLines({ line });
            model = std::move(receiving);
        }
        EXPECT_FALSE(model->setData(model->index(0, c.column), c.value));
        EXPECT_EQ(model->line(0), line);
        // Zero is a value like any other.
        EXPECT_TRUE(model->setData(model->index(0, c.column), 0.0));
    }

    ShoppingListTable table;
    ShoppingListModel shopping(table);
    // A single row of 3 × 1899 = 5697 cents, whose total must survive both refused edits.
    shopping.load({ shoppingRow("Sysco", "Flour", 3, 1899, 1) });
    const Money total = shopping.total();
    for (const int column : { int(ShoppingListModel::OrderQuantityColumn), int(ShoppingListModel::CostColumn) }) {
        SCOPED_TRACE(column);
        // Minus two is refused for both the order quantity and the cost, leaving the row and the
        // total as loaded.
        EXPECT_FALSE(shopping.setData(shopping.index(0, column), -2.0));
        EXPECT_EQ(shopping.row(0).orderQuantity, 3);
        EXPECT_EQ(shopping.row(0).cost, Money::fromCents(1899));
        EXPECT_EQ(shopping.total(), total);
    }
}
