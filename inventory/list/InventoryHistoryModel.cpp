/*
 * Presents an InventoryHistory as a flat table for the details grid. setHistory swaps the whole
 * history inside a model reset, and the row and column counts come from its rows and field list.
 * Each cell's text is chosen by the name of its column's field, not by the column's position.
 * data() sends the display role through text(), so the grid and any direct caller of text() see
 * the same strings.
 */
#include "inventory/list/InventoryHistoryModel.h"

#include "app/list/ListQueryModel.h"
#include "platform/db/SqlValues.h"

namespace {

// A cost as the details show costs: two decimals.
QString costText(Money cost)
{
    return InventoryCaseCostText(cost);
}

} // namespace

InventoryHistoryModel::InventoryHistoryModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void InventoryHistoryModel::setHistory(InventoryHistory history)
{
    // The reset makes attached views drop their indexes and re-read both counts, because the row
    // and column counts can both change at once.
    beginResetModel();
    m_history = std::move(history);
    endResetModel();
}

int InventoryHistoryModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has children, so the table has no tree below it.
    return parent.isValid() ? 0 : int(m_history.rows.size());
}

int InventoryHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_history.fields.size());
}

QString InventoryHistoryModel::text(int row, const QString &field) const
{
    if (row < 0 || row >= m_history.rows.size())
        return {};
    const InventoryHistoryRow &r = m_history.rows[row];
    // Cells are matched by field title, so a column works wherever it sits in the list. A field
    // name not listed here shows blank.
    if (field == QLatin1String("Quantity"))
        return InventoryNumberText(r.quantity);
    if (field == QLatin1String("Purchase Unit") || field == QLatin1String("Unit Description"))
        return r.unit;
    if (field == QLatin1String("Type"))
        return r.type;
    // Sales rows carry no cost, so their Cost cell stays blank instead of showing a zero.
    if (field == QLatin1String("Cost"))
        return r.cost ? costText(*r.cost) : QString();
    if (field == QLatin1String("Date"))
        return ListQueryModel::displayText(db::dateValue(r.date), ListFieldType::Date);
    return {};
}

QVariant InventoryHistoryModel::data(const QModelIndex &index, int role) const
{
    // A column past the end of the field list gets no data in any role.
    if (!index.isValid() || index.column() >= m_history.fields.size())
        return {};
    const QString &field = m_history.fields[index.column()];
    if (role == Qt::DisplayRole)
        return text(index.row(), field);
    if (role == Qt::TextAlignmentRole) {
        // Numbers align right and dates are centred; every other column keeps the view's default
        // alignment.
        if (field == QLatin1String("Quantity") || field == QLatin1String("Cost"))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (field == QLatin1String("Date"))
            return int(Qt::AlignCenter);
    }
    return {};
}

QVariant InventoryHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal display header is given, and its text is the field name itself.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_history.fields.size())
        return m_history.fields[section];
    return {};
}
