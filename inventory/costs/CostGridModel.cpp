/*
 * Presents the cost grid's items as a flat four-column table. Rows are replaced as a whole by
 * setItems, and a single cost is changed in place by setCaseCost once the window has stored it.
 * The product code, vendor description and case description are read-only; only the cost column is
 * editable. The cost is shown as formatted money for both display and editing, so an editor opens
 * on the same text the cell shows.
 */
#include "inventory/costs/CostGridModel.h"

#include "app/common/TypedValues.h"

namespace costs {

CostGridModel::CostGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void CostGridModel::setItems(const QList<CostItem> &items)
{
    // The reset tells views to drop their current index, so callers reselect a row afterwards.
    beginResetModel();
    m_items = items;
    endResetModel();
}

int CostGridModel::rowOfItem(int item) const
{
    // A linear scan that returns the first row with that item number, or -1 when the item is not
    // listed.
    for (int row = 0; row < m_items.size(); ++row)
        if (m_items[row].number == item)
            return row;
    return -1;
}

void CostGridModel::setCaseCost(int row, Money cost)
{
    // An out-of-range row is ignored, so a stale row number can neither crash nor emit a signal.
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row].caseCost = cost;
    // Only the cost cell is announced as changed, and the other columns stay as they were.
    emit dataChanged(index(row, CaseCostColumn), index(row, CaseCostColumn));
}

int CostGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a child level, which a flat table does not have.
    return parent.isValid() ? 0 : int(m_items.size());
}

int CostGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CostGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const CostItem &item = m_items[index.row()];
    // Alignment is given for the cost column only. Other columns and roles fall through to the
    // text checks.
    if (role == Qt::TextAlignmentRole && index.column() == CaseCostColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ProductCodeColumn:
        return item.productCode;
    case VendorDescriptionColumn:
        return item.vendorDescription;
    case CaseDescriptionColumn:
        return item.caseDescription;
    case CaseCostColumn:
        // Edit returns this formatted text too. The delegate compares the typed text against it to
        // tell whether anything changed.
        return typed::formatMoney(item.caseCost);
    default:
        return {};
    }
}

QVariant CostGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles { QStringLiteral("Vendor Product Code"), QStringLiteral("Vendor Description"),
        QStringLiteral("Unit"), QStringLiteral("Cost") };
    // value() returns an empty string for a section outside the four titles.
    return titles.value(section);
}

Qt::ItemFlags CostGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.column() == CaseCostColumn)
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace costs
