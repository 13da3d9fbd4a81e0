/*
 * Computes the money side of receiving a purchase order and stores it: line values, fee shares
 * that add up exactly, the received total, and the unit conversions a receipt layer needs.
 * PurchaseOrderReceiver runs hold and receive inside one database transaction each. Both check the
 * header first, lock the order and write the edited lines through lockAndWriteLines, then rewrite
 * the header with the status read under the lock. receive then re-reads the stored lines, shares
 * the fee over them and locks their items. Each ticked, unfinished line whose item still exists
 * becomes a stock layer costing its value plus its fee share, and the closing run also books any
 * fee that earlier runs left out. The layers written are collected so that a check made after a
 * broken commit can look for them.
 */
#include "inventory/purchasing/PurchaseOrderReceiving.h"

#include "app/common/RixCommon.h"
#include "platform/db/Operation.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace {

QString blankDateMessage()
{
    return QStringLiteral("The Date Recieved cannot be left blank");
}

// What the order's header must hold before anything is stored: a received date and no fee
// below zero.
void checkHeader(const PurchaseOrder &order)
{
    if (!order.dateReceived.isValid())
        throw PurchaseOrderRuleError(blankDateMessage());
    if (order.feeAmount < Money())
        throw PurchaseOrderRuleError(pomessages::feesNegative());
}

} // namespace

// The product is taken in double precision and only then turned into money, so a zero or negative
// product gives zero rather than a negative value.
Money receivedValue(const PurchaseOrderLine &line)
{
    const double value = line.receivedCost * line.quantityReceived;
    return value > 0 ? Money::fromDouble(value) : Money();
}

