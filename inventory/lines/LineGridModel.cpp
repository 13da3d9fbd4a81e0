/*
 * Implements the behaviour the line grids share. Row count comes from the subclass's lineCount,
 * and column count and headers come from the titles given at construction. Cell flags join a fixed
 * enabled and selectable base with the subclass's isEditable and editFlag rules. lineEdited and
 * rowsChangedFrom send dataChanged over whole rows so the view repaints them.
 */
#include "inventory/lines/LineGridModel.h"

LineGridModel::LineGridModel(QStringList titles, QObject *parent)
    : QAbstractTableModel(parent)
    , m_titles(std::move(titles))
    , m_now([] { return QDateTime::currentDateTime(); })
{
}

int LineGridModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat, so any valid parent has no child rows.
    return parent.isValid() ? 0 : lineCount();
}

int LineGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant LineGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // A section outside the titles gets an empty header rather than an out-of-range read.
    return section >= 0 && section < m_titles.size() ? m_titles.at(section) : QVariant();
}

Qt::ItemFlags LineGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isEditable(index.row(), index.column()))
        result |= editFlag(index.column());
    return result;
}

Qt::ItemFlag LineGridModel::editFlag(int) const
{
    return Qt::ItemIsEditable;
}

void LineGridModel::lineEdited(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    // linesChanged follows the repaint, so listeners see data that the view already shows.
    emit linesChanged();
}

void LineGridModel::rowsChangedFrom(int row)
{
    // With 5 lines and row 2, rows 2 to 4 are repainted across every column.
    if (row >= 0 && row < lineCount())
        emit dataChanged(index(row, 0), index(lineCount() - 1, columnCount() - 1));
}
