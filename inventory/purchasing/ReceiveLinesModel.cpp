/*
 * Table model for the receiving window's lines, holding the order's lines, the item details they
 * show and the fee in memory. Every change to the fee or to a line recomputes the whole list of
 * fee shares through feeShares, the same function receiving uses, so the Fees column matches what
 * the layers will book. Edits reach the lines through setData, toggle, setDateOfOpenLines,
 * backOrder and changeReceiveUnit. Each edit stamps the line's modified time and signals
 * linesChanged so totals can be redrawn. View mode and finished lines block every edit.
 */
#include "inventory/purchasing/ReceiveLinesModel.h"

#include "app/common/InternationalFormats.h"
#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"
#include "inventory/purchasing/PurchaseOrderReceiving.h"

#include <cmath>

namespace {

// "$0.##": at most two decimals.
QString costText(double cost)
{
    // Grouping separators are left out, and the sign is written before the dollar sign by
    // formatting the absolute value.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString digits = typed::formatNumber(std::abs(cost), 2, locale);
    return (cost < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

} // namespace

// The captions must stay in the order of the Column enum, since the column number indexes them.
ReceiveLinesModel::ReceiveLinesModel(QObject *parent)
    : PurchaseLinesModel({ QStringLiteral("Ordered"), QStringLiteral("Inventory Description"),
                             QStringLiteral("Order\nUnit Cost"), QStringLiteral("Order\nTotal"),
                             QStringLiteral("Status"), QStringLiteral("Received Unit"), QStringLiteral("Received"),
                             QStringLiteral("Qty"), QStringLiteral("Received\nCost"), QStringLiteral("Extended\nCost"),
                             QStringLiteral("Fees"), QStringLiteral("Date\nReceived"), QStringLiteral("Update\nCost") },
        parent)
{
}

void ReceiveLinesModel::setItems(QHash<qint64, PurchaseItem> items)
{
    // A full reset is used because item details change the text of every row.
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void ReceiveLinesModel::setViewMode(bool viewMode)
{
    // View mode changes what every cell allows, so every cell is reset.
    beginResetModel();
    m_viewMode = viewMode;
    endResetModel();
}

void ReceiveLinesModel::setLines(const QList<PurchaseOrderLine> &lines)
{
    beginResetModel();
    m_lines = lines;
    // The shares are recomputed before the reset ends, so the first repaint reads shares that
    // match the new lines.
    recalculate();
    endResetModel();
    emit linesChanged();
}

void ReceiveLinesModel::setFee(Money fee)
{
    m_fee = fee;
    recalculate();
    // With no lines, index(-1, …) would be invalid, so no change is signalled. Only the Fees
    // column depends on the fee.
    if (!m_lines.isEmpty())
        emit dataChanged(index(0, FeesColumn), index(lineCount() - 1, FeesColumn));
    emit linesChanged();
}

Money ReceiveLinesModel::receivedTotal() const
{
    return receivedOrderTotal(m_lines, m_fee);
}

void ReceiveLinesModel::recalculate()
{
    // m_shares is index-aligned with m_lines; feeShare answers zero Money for a row past its end.
    m_shares = feeShares(m_lines, m_fee);
}

bool ReceiveLinesModel::isEditable(int row, int column) const
{
    // Out-of-range rows are refused here, so setData and toggle can index m_lines after this
    // check.
    if (m_viewMode || row < 0 || row >= lineCount() || isFinished(row))
        return false;
    switch (column) {
    case ReceivedColumn:
    case QuantityReceivedColumn:
    case ReceivedCostColumn:
    case DateReceivedColumn:
    case ChangeCostColumn:
        return true;
    default:
        return false;
    }
}

bool ReceiveLinesModel::isGreyed(int row, int column) const
{
    // Extended Cost and Fees are derived from other columns and are greyed on every row.
    return isFinished(row) || column == ExtendedCostColumn || column == FeesColumn;
}

Qt::ItemFlag ReceiveLinesModel::editFlag(int column) const
{
    return column == ReceivedColumn || column == ChangeCostColumn ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
}

QVariant ReceiveLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= lineCount())
        return {};
    const PurchaseOrderLine &line = m_lines[index.row()];
    const PurchaseItem *lineItem = item(line.item);
    const int column = index.column();
    if (role == GreyedRole)
        return isGreyed(index.row(), column);
    if (role == Qt::CheckStateRole) {
        // A checkbox state is answered only for the two tick columns; every other column answers
        // an empty value for this role.
        if (column == ReceivedColumn)
            return line.received ? Qt::Checked : Qt::Unchecked;
        if (column == ChangeCostColumn)
            return line.changeCost ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        switch (column) {
        case OrderCostColumn:
        case OrderTotalColumn:
        case QuantityReceivedColumn:
        case ReceivedCostColumn:
        case ExtendedCostColumn:
        case FeesColumn:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case ReceivedColumn:
        case ChangeCostColumn:
        case DateReceivedColumn:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }
    if (role == Qt::EditRole) {
        switch (column) {
        case QuantityReceivedColumn:
            // The edit role gives raw numbers and dates, so editors start from unformatted values.
            return line.quantityReceived;
        case ReceivedCostColumn:
            return line.receivedCost;
        case DateReceivedColumn:
            return line.dateReceived;
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case OrderedColumn:
        if (line.quantityOrdered <= 0)
            return QString();
        // The ordered quantity is shown rounded to whole units, followed by the item's case name.
        return QString::number(std::round(line.quantityOrdered), 'f', 0) + QLatin1Char(' ')
            + (lineItem ? lineItem->units.caseDescription : QString());
    case DescriptionColumn:
        return lineItem ? lineItem->vendorDescription : QString();
    case OrderCostColumn:
        return typed::formatMoney(line.orderCost);
    case OrderTotalColumn:
        return line.quantityOrdered > 0 ? typed::formatMoney(lineExtendedCost(line)) : QString();
    case StatusColumn:
        return line.status;
    case ReceivedUnitColumn:
        return line.receivedUnit;
    case QuantityReceivedColumn:
        return typed::formatNumber(line.quantityReceived, 5);
    case ReceivedCostColumn:
        return costText(line.receivedCost);
    case ExtendedCostColumn:
        // Blank unless the cost is above zero, although receivedValue itself already gives zero
        // for negatives.
        return line.receivedCost > 0 ? typed::formatMoney(receivedValue(line)) : QString();
    case FeesColumn: {
        // Shown to the cent; the layer takes the share exact to the ten-thousandth.
        const Money share = RoundToCents(feeShare(index.row()));
        return share.isZero() ? QString() : typed::formatMoney(share);
    }
    case DateReceivedColumn:
        return line.dateReceived.isValid() ? FormatDateTimeText(ShortDateFormat, QDateTime(line.dateReceived, QTime()))
                                           : QString();
    default:
        return {};
    }
}

void ReceiveLinesModel::lineEdited(int row)
{
    // One line's value moves every line's fee share, so the whole Fees column is refreshed along
    // with the edited row.
    recalculate();
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit dataChanged(index(0, FeesColumn), index(lineCount() - 1, FeesColumn));
    emit linesChanged();
}

bool ReceiveLinesModel::toggle(int row, int column)
{
    if (!isEditable(row, column))
        return false;
    PurchaseOrderLine &line = m_lines[row];
    if (column == ReceivedColumn)
        line.received = !line.received;
    else if (column == ChangeCostColumn)
        line.changeCost = !line.changeCost;
    else
        return false;
    // The modified time is stamped only when the tick actually changes.
    line.dateModified = now();
    lineEdited(row);
    return true;
}

bool ReceiveLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !isEditable(index.row(), index.column()))
        return false;
    const int row = index.row();
    PurchaseOrderLine &line = m_lines[row];
    if (role == Qt::CheckStateRole) {
        if (index.column() != ReceivedColumn && index.column() != ChangeCostColumn)
            return false;
        bool &flag = index.column() == ReceivedColumn ? line.received : line.changeCost;
        // Any check state other than Qt::Checked, partial included, clears the flag.
        flag = value.toInt() == Qt::Checked;
    } else if (role == Qt::EditRole) {
        bool ok = false;
        switch (index.column()) {
        case QuantityReceivedColumn: {
            // The quantity is rounded to five decimals before the sign test, so a tiny negative
            // rounding to zero is accepted as zero.
            const double quantity = Round5(value.toDouble(&ok));
            if (!ok || quantity < 0)
                return false;
            line.quantityReceived = quantity;
            break;
        }
        case ReceivedCostColumn: {
            const double cost = value.toDouble(&ok);
            if (!ok || cost < 0)
                return false;
            line.receivedCost = cost;
            break;
        }
        case DateReceivedColumn:
            // A value that is not a date gives an invalid QDate, which clears the date. Receiving
            // then uses the order's date for that line.
            line.dateReceived = value.toDate();
            break;
        default:
            return false;
        }
    } else {
        return false;
    }
    line.dateModified = now();
    lineEdited(row);
    return true;
}

void ReceiveLinesModel::setDateOfOpenLines(const QDate &date)
{
    if (m_viewMode)
        return;
    // Every line not yet "Received" takes the date, "Cancelled" lines included.
    for (PurchaseOrderLine &line : m_lines)
        if (line.status != postatus::received()) {
            line.dateReceived = date;
            line.dateModified = now();
        }
    rowsChangedFrom(0);
    emit linesChanged();
}

ReceiveLinesModel::BackOrderResult ReceiveLinesModel::backOrder(int row, bool changeCost)
{
    if (m_viewMode)
        return BackOrderResult::NoChange;
    if (row < 0 || row >= lineCount() || m_lines[row].status != postatus::open())
        return BackOrderResult::NotOpen;
    const PurchaseOrderLine source = m_lines[row];
    const PurchaseItem *sourceItem = item(source.item);
    if (!sourceItem)
        return BackOrderResult::NoChange;
    if (source.receivedUnit != sourceItem->units.caseDescription)
        return BackOrderResult::DifferentUnit;
    // Example: 10 cases ordered, 6 received and a minimum order of 2 leave a rest of 4, above the
    // minimum, so a new line is added for 4.
    const double rest = Round5(source.quantityOrdered - source.quantityReceived);
    // A rest at or under the item's minimum order is not split off.
    if (rest == 0 || rest <= sourceItem->minimumOrder)
        return BackOrderResult::NothingToBackOrder;
    PurchaseOrderLine line;
    line.order = source.order;
    line.item = source.item;
    line.productCode = source.productCode;
    line.status = postatus::backordered();
    // The new line keeps the source line's cost per ordered unit.
    line.orderCost = lineExtendedCost(source).dividedBy(source.quantityOrdered);
    line.receivedCost = line.orderCost.toDouble();
    line.receivedUnit = source.receivedUnit;
    line.received = false;
    line.quantityOrdered = rest;
    // The new line's received quantity starts at the full rest and is unticked, so a later receipt
    // only needs ticking.
    line.quantityReceived = rest;
    // The position sorts the new line right after its source, while in the model it is appended as
    // the last row.
    line.position = source.position + 1;
    line.dateReceived = source.dateReceived;
    line.changeCost = changeCost;
    line.dateModified = now();
    const int added = lineCount();
    beginInsertRows({}, added, added);
    m_lines.append(line);
    // The shares are recomputed inside the insertion so the new row's share exists when views read
    // it.
    recalculate();
    endInsertRows();
    rowsChangedFrom(0);
    emit linesChanged();
    return BackOrderResult::Added;
}

QString ReceiveLinesModel::backOrderMessage(BackOrderResult result)
{
    switch (result) {
    case BackOrderResult::NotOpen:
        return QStringLiteral("This Item has either already been received or is already backordered.");
    case BackOrderResult::DifferentUnit:
        return QStringLiteral("Items that are ordered and received in different units can not be directly "
                              "backordered, please edit the original order quantity on the purchase order and add a "
                              "new item for backordering.");
    case BackOrderResult::NothingToBackOrder:
        return QStringLiteral("Item can not be backordered, either it is fully received or does not meet the minimum "
                              "order requirements.");
    default:
        // Added and NoChange have no message.
        return QString();
    }
}

bool ReceiveLinesModel::changeReceiveUnit(int row, const QString &unit, double cost)
{
    if (m_viewMode || row < 0 || row >= lineCount() || isFinished(row) || unit.isEmpty() || cost < 0)
        return false;
    PurchaseOrderLine &line = m_lines[row];
    // A zero quantity is refused because the unit cost comes from dividing by it.
    if (line.quantityReceived == 0)
        return false;
    line.receivedUnit = unit;
    // Example: a total cost of 24.00 for 6 received gives 4 per receive unit, rounded to five
    // decimals.
    line.receivedCost = Round5(cost / line.quantityReceived);
    line.dateModified = now();
    lineEdited(row);
    return true;
}
