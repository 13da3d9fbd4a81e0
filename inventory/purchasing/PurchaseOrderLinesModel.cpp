/*
 * Holds the lines of the order being entered for the entry's grid, in memory until save. setLines
 * splits the lines it is given into shown lines (m_lines, sorted by position, one per grid row)
 * and hidden lines (m_hidden, position outside 0 to LastShownPosition), and starts a fresh list of
 * removed stored line numbers (m_removed). m_items is the lookup table for descriptions, units and
 * the item combo, narrowed by the filter set in setItemFilter. Edits arrive through setData or
 * applyItem, which apply the item rules to the line and then call lineEdited. The append, remove
 * and move methods keep positions consecutive and report each change to attached views.
 */
#include "inventory/purchasing/PurchaseOrderLinesModel.h"

#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"
#include "inventory/lines/ItemListOrder.h"

#include <algorithm>

namespace {

// Inclusive at both ends, so position 0 and position 999 are shown, while -1 or 1000 goes to the
// hidden list.
bool shownPosition(int position)
{
    return position >= 0 && position <= PurchaseOrderLinesModel::LastShownPosition;
}

} // namespace

// The headers follow the Column enum order. Until setStockOnHand is called, every item counts as
// having zero stock for the suggested quantity.
PurchaseOrderLinesModel::PurchaseOrderLinesModel(QObject *parent)
    : PurchaseLinesModel(
        { QStringLiteral("Inventory Description"), QStringLiteral("Quantity Ordered"), QStringLiteral("Cost"),
            QStringLiteral("Extended Cost"), QStringLiteral("Order Unit"), QStringLiteral("Status"),
            QStringLiteral("Vendor Description"), QStringLiteral("Received Cost") },
        parent)
    , m_stockOnHand([](qint64) { return 0.0; })
{
}

void PurchaseOrderLinesModel::setLineDefaults(bool received, bool changeCost)
{
    m_receivedDefault = received;
    m_changeCostDefault = changeCost;
}

// The whole model is reset because every row's description, unit and vendor cells are looked up in
// the items.
void PurchaseOrderLinesModel::setItems(QHash<qint64, PurchaseItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    emit linesChanged();
}

// insert replaces any item with the same number, so an edited item overwrites its old figures.
// Rows are reported changed from row 0, since any line may use the item.
void PurchaseOrderLinesModel::updateItem(const PurchaseItem &item)
{
    m_items.insert(item.number, item);
    rowsChangedFrom(0);
}

void PurchaseOrderLinesModel::setItemFilter(const QString &vendor, bool byVendor, bool active)
{
    m_filterVendor = vendor;
    m_filterByVendor = byVendor;
    m_filterActive = active;
}

// With the filter off, every item passes; vendor filtering compares the code exactly; otherwise
// only items whose type is exactly "Standard" pass.
bool PurchaseOrderLinesModel::itemPassesFilter(const PurchaseItem &item) const
{
    if (!m_filterActive)
        return true;
    if (m_filterByVendor)
        return item.vendor == m_filterVendor;
    return item.type == QLatin1String("Standard");
}

QList<PurchaseItem> PurchaseOrderLinesModel::filteredItems() const
{
    QList<PurchaseItem> items;
    for (const PurchaseItem &item : m_items)
        if (itemPassesFilter(item))
            items.append(item);
    sortByName(items, &PurchaseItem::description);
    return items;
}

// Removed numbers left from an earlier order are dropped, so the next save does not delete them.
// The stable sort keeps input order among equal positions; two lines at position 3 stay in the
// order given. Hidden lines keep input order unsorted.
void PurchaseOrderLinesModel::setLines(const QList<PurchaseOrderLine> &lines)
{
    beginResetModel();
    m_lines.clear();
    m_hidden.clear();
    m_removed.clear();
    for (const PurchaseOrderLine &line : lines)
        (shownPosition(line.position) ? m_lines : m_hidden).append(line);
    std::stable_sort(m_lines.begin(), m_lines.end(),
        [](const PurchaseOrderLine &a, const PurchaseOrderLine &b) { return a.position < b.position; });
    endResetModel();
    emit linesChanged();
}

// Shown lines come first, then hidden ones, so a save also carries the hidden lines unchanged.
QList<PurchaseOrderLine> PurchaseOrderLinesModel::allLines() const
{
    return m_lines + m_hidden;
}

Money PurchaseOrderLinesModel::total() const
{
    return purchaseOrderTotal(allLines());
}

