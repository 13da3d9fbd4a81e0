/*
 * The table model behind a batch window's item grid: listed items are rows and the window's column
 * specs are columns. Staged entries are kept by item number apart from the items, so either can be
 * reloaded without the other. A number-to-row map lets one staged change repaint just its row.
 * data() derives each cell from the item and its staged row. On-hand totals come from
 * onHandFigures, and with marking on, a row whose entry exceeds stock is painted red. Only the
 * Entry and Cost columns are editable.
 */
#include "inventory/batches/BatchItemsModel.h"

#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"
#include "inventory/count/OnHandFigures.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

namespace batches {

BatchItemsModel::BatchItemsModel(QList<BatchColumnSpec> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
}

// Resets the model and rebuilds the number-to-row map; a number listed twice maps to its last row.
void BatchItemsModel::setItems(const QList<BatchItem> &items)
{
    beginResetModel();
    m_items = items;
    m_rowOfItem.clear();
    for (int row = 0; row < m_items.size(); ++row)
        m_rowOfItem.insert(m_items[row].number, row);
    endResetModel();
}

// Every cell may change, so the whole table is announced, except when there are no rows and the
// index range would be invalid.
void BatchItemsModel::setStagedRows(const QMap<int, StagedRow> &rows)
{
    m_staged = rows;
    if (!m_items.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Staged rows are keyed by item, so a later row for the same item replaces the earlier one.
void BatchItemsModel::setStagedRow(const StagedRow &row)
{
    m_staged.insert(row.item, row);
    rowChanged(row.item);
}

void BatchItemsModel::clearStagedRow(int item)
{
    m_staged.remove(item);
    rowChanged(item);
}

// An item not in the list (row -1) emits nothing, so staging an item the filter hides repaints
// nothing.
void BatchItemsModel::rowChanged(int item)
{
    const int row = rowOfItem(item);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void BatchItemsModel::setShowFigures(bool show)
{
    m_showFigures = show;
    if (!m_items.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int BatchItemsModel::rowOfItem(int item) const
{
    return m_rowOfItem.value(item, -1);
}

const StagedRow *BatchItemsModel::stagedRow(int item) const
{
    const auto it = m_staged.constFind(item);
    return it == m_staged.constEnd() ? nullptr : &it.value();
}

QString BatchItemsModel::entry(int item) const
{
    const StagedRow *row = stagedRow(item);
    return row ? row->countString : QString();
}

// Rows without a staged entry never exceed. Both sides are rounded by Round5 before comparing, so
// with 10 on hand an entry of 10 stays plain and 10.5 turns red.
bool BatchItemsModel::exceedsStock(int row) const
{
    if (row < 0 || row >= m_items.size())
        return false;
    const StagedRow *staged = stagedRow(m_items[row].number);
    return staged && Round5(m_items[row].onHand) < Round5(staged->count);
}

// Answers the position of a column kind among the specs, or -1 when the window does not show it.
int BatchItemsModel::columnOf(BatchColumn column) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].column == column)
            return i;
    return -1;
}

int BatchItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int BatchItemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant BatchItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size() || index.column() >= m_columns.size())
        return {};
    const BatchItem &item = m_items[index.row()];
    const BatchColumn kind = m_columns[index.column()].column;
    // Red for an exceeding row takes precedence over the description column's button shade. Other
    // cells keep the view's default background.
    if (role == Qt::BackgroundRole) {
        if (m_markExceeding && exceedsStock(index.row()))
            return QBrush(Qt::red);
        if (kind == BatchColumn::Description)
            return QBrush(QGuiApplication::palette().color(QPalette::Button));
        return {};
    }
    // The number columns are right-aligned; every other column uses the view's default alignment.
    if (role == Qt::TextAlignmentRole) {
        switch (kind) {
        case BatchColumn::CaseTotal:
        case BatchColumn::PackageTotal:
        case BatchColumn::UnitTotal:
        case BatchColumn::CaseCost:
        case BatchColumn::PackageSize:
        case BatchColumn::UsableQuantity:
        case BatchColumn::Cost:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    // Display and edit roles give the same text, so an editor opens on what the cell shows.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const StagedRow *staged = stagedRow(item.number);
    switch (kind) {
    case BatchColumn::Description:
        return item.description;
    // Each total column computes onHandFigures for the row and takes one field of it, passing
    // m_showFigures as set by setShowFigures.
    case BatchColumn::CaseTotal:
        return count::onHandFigures(item.stocked, item.onHand, item.units, m_showFigures).caseTotal;
    case BatchColumn::PackageTotal:
        return count::onHandFigures(item.stocked, item.onHand, item.units, m_showFigures).packageTotal;
    case BatchColumn::UnitTotal:
        return count::onHandFigures(item.stocked, item.onHand, item.units, m_showFigures).unitTotal;
    case BatchColumn::CountUnit:
        return item.countUnit;
    case BatchColumn::ReceiveUnit:
        return item.receiveUnit;
    case BatchColumn::ProductCode:
        return item.productCode;
    case BatchColumn::CaseCost:
        return typed::formatMoney(item.caseCost);
    case BatchColumn::PackageSize:
        return typed::formatNumber(item.units.packageSize, 5);
    case BatchColumn::UsableQuantity:
        return typed::formatNumber(item.units.usableQuantity, 5);
    // Entry shows the text as typed, not the units it amounts to. Without a staged row, the Entry
    // and Cost cells are empty.
    case BatchColumn::Entry:
        return staged ? staged->countString : QString();
    case BatchColumn::Cost:
        return staged ? typed::formatMoney(staged->cost) : QString();
    }
    return {};
}

QVariant BatchItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return {};
    return m_columns[section].title;
}

Qt::ItemFlags BatchItemsModel::flags(const QModelIndex &index) const
{
    // Starts from the base flags and adds editing only for the Entry and Cost columns.
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() < m_columns.size()
        && (m_columns[index.column()].column == BatchColumn::Entry
            || m_columns[index.column()].column == BatchColumn::Cost))
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace batches