// Works in whole Money units so the parts can be summed exactly. Example: 10 units over weights
// {1, 1, 1} gives exact shares of 3.33 each, so each part first gets 3 and 9 units are given; the
// one unit left goes to the first part, giving {4, 3, 3}.
QList<Money> shareByWeights(Money amount, const QList<double> &weights)
{
    QList<Money> parts(weights.size());
    // An empty weight list answers an empty list, and a zero amount answers one zero part per
    // weight.
    if (weights.isEmpty() || amount.isZero())
        return parts;
    double sum = 0;
    for (double weight : weights)
        sum += std::max(0.0, weight);
    // With no positive weight there is nothing to be proportional to. The list is not empty here,
    // so last() is valid.
    if (sum <= 0) {
        parts.last() = amount;
        return parts;
    }
    // A negative amount is shared as its absolute value and negated at the end, so rounding down
    // and the leftover units behave the same for fees and refunds.
    const bool negative = amount < Money();
    const std::int64_t units = negative ? -amount.units() : amount.units();
    std::int64_t given = 0;
    std::vector<std::pair<double, int>> remainders;
    for (int i = 0; i < weights.size(); ++i) {
        // Negative weights count as zero here, just as they do in the sum.
        const double exact = double(units) * std::max(0.0, weights[i]) / sum;
        const std::int64_t whole = std::int64_t(std::floor(exact));
        parts[i] = Money::fromUnits(whole);
        given += whole;
        remainders.push_back({ exact - double(whole), i });
    }
    // stable_sort keeps index order among equal remainders, which is what sends ties to the
    // earlier parts.
    std::stable_sort(
        remainders.begin(), remainders.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    // The floored parts fall short of the total by fewer units than there are parts, so one unit
    // each to the largest remainders always closes the gap exactly.
    for (std::size_t k = 0; given < units && k < remainders.size(); ++k, ++given)
        parts[remainders[k].second] += Money::fromUnits(1);
    if (negative)
        for (Money &part : parts)
            part = -part;
    return parts;
}

// A cancelled line keeps a zero weight, so the shares stay aligned index by index with the lines.
QList<Money> feeShares(const QList<PurchaseOrderLine> &lines, Money fee)
{
    QList<double> weights;
    bool anyValue = false;
    for (const PurchaseOrderLine &line : lines) {
        const double value = line.status == postatus::cancelled() ? 0 : receivedValue(line).toDouble();
        anyValue = anyValue || value > 0;
        weights.append(value);
    }
    // Without this check, shareByWeights would put the whole fee on the last line; here every line
    // gets zero instead.
    if (!anyValue)
        return QList<Money>(lines.size());
    return shareByWeights(fee, weights);
}

Money receivedOrderTotal(const QList<PurchaseOrderLine> &lines, Money fee)
{
    Money total;
    for (const PurchaseOrderLine &line : lines)
        if (line.received)
            total += RoundToCents(Money::fromDouble(line.receivedCost * line.quantityReceived));
    if (fee > Money())
        total += fee;
    return total;
}

ReceiptUnits receiptUnits(const PurchaseItem &item, const QString &receivedUnit, double quantityReceived)
{
    // A receive unit that matches none of the item's names is treated as single units, with the
    // item's factor for that level.
    const items::UnitLevel level
        = item.units.levelOf(receivedUnit, items::UnitOrder::CasePackageUnit).value_or(items::UnitLevel::Unit);
    return { item.units.toUnits(quantityReceived, level), item.units.perCase(level) };
}

// Members initialise in declaration order, so m_engine is built from clock before m_clock moves
// it.
PurchaseOrderReceiver::PurchaseOrderReceiver(const db::Database &db, stock::Clock clock)
    : m_data(db)
    , m_engine(db, clock)
    , m_clock(std::move(clock))
{
}

qint64 PurchaseOrderReceiver::rowsWritten() const
{
    return m_data.rowsWritten() + m_engine.rowsWritten();
}

// A closing run writes "Closed"; otherwise the status passed in is kept, and a blank status
// becomes "Open".
void PurchaseOrderReceiver::writeHeader(const PurchaseOrder &order, bool close)
{
    m_data.writeReceivingHeader(
        order, m_clock(), close ? postatus::closed() : (order.status.isEmpty() ? postatus::open() : order.status));
}

QString PurchaseOrderReceiver::lockAndWriteLines(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines)
{
    // The lock is taken before the lines are written, so a concurrent receiver waits here and then
    // sees the status this workstation's run left.
    const QString status = m_data.lockOrder(order.number);
    if (status == postatus::closed())
        throw PurchaseOrderRuleError(orderClosedMeanwhileMessage());
    m_data.writeLines(order.number, lines, {});
    return status;
}

void PurchaseOrderReceiver::hold(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines)
{
    // Refused before any transaction is opened, so a bad header writes nothing.
    checkHeader(order);
    db::Transaction transaction(m_data.database());
    PurchaseOrder stored = order;
    // The status read under the lock replaces the caller's, so a hold never reopens or changes an
    // order's status.
    stored.status = lockAndWriteLines(order, lines);
    writeHeader(stored, false);
    transaction.commit();
}

Money PurchaseOrderReceiver::bookedFees(qint64 order, const QList<PurchaseOrderLine> &lines)
{
    // Each layer already stored carries its line's value plus the fee share booked then. Example:
    // a layer cost of 105.00 on a line now worth 100.00 counts 5.00 as booked.
    const QHash<qint64, Money> layerCost = m_data.receivedLayerCosts(order);
    Money booked;
    for (const PurchaseOrderLine &line : lines) {
        const auto it = layerCost.constFind(line.number);
        if (line.status == postatus::received() && it != layerCost.constEnd())
            booked += it.value() - receivedValue(line);
    }
    return booked;
}

ReceiptRun PurchaseOrderReceiver::receive(const PurchaseOrder &order, const QList<PurchaseOrderLine> &edited)
{
    // The header is checked once, outside the retried work.
    checkHeader(order);
    std::vector<stock::WrittenLayer> written;
    return db::runCheckedOperation(
        m_data.database(),
        [&] {
            // Cleared on every try so that a retried run reports only the layers of its own try to
            // the check after commit.
            written.clear();
            return receiveLines(order, edited, written);
        },
        [&] { return stock::layersStored(m_data.database(), written); });
}

ReceiptRun PurchaseOrderReceiver::receiveLines(
    const PurchaseOrder &order, const QList<PurchaseOrderLine> &edited, std::vector<stock::WrittenLayer> &written)
{
    // The lines are written before they are re-read, so the edits of this window are part of what
    // is received.
    const QString status = lockAndWriteLines(order, edited);
    // The run works on what is stored now, in creation order.
    const QList<PurchaseOrderLine> lines = m_data.linesByNumber(order.number);
    // Shares are taken over every stored line, not only those received now, so a line's share does
    // not depend on how many runs the order takes.
    const QList<Money> shares = feeShares(lines, order.feeAmount);
    // The items are locked in one order by every writer of stock, so two workstations never
    // wait on each other in a circle, and before anything of them is read.
    QList<int> lineItems;
    for (const PurchaseOrderLine &line : lines)
        if (line.received && !line.isFinished())
            lineItems.append(int(line.item));
    m_engine.lockItems(lineItems);

    ReceiptRun run;
    // This stays true only if no line is left unticked.
    run.closed = true;
    QList<qint64> itemNumbers;
    for (const PurchaseOrderLine &line : lines)
        if (line.received && !line.isFinished())
            itemNumbers.append(line.item);
    const QHash<qint64, PurchaseItem> items = m_data.items(itemNumbers);
    QList<int> toReceive; // indexes into lines
    for (int i = 0; i < lines.size(); ++i) {
        const PurchaseOrderLine &line = lines[i];
        // One unticked line keeps the order open, even when nothing else remains to receive.
        if (!line.received) {
            run.closed = false;
            continue;
        }
        if (line.isFinished())
            continue;
        // A ticked line whose item is gone is reported back and stays unreceived.
        if (!items.contains(line.item)) {
            run.skipped.append(line);
            continue;
        }
        toReceive.append(i);
    }

    QHash<int, Money> runShares;
    for (int i : toReceive)
        runShares.insert(i, shares[i]);
    if (run.closed && !toReceive.isEmpty()) {
        // The last run books whatever part of the fee the earlier runs did not: a fee or a value
        // changed between runs still reaches the layers whole.
        Money booked = bookedFees(order.number, lines);
        for (int i : toReceive)
            booked += runShares[i];
        // Example: a fee of 8.00 put 4.00 on line A in an earlier run, and the fee is now 10.00
        // over two lines of equal value. B's share is 5.00, so the booked amount is 4.00 + 5.00 =
        // 9.00; the rest, 1.00, goes to B, and the layers carry 10.00 in all.
        const Money rest = order.feeAmount - booked;
        if (!rest.isZero()) {
            QList<double> weights;
            for (int i : toReceive)
                weights.append(receivedValue(lines[i]).toDouble());
            // The rest is spread by the values of this run's lines. When all of them are zero, it
            // falls to the last one.
            const QList<Money> extra = shareByWeights(rest, weights);
            for (int k = 0; k < toReceive.size(); ++k) {
                const int i = toReceive[k];
                // A layer never costs less than nothing.
                runShares[i] = std::max(runShares[i] + extra[k], -receivedValue(lines[i]));
            }
        }
    }

    // The lines become "Received", the case costs follow the lines that ask for it (the last
    // such line of an item wins), and the layers go to the stock engine in one batch, each
    // followed by the attaching of its item's pending reductions, in the lines' order.
    const QDateTime now = m_clock();
    QList<PurchaseOrderLine> received;
    QMap<qint64, Money> caseCosts;
    std::vector<stock::NewLayer> layers;
    for (int i : toReceive) {
        PurchaseOrderLine line = lines[i];
        const PurchaseItem &item = items[line.item];
        line.status = postatus::received();
        // A line without its own date takes the order's received date.
        if (!line.dateReceived.isValid())
            line.dateReceived = order.dateReceived;
        received.append(line);

        const ReceiptUnits units = receiptUnits(item, line.receivedUnit, line.quantityReceived);
        // The line's cost per receive unit is scaled to one case. Later lines of the same item
        // overwrite the map entry.
        if (line.changeCost)
            caseCosts.insert(line.item, Money::fromDouble(line.receivedCost * units.caseFactor));
        stock::NewLayer layer;
        layer.item = int(line.item);
        layer.productCode = line.productCode;
        layer.purchaseOrderLine = line.number;
        // The cost is the line's value plus its fee share, with the share adjusted on the closing
        // run.
        layer.cost = receivedValue(line) + runShares[i];
        layer.received = Round5(units.baseQuantity);
        layer.vendor = order.vendor;
        layer.dateReceived = line.dateReceived;
        layer.allocation = stock::LayerOrder::ByInventoryAndDay;
        layers.push_back(layer);
    }
    m_data.markReceived(received, now);
    m_data.setCaseCosts(caseCosts);
    // The numbers returned are read as parallel to layers, index by index, when they are paired
    // with their items.
    const std::vector<qint64> numbers = m_engine.receive(layers);
    for (std::size_t i = 0; i < layers.size(); ++i)
        written.push_back({ layers[i].item, numbers[i] });
    run.receivedLines = int(received.size());

    PurchaseOrder stored = order;
    // The header keeps the status found under the lock unless this run closes the order.
    stored.status = status;
    writeHeader(stored, run.closed);
    return run;
}