// A finished line refuses every column. The other four columns are looked up or calculated, so
// they are never typed into.
bool PurchaseOrderLinesModel::isEditable(int row, int column) const
{
    if (row < 0 || row >= lineCount() || isFinished(row))
        return false;
    return column == DescriptionColumn || column == QuantityColumn || column == CostColumn
        || column == ReceivedCostColumn;
}

bool PurchaseOrderLinesModel::isGreyed(int row, int column) const
{
    if (isFinished(row))
        return true;
    return column == OrderUnitColumn || column == StatusColumn || column == ExtendedCostColumn
        || column == VendorDescriptionColumn;
}

QVariant PurchaseOrderLinesModel::data(const QModelIndex &index, int role) const
{
    // The row is checked before m_lines is indexed. lineItem is null when the line's item is not
    // in m_items, and the display cases fall back to an empty string.
    if (!index.isValid() || index.row() >= lineCount())
        return {};
    const PurchaseOrderLine &line = m_lines[index.row()];
    const PurchaseItem *lineItem = item(line.item);
    if (role == GreyedRole)
        return isGreyed(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case QuantityColumn:
        case CostColumn:
        case ExtendedCostColumn:
        case ReceivedCostColumn:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    // Editors get raw values: the item number rather than the description, and the cost as a
    // double.
    if (role == Qt::EditRole) {
        switch (index.column()) {
        case DescriptionColumn:
            return line.item;
        case QuantityColumn:
            return line.quantityOrdered;
        case CostColumn:
            return line.orderCost.toDouble();
        case ReceivedCostColumn:
            return line.receivedCost;
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    // A line with no item shows an empty quantity, cost or received cost while the value is still
    // zero, so a fresh line looks empty. The extended cost is blank whenever it is zero, whatever
    // the item.
    const bool blank = line.item == 0;
    switch (index.column()) {
    case DescriptionColumn:
        return lineItem ? lineItem->description : QString();
    case QuantityColumn:
        return blank && line.quantityOrdered == 0 ? QString() : typed::formatNumber(line.quantityOrdered, 5);
    case CostColumn:
        return blank && line.orderCost.isZero() ? QString() : typed::formatMoney(line.orderCost);
    case ExtendedCostColumn: {
        const Money extended = lineExtendedCost(line);
        return extended.isZero() ? QString() : typed::formatMoney(extended);
    }
    case OrderUnitColumn:
        return lineItem ? lineItem->units.caseDescription : QString();
    case StatusColumn:
        return line.status;
    case VendorDescriptionColumn:
        return lineItem ? lineItem->vendorDescription : QString();
    case ReceivedCostColumn:
        return blank && line.receivedCost == 0 ? QString() : typed::formatNumber(line.receivedCost, 5);
    default:
        return {};
    }
}

bool PurchaseOrderLinesModel::applyItem(int row, qint64 number)
{
    // Item number 0 and items missing from m_items are refused, so a line never gets an item it
    // cannot look up.
    if (row < 0 || row >= lineCount() || isFinished(row) || number == 0)
        return false;
    const PurchaseItem *chosen = item(number);
    if (!chosen)
        return false;
    PurchaseOrderLine &line = m_lines[row];
    line.item = number;
    // The suggested quantity is set before fillLineFromItem runs, so the item's figures are filled
    // in after the quantity is known.
    line.quantityOrdered = suggestOrderQuantity(*chosen, m_stockOnHand(number));
    fillLineFromItem(line, *chosen, now());
    lineEdited(row);
    return true;
}

bool PurchaseOrderLinesModel::takeSearchedItem(int row, qint64 number)
{
    const PurchaseItem *searched = item(number);
    // The filter is checked first, so an item the filter keeps out never reaches applyItem and
    // leaves the line untouched.
    return searched && itemPassesFilter(*searched) && applyItem(row, number);
}

bool PurchaseOrderLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isEditable(index.row(), index.column()))
        return false;
    const int row = index.row();
    PurchaseOrderLine &line = m_lines[row];
    bool ok = false;
    switch (index.column()) {
    case DescriptionColumn:
        return applyItem(row, value.toLongLong());
    case QuantityColumn: {
        // The quantity goes through Round5 before the sign test. A non-numeric value leaves ok
        // false and is refused.
        const double quantity = Round5(value.toDouble(&ok));
        if (!ok || quantity < 0)
            return false;
        line.quantityOrdered = quantity;
        // Without a known item, the column's item rule cannot run, so only the modified time is
        // stamped.
        if (const PurchaseItem *lineItem = item(line.item))
            orderQuantityEntered(line, *lineItem, now());
        else
            line.dateModified = now();
        break;
    }
    case CostColumn: {
        const double cost = value.toDouble(&ok);
        // Money::fits refuses a number that Money cannot hold, before fromDouble converts it.
        if (!ok || !Money::fits(cost) || cost < 0)
            return false;
        line.orderCost = Money::fromDouble(cost);
        if (const PurchaseItem *lineItem = item(line.item))
            orderCostEntered(line, *lineItem, now());
        else
            line.dateModified = now();
        break;
    }
    case ReceivedCostColumn: {
        const double cost = value.toDouble(&ok);
        if (!ok || cost < 0)
            return false;
        // The received cost is kept as a plain double, with no rounding and no item rule.
        line.receivedCost = cost;
        line.dateModified = now();
        break;
    }
    default:
        return false;
    }
    lineEdited(row);
    return true;
}

int PurchaseOrderLinesModel::appendLine()
{
    PurchaseOrderLine line;
    // The new position counts hidden lines too: with 4 shown and 1 hidden it gets 6. It is always
    // appended as the last grid row.
    line.position = int(m_lines.size() + m_hidden.size()) + 1;
    line.status = postatus::open();
    line.received = m_receivedDefault;
    line.changeCost = m_changeCostDefault;
    line.dateModified = now();
    const int row = lineCount();
    beginInsertRows({}, row, row);
    m_lines.append(line);
    endInsertRows();
    emit linesChanged();
    return row;
}

bool PurchaseOrderLinesModel::dropIfEmpty(int row)
{
    // A stored line is never dropped here, even when it has no item. It must go through removeLine
    // so its number reaches m_removed.
    if (row < 0 || row >= lineCount() || m_lines[row].item != 0 || m_lines[row].isStored())
        return false;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    emit linesChanged();
    return true;
}

int PurchaseOrderLinesModel::removeLine(int row)
{
    if (row < 0 || row >= lineCount())
        return -1;
    const PurchaseOrderLine removed = m_lines[row];
    // Only stored lines are recorded for deletion; a line that was never saved simply disappears.
    if (removed.isStored())
        m_removed.append(removed.number);
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    const int count = lineCount();
    // The lines that followed close the gap; removing the last line moves nothing.
    int position = removed.position;
    for (int k = row; k < count; ++k) {
        m_lines[k].position = position++;
        m_lines[k].dateModified = now();
    }
    rowsChangedFrom(row);
    emit linesChanged();
    // Removing the last of 3 rows (row 2) answers row 1; removing the only row answers -1.
    return row < count ? row : row - 1;
}

int PurchaseOrderLinesModel::moveUp(int row)
{
    // A line at position 1 or lower cannot rise. A first row at a higher position (e.g. 5) only
    // lowers its own number.
    if (row < 0 || row >= lineCount() || m_lines[row].position <= 1)
        return row;
    const int position = m_lines[row].position;
    m_lines[row].position = position - 1;
    m_lines[row].dateModified = now();
    if (row == 0) {
        lineEdited(row);
        return row;
    }
    m_lines[row - 1].position = position;
    m_lines[row - 1].dateModified = now();
    // Positions are swapped before the rows, so the list stays in position order.
    beginMoveRows({}, row, row, {}, row - 1);
    m_lines.swapItemsAt(row, row - 1);
    endMoveRows();
    emit linesChanged();
    return row - 1;
}

int PurchaseOrderLinesModel::moveDown(int row)
{
    // The limit compares a position with the count of shown rows, so positions above that count
    // cannot move down.
    if (row < 0 || row >= lineCount() || m_lines[row].position >= lineCount())
        return row;
    const int position = m_lines[row].position;
    m_lines[row].position = position + 1;
    m_lines[row].dateModified = now();
    if (row == lineCount() - 1) {
        lineEdited(row);
        return row;
    }
    m_lines[row + 1].position = position;
    m_lines[row + 1].dateModified = now();
    // Qt counts the destination in indices from before the move, so moving one row down names row
    // + 2.
    beginMoveRows({}, row, row, {}, row + 2);
    m_lines.swapItemsAt(row, row + 1);
    endMoveRows();
    emit linesChanged();
    return row + 1;
}
