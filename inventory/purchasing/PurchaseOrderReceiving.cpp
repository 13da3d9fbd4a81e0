#include "inventory/purchasing/PurchaseOrderReceiving.h"

#include "app/common/RixCommon.h"
#include "platform/db/Operation.h"
#include "platform/db/SqlValues.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

const QString InsertLayer = QStringLiteral(
    R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Product Code", "Purchase Order Number", )"
    R"("Received Cost", "Received", "Remaining", "Vendor", "Date Received", "Date Modified", "Date Created") )"
    R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");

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

Money receivedValue(const PurchaseOrderLine &line)
{
    const double value = line.receivedCost * line.quantityReceived;
    return value > 0 ? Money::fromDouble(value) : Money();
}

QList<Money> shareByWeights(Money amount, const QList<double> &weights)
{
    QList<Money> parts(weights.size());
    if (weights.isEmpty() || amount.isZero())
        return parts;
    double sum = 0;
    for (double weight : weights)
        sum += std::max(0.0, weight);
    if (sum <= 0) {
        parts.last() = amount;
        return parts;
    }
    const bool negative = amount < Money();
    const std::int64_t units = negative ? -amount.units() : amount.units();
    std::int64_t given = 0;
    std::vector<std::pair<double, int>> remainders;
    for (int i = 0; i < weights.size(); ++i) {
        const double exact = double(units) * std::max(0.0, weights[i]) / sum;
        const std::int64_t whole = std::int64_t(std::floor(exact));
        parts[i] = Money::fromUnits(whole);
        given += whole;
        remainders.push_back({ exact - double(whole), i });
    }
    std::stable_sort(
        remainders.begin(), remainders.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (std::size_t k = 0; given < units && k < remainders.size(); ++k, ++given)
        parts[remainders[k].second] += Money::fromUnits(1);
    if (negative)
        for (Money &part : parts)
            part = -part;
    return parts;
}

QList<Money> feeShares(const QList<PurchaseOrderLine> &lines, Money fee)
{
    QList<double> weights;
    bool anyValue = false;
    for (const PurchaseOrderLine &line : lines) {
        const double value = line.status == postatus::cancelled() ? 0 : receivedValue(line).toDouble();
        anyValue = anyValue || value > 0;
        weights.append(value);
    }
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
    const items::UnitLevel level
        = item.units.levelOf(receivedUnit, items::UnitOrder::CasePackageUnit).value_or(items::UnitLevel::Unit);
    return { item.units.toUnits(quantityReceived, level), item.units.perCase(level) };
}

PurchaseOrderReceiver::PurchaseOrderReceiver(const db::Database &db, stock::Clock clock)
    : m_data(db)
    , m_engine(db, clock)
    , m_clock(std::move(clock))
{
}

qint64 PurchaseOrderReceiver::rowsWritten() const
{
    return m_data.statements().rowsWritten() + m_engine.rowsWritten();
}

void PurchaseOrderReceiver::writeHeader(const PurchaseOrder &order, bool close)
{
    m_data.statements().exec(QStringLiteral(R"(UPDATE "PurchaseOrders" SET "Date Received" = ?, "Fee Amount" = ?, )"
                                            R"("Date Modified" = ?, "Status" = ? WHERE "Number" = ?)"),
        { db::dateValue(order.dateReceived), order.feeAmount.toVariant(), db::dateTimeValue(m_clock()),
            close ? postatus::closed() : (order.status.isEmpty() ? postatus::open() : order.status), order.number });
}

QString PurchaseOrderReceiver::lockAndWriteLines(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines)
{
    const QString status = m_data.lockOrder(order.number);
    if (status == postatus::closed())
        throw PurchaseOrderRuleError(orderClosedMeanwhileMessage());
    m_data.writeLines(order.number, lines, {});
    return status;
}

void PurchaseOrderReceiver::hold(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines)
{
    checkHeader(order);
    db::Transaction transaction(m_data.database());
    PurchaseOrder stored = order;
    stored.status = lockAndWriteLines(order, lines);
    writeHeader(stored, false);
    transaction.commit();
}

Money PurchaseOrderReceiver::bookedFees(qint64 order, const QList<PurchaseOrderLine> &lines)
{
    QHash<qint64, Money> layerCost;
    QSqlQuery &q = m_data.statements().exec(
        QStringLiteral(R"(SELECT "Purchase Order Number", SUM("Received Cost") FROM "InventoryReceipts" )"
                       R"(WHERE "Purchase Order Number" IN (SELECT "Number" FROM "PurchaseOrderItems" )"
                       R"(WHERE "Purchase Order Number" = ? AND "Status" = 'Received') )"
                       R"(GROUP BY "Purchase Order Number")"),
        { order });
    while (q.next())
        layerCost.insert(q.value(0).toLongLong(), Money::fromVariant(q.value(1)));
    q.finish();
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
    checkHeader(order);
    return db::runOperation(m_data.database(), [&] { return receiveLines(order, edited); });
}

ReceiptRun PurchaseOrderReceiver::receiveLines(const PurchaseOrder &order, const QList<PurchaseOrderLine> &edited)
{
    const QString status = lockAndWriteLines(order, edited);
    // The run works on what is stored now, in creation order.
    const QList<PurchaseOrderLine> lines = m_data.linesByNumber(order.number);
    const QList<Money> shares = feeShares(lines, order.feeAmount);
    // The items are locked in one order by every writer of stock, so two workstations never
    // wait on each other in a circle, and before anything of them is read.
    QList<int> lineItems;
    for (const PurchaseOrderLine &line : lines)
        if (line.received && !line.isFinished())
            lineItems.append(int(line.item));
    m_engine.lockItems(lineItems);

    ReceiptRun run;
    run.closed = true;
    QHash<qint64, PurchaseItem> items;
    QList<int> toReceive; // indexes into lines
    for (int i = 0; i < lines.size(); ++i) {
        const PurchaseOrderLine &line = lines[i];
        if (!line.received) {
            run.closed = false;
            continue;
        }
        if (line.isFinished())
            continue;
        if (!items.contains(line.item)) {
            const std::optional<PurchaseItem> item = m_data.item(line.item);
            if (!item) {
                run.skipped.append(line);
                continue;
            }
            items.insert(line.item, *item);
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
        const Money rest = order.feeAmount - booked;
        if (!rest.isZero()) {
            QList<double> weights;
            for (int i : toReceive)
                weights.append(receivedValue(lines[i]).toDouble());
            const QList<Money> extra = shareByWeights(rest, weights);
            for (int k = 0; k < toReceive.size(); ++k) {
                const int i = toReceive[k];
                // A layer never costs less than nothing.
                runShares[i] = std::max(runShares[i] + extra[k], -receivedValue(lines[i]));
            }
        }
    }

    const QDateTime now = m_clock();
    db::StatementCache &sql = m_data.statements();
    for (int i : toReceive) {
        PurchaseOrderLine line = lines[i];
        const PurchaseItem &item = items[line.item];
        line.status = postatus::received();
        if (!line.dateReceived.isValid())
            line.dateReceived = order.dateReceived;
        line.dateModified = now;
        sql.exec(QStringLiteral(R"(UPDATE "PurchaseOrderItems" SET "Status" = ?, "Date Received" = ?, )"
                                R"("Date Modified" = ? WHERE "Number" = ?)"),
            { line.status, db::dateValue(line.dateReceived), db::dateTimeValue(now), line.number });

        const ReceiptUnits units = receiptUnits(item, line.receivedUnit, line.quantityReceived);
        if (line.changeCost)
            sql.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Case Cost" = ? WHERE "Number" = ?)"),
                { Money::fromDouble(line.receivedCost * units.caseFactor).toVariant(), line.item });
        const double quantity = Round5(units.baseQuantity);
        sql.exec(InsertLayer,
            { line.item, line.productCode, line.number, (receivedValue(line) + runShares[i]).toVariant(), quantity,
                quantity, order.vendor, db::dateValue(line.dateReceived), db::dateTimeValue(now),
                db::dateTimeValue(now) });
        m_engine.AllocatePendingReductions(int(line.item), stock::LayerOrder::ByInventoryAndDay);
        ++run.receivedLines;
    }

    PurchaseOrder stored = order;
    stored.status = status;
    writeHeader(stored, run.closed);
    return run;
}
