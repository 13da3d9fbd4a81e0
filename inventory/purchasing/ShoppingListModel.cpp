/*
 * Keeps a grid model over a ShoppingListTable. load appends each proposed row, selected, to the
 * table, and reload copies the table's rows back into m_rows in the current sort and vendor
 * filter; data and setData read m_rows. A single edit or check changes m_rows, posts that row to
 * the table and moves the running total by the difference. Bulk changes (setAll, chooseSelection,
 * setSort) write to the table first and then reload, so the grid shows what the table holds.
 */
#include "inventory/purchasing/ShoppingListModel.h"

#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"

ShoppingListModel::ShoppingListModel(ShoppingListTable &table, QObject *parent)
    : LineGridModel({ QStringLiteral("Selected"), QStringLiteral("Name"), QStringLiteral("Description"),
                        QStringLiteral("Case\nDescription"), QStringLiteral("Par\nValue"), QStringLiteral("On-Order"),
                        QStringLiteral("On-Hand"), QStringLiteral("Minimum\nOrder"), QStringLiteral("Order\nQuantity"),
                        QStringLiteral("Cost"), QStringLiteral("Extended\nCost"), QStringLiteral("Receive\nUnit"),
                        QStringLiteral("Package\nDescription"), QStringLiteral("Package\nSize"),
                        QStringLiteral("Number"), QStringLiteral("Product\nCode"), QStringLiteral("Usable\nQuantity"),
                        QStringLiteral("Vendor\nCode"), QStringLiteral("Location"), QStringLiteral("Bin") },
        parent)
    , m_table(table)
{
}

// Each row comes in as a copy so that select can be forced on and append can set the copy's id.
// The starting total is every row's extended cost, since every row starts selected.
void ShoppingListModel::load(const QList<ShoppingRow> &rows)
{
    Money total;
    m_vendorNames.clear();
    for (ShoppingRow row : rows) {
        row.select = true;
        m_table.append(row);
        if (!m_vendorNames.contains(row.name))
            m_vendorNames.append(row.name);
        total += row.extendedCost;
    }
    // m_empty follows the rows passed in, not what the table held before.
    m_empty = rows.isEmpty();
    // Clearing the last choice lets the first vendor choice after a load take effect, even if it
    // names the vendor chosen before.
    m_lastChosen.clear();
    reload();
    setTotal(total);
}

void ShoppingListModel::reload()
{
    // A full reset, because a new sort or filter can change both which rows are shown and their
    // order.
    beginResetModel();
    m_rows = m_table.rows(m_sort, m_filter);
    endResetModel();
}

void ShoppingListModel::setTotal(Money total)
{
    m_total = total;
    emit totalChanged(m_total);
}

bool ShoppingListModel::isGreyed(int column) const
{
    switch (column) {
    case NameColumn:
    case DescriptionColumn:
    case CaseDescriptionColumn:
    case ParValueColumn:
    case OnOrderColumn:
    case OnHandColumn:
    case MinimumOrderColumn:
    case ExtendedCostColumn:
        return true;
    default:
        return false;
    }
}

bool ShoppingListModel::isEditable(int, int column) const
{
    return column == SelectedColumn || column == OrderQuantityColumn || column == CostColumn;
}

Qt::ItemFlag ShoppingListModel::editFlag(int column) const
{
    return column == SelectedColumn ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
}

