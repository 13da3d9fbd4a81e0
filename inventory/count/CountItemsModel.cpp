/*
 * Backs the count grid with two stores: the list of items and a hash of typed entries keyed by
 * item number. Because entries are keyed by number, replacing the item list keeps them, and they
 * show again on whichever rows still carry those numbers. Each setter changes one store and
 * announces only the cells it touches: the entry column for entries, the Case through Unit columns
 * for on-hand figures. The three figure texts are not stored; data() builds them on each request
 * from the item's stocked flag, on-hand units and unit descriptions, with the show-figures switch
 * applied.
 */
#include "inventory/count/CountItemsModel.h"

#include "inventory/count/OnHandFigures.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

namespace count {

CountItemsModel::CountItemsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void CountItemsModel::setItems(const QList<CountItem> &items)
{
    // A whole reset rather than row inserts: the new list need not match the old one row for row.
    beginResetModel();
    m_items = items;
    endResetModel();
}

void CountItemsModel::setEntries(const QHash<int, QString> &entries)
{
    m_entries = entries;
    // On an empty list index(0, ...) and index(-1, ...) would be invalid, hence the guard; the
    // entries are stored anyway and show once setItems lists items.
    if (!m_items.isEmpty())
        emit dataChanged(index(0, EntryColumn), index(rowCount() - 1, EntryColumn));
}

void CountItemsModel::setEntry(int item, const QString &text)
{
    // An empty text withdraws the entry, so entry() and the grid read empty for the item again.
    if (text.isEmpty())
        m_entries.remove(item);
    else
        m_entries.insert(item, text);
    // The entry is kept even when the item is not listed (row -1); it is only left unannounced.
    const int row = rowOfItem(item);
    if (row >= 0)
        emit dataChanged(index(row, EntryColumn), index(row, EntryColumn));
}

void CountItemsModel::setOnHand(int item, bool stocked, double onHand)
{
    const int row = rowOfItem(item);
    if (row < 0)
        return;
    // Only the numbers are stored; data() derives the texts from them, so announcing Case through
    // Unit repaints all three figures.
    m_items[row].stocked = stocked;
    m_items[row].onHand = onHand;
    emit dataChanged(index(row, CaseColumn), index(row, UnitColumn));
}

void CountItemsModel::setShowFigures(bool show)
{
    m_showFigures = show;
    if (!m_items.isEmpty())
        emit dataChanged(index(0, CaseColumn), index(rowCount() - 1, UnitColumn));
}

int CountItemsModel::rowOfItem(int item) const
{
    // A linear pass over the listed items; the first row carrying the number wins.
    for (int row = 0; row < m_items.size(); ++row)
        if (m_items[row].number == item)
            return row;
    return -1;
}

int CountItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int CountItemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CountItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const CountItem &item = m_items[index.row()];
    // The description column alone gets the palette's button colour as its background.
    if (role == Qt::BackgroundRole && index.column() == DescriptionColumn)
        return QBrush(QGuiApplication::palette().color(QPalette::Button));
    if (role == Qt::TextAlignmentRole && index.column() >= CaseColumn && index.column() <= UnitColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // The edit role answers the same value as the display role, so an editor opened on the entry
    // cell starts with the text already typed.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case DescriptionColumn:
        return item.description;
    case CaseColumn:
        // Each figure column calls onHandFigures afresh and keeps one of its three texts; with
        // figures hidden a stocked item's total is passed as 0, so 12 units read 0.00 in each
        // column.
        return onHandFigures(item.stocked, item.onHand, item.units, m_showFigures).caseTotal;
    case PackageColumn:
        return onHandFigures(item.stocked, item.onHand, item.units, m_showFigures).packageTotal;
    case UnitColumn:
        return onHandFigures(item.stocked, item.onHand, item.units, m_showFigures).unitTotal;
    case CountUnitColumn:
        return item.countUnit;
    case EntryColumn:
        // An item with no entry reads as an empty string, the hash's default value.
        return m_entries.value(item.number);
    default:
        return {};
    }
}

QVariant CountItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles { QStringLiteral("Description"), QStringLiteral("Case"), QStringLiteral("Package"),
        QStringLiteral("Unit"), QStringLiteral("Count Unit"), QStringLiteral("Enter Count") };
    // value() answers an empty string for a section outside the six titles.
    return titles.value(section);
}

Qt::ItemFlags CountItemsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Only the entry column is editable; the figures change through setOnHand.
    if (index.column() == EntryColumn)
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace count
