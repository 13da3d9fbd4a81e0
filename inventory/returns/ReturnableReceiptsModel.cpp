/*
 * Shows a list of returnable receipts as a flat, read-only table with four columns. setReceipts
 * replaces the whole list inside a model reset, and data formats each cell from that list when a
 * view asks for it. Remaining and cost sit right-aligned; any other role or column answers an
 * empty value.
 */
#include "inventory/returns/ReturnableReceiptsModel.h"

#include "app/common/InternationalFormats.h"
#include "app/common/TypedValues.h"

#include <QLocale>

namespace returns {

ReturnableReceiptsModel::ReturnableReceiptsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ReturnableReceiptsModel::setReceipts(const QList<ReturnableReceipt> &receipts)
{
    // The reset brackets the swap so that attached views drop every index and selection they held
    // into the old list before its rows change.
    beginResetModel();
    m_receipts = receipts;
    endResetModel();
}

int ReturnableReceiptsModel::rowCount(const QModelIndex &parent) const
{
    // Only the root has rows: a valid parent is a cell, and in a flat table cells have no
    // children.
    return parent.isValid() ? 0 : int(m_receipts.size());
}

int ReturnableReceiptsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReturnableReceiptsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_receipts.size())
        return {};
    const ReturnableReceipt &receipt = m_receipts[index.row()];
    // Alignment is answered before the display check because it is a role of its own.
    if (role == Qt::TextAlignmentRole && (index.column() == RemainingColumn || index.column() == CostColumn))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case RemainingColumn:
        return typed::formatNumber(receipt.shownRemaining(), 2);
    case ReceiptUnitColumn:
        return receipt.receiptUnit;
    case CostColumn:
        return typed::formatMoney(receipt.cost);
    case DateColumn:
        return DisplayShortDate(receipt.date);
    default:
        return {};
    }
}

QVariant ReturnableReceiptsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles { QStringLiteral("Remaining"), QStringLiteral("Receipt Unit"),
        QStringLiteral("Cost"), QStringLiteral("Date") };
    // value() answers an empty string for a section past the four titles, so a header request out
    // of range cannot index beyond the list.
    return titles.value(section);
}

} // namespace returns