QVariant ShoppingListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the loaded list answer nothing rather than indexing out of range.
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const ShoppingRow &r = m_rows[index.row()];
    const int column = index.column();
    if (role == GreyedRole)
        return isGreyed(column);
    if (role == Qt::CheckStateRole)
        return column == SelectedColumn ? QVariant(r.select ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::TextAlignmentRole) {
        switch (column) {
        case NameColumn:
        case DescriptionColumn:
        case CaseDescriptionColumn:
        case ReceiveUnitColumn:
        case PackageDescriptionColumn:
        case ProductCodeColumn:
        case VendorCodeColumn:
        case LocationColumn:
            // Text columns give no alignment, so the view's default applies.
            return {};
        case SelectedColumn:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // The editor gets raw numbers for the two typed columns; every other column has no edit value.
    if (role == Qt::EditRole) {
        if (column == OrderQuantityColumn)
            return r.orderQuantity;
        if (column == CostColumn)
            return r.cost.toDouble();
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case NameColumn:
        return r.name;
    case DescriptionColumn:
        return r.description;
    case CaseDescriptionColumn:
        return r.caseDescription;
    case ParValueColumn:
        return typed::formatNumber(r.parValue, 2);
    case OnOrderColumn:
        return typed::formatNumber(r.onOrder, 2);
    case OnHandColumn:
        return typed::formatNumber(r.onHand, 2);
    case MinimumOrderColumn:
        return typed::formatNumber(r.minimumOrder, 2);
    case OrderQuantityColumn:
        // The order quantity shows five decimals, as many as setData keeps through Round5; the
        // levels show two.
        return typed::formatNumber(r.orderQuantity, 5);
    case CostColumn:
        return typed::formatMoney(r.cost);
    case ExtendedCostColumn:
        return typed::formatMoney(r.extendedCost);
    case ReceiveUnitColumn:
        return r.receiveUnit;
    case PackageDescriptionColumn:
        return r.packageDescription;
    case PackageSizeColumn:
        return typed::formatNumber(r.packageSize, 5);
    case NumberColumn:
        return QString::number(r.number);
    case ProductCodeColumn:
        return r.productCode;
    case UsableQuantityColumn:
        return typed::formatNumber(r.usableQuantity, 5);
    case VendorCodeColumn:
        return r.vendorCode;
    case LocationColumn:
        return r.location;
    case BinColumn:
        return QString::number(r.bin);
    default:
        return {};
    }
}

void ShoppingListModel::post(int row)
{
    m_table.post(m_rows[row]);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void ShoppingListModel::setRowSelected(int row, bool select)
{
    // Calls that change nothing return here, so a row's extended cost is never added to or taken
    // from the total twice.
    if (row < 0 || row >= int(m_rows.size()) || m_rows[row].select == select)
        return;
    ShoppingRow &r = m_rows[row];
    r.select = select;
    post(row);
    // For example, with a total of 100.00, deselecting a row whose extended cost is 25.00 leaves
    // 75.00.
    setTotal(select ? m_total + r.extendedCost : m_total - r.extendedCost);
}

bool ShoppingListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return false;
    const int row = index.row();
    // The check box arrives as CheckStateRole, so it is handled before the EditRole test below.
    if (index.column() == SelectedColumn && role == Qt::CheckStateRole) {
        setRowSelected(row, value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    ShoppingRow &r = m_rows[row];
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that is not a number, or whose Round5 value is below zero, is refused and the row stays
    // as it was.
    if (!ok || Round5(number) < 0)
        return false;
    if (index.column() == OrderQuantityColumn)
        r.orderQuantity = Round5(number);
    else if (index.column() == CostColumn && Money::fits(number))
        r.cost = Money::fromDouble(number);
    else
        return false;
    // After either edit the extended cost is recomputed as cost times quantity. The total moves
    // only for a selected row: at a cost of 4.00, raising the quantity from 2 to 3 takes the
    // extended cost from 8.00 to 12.00 and adds 4.00.
    const Money before = r.extendedCost;
    r.extendedCost = r.cost.multipliedBy(r.orderQuantity);
    post(row);
    if (r.select)
        setTotal(m_total - before + r.extendedCost);
    return true;
}

void ShoppingListModel::setAll(bool select)
{
    // The sum below reads the table without the vendor filter, so rows hidden by the filter count
    // toward the total.
    m_table.setAllSelected(select);
    reload();
    Money total;
    if (select)
        for (const ShoppingRow &r : m_table.rows(m_sort))
            total += r.extendedCost;
    setTotal(total);
}

void ShoppingListModel::chooseSelection(const QString &entry)
{
    if (entry == allEntry() || entry == noneEntry()) {
        setAll(entry == allEntry());
        // Clearing the last choice lets the same vendor name be chosen again after "All" or
        // "None".
        m_lastChosen.clear();
        return;
    }
    if (entry == m_lastChosen)
        return;
    m_lastChosen = entry;
    // Every row of the table, shown or filtered out, takes its vendor's side.
    Money total = m_total;
    // Rows are read from the table without the filter. Only rows whose selection changes are
    // posted, and each one moves the total by its extended cost.
    for (ShoppingRow r : m_table.rows(m_sort)) {
        const bool select = r.name == entry;
        if (r.select == select)
            continue;
        total = select ? total + r.extendedCost : total - r.extendedCost;
        r.select = select;
        m_table.post(r);
    }
    // Reload after the posts, so m_rows shows the new selection.
    reload();
    setTotal(total);
}

void ShoppingListModel::setVendorFilter(const std::optional<QString> &vendorName)
{
    m_filter = vendorName;
    reload();
}

void ShoppingListModel::setSort(ShoppingListTable::Sort sort)
{
    m_sort = sort;
    // A sort change clears every selection in the table, which is why the total drops to zero.
    m_table.setAllSelected(false);
    reload();
    setTotal(Money());
}

QList<ShoppingRow> ShoppingListModel::rowsForOrders() const
{
    // The filter, the current sort and the selection are all ignored here; every row is returned,
    // selected or not.
    return m_table.rows(ShoppingListTable::Sort::ByVendorAndDescription);
}
