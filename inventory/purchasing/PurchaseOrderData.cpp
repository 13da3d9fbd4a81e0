/*
 * Reads and writes purchase orders, their lines and the inventory items they name through one SQL
 * helper, and turns rows into the plain values of PurchaseOrder.h by column position. Saving and
 * removing each run in their own transaction and first read the order's status with the database's
 * lock clause. An order closed on another workstation is therefore refused rather than
 * overwritten. The receiving writes (the header, the received marks and the case costs) open no
 * transaction of their own, so a caller that needs them to land together must hold one. Writes
 * that take many rows are split into chunks of Chunk rows.
 */
#include "inventory/purchasing/PurchaseOrderData.h"

#include "app/common/RixCommon.h"
#include "inventory/stock/StockOnHand.h"
#include "platform/db/SqlValues.h"

namespace {

// The positions in this list are the indexes readLine reads, 0 to 14. Adding, removing or
// reordering a column means changing readLine to match.
const QString LineColumns = QStringLiteral(
    R"("Number", "Purchase Order Number", "Inventory Number", "Product Code", "Quantity Ordered", "Order Cost", )"
    R"("Quantity Received", "Date Received", "Status", "Received", "Received Unit", "Received Cost", "Change Cost", )"
    R"("Position", "Date Modified")");

// readItem reads the units starting at index 7 and the par at 12, so readItemUnits consumes the
// five unit columns from Case Description to Usable Quantity.
const QString ItemColumns = QStringLiteral(
    R"("Number", "Description", "Vendor", "Product Code", "Vendor Description", "Minimum Order", "Case Cost", )"
    R"("Case Description", "Package Description", "Unit Description", "Package Size", "Usable Quantity", )"
    R"("Par Value", "Par Unit", "Receive Unit", "Type")");

// Fourteen placeholders, filled by lineValues in the same order. Number is left out and is given
// by the database.
const QString InsertLine = QStringLiteral(
    R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", "Product Code", )"
    R"("Quantity Ordered", "Order Cost", "Quantity Received", "Date Received", "Status", "Received", )"
    R"("Received Unit", "Received Cost", "Change Cost", "Position", "Date Modified") )"
    R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
// The same fourteen values come first, then Number for the WHERE, which writeLines appends after
// lineValues.
const QString UpdateLine = QStringLiteral(
    R"(UPDATE "PurchaseOrderItems" SET "Purchase Order Number" = ?, "Inventory Number" = ?, "Product Code" = ?, )"
    R"("Quantity Ordered" = ?, "Order Cost" = ?, "Quantity Received" = ?, "Date Received" = ?, "Status" = ?, )"
    R"("Received" = ?, "Received Unit" = ?, "Received Cost" = ?, "Change Cost" = ?, "Position" = ?, )"
    R"("Date Modified" = ? WHERE "Number" = ?)");

PurchaseOrderLine readLine(const db::CachedRows &q)
{
    PurchaseOrderLine line;
    line.number = q.value(0).toLongLong();
    line.order = q.value(1).toLongLong();
    line.item = q.value(2).toLongLong();
    line.productCode = q.value(3).toString();
    line.quantityOrdered = q.value(4).toDouble();
    line.orderCost = Money::fromVariant(q.value(5));
    line.quantityReceived = q.value(6).toDouble();
    line.dateReceived = db::readDate(q.value(7));
    line.status = q.value(8).toString();
    line.received = db::readBool(q.value(9));
    line.receivedUnit = q.value(10).toString();
    line.receivedCost = q.value(11).toDouble();
    line.changeCost = db::readBool(q.value(12));
    line.position = q.value(13).toInt();
    line.dateModified = db::readDateTime(q.value(14));
    return line;
}

// The order is passed in rather than taken from line.order, so the lines of an order that save has
// just inserted carry its new number. Quantities are stored after Round5.
QVariantList lineValues(qint64 order, const PurchaseOrderLine &line)
{
    return { order, line.item, line.productCode, Round5(line.quantityOrdered), line.orderCost.toVariant(),
        Round5(line.quantityReceived), db::dateValue(line.dateReceived), line.status, line.received, line.receivedUnit,
        line.receivedCost, line.changeCost, line.position, db::dateTimeValue(line.dateModified) };
}

// Rows changed per statement by the writes that take many rows at once: well below the
// parameter limits of both engines.
constexpr qsizetype Chunk = 300;

PurchaseItem readItem(const db::CachedRows &q)
{
    PurchaseItem item;
    item.number = q.value(0).toLongLong();
    item.description = q.value(1).toString();
    item.vendor = q.value(2).toString();
    item.productCode = q.value(3).toString();
    item.vendorDescription = q.value(4).toString();
    item.minimumOrder = q.value(5).toDouble();
    item.caseCost = Money::fromVariant(q.value(6));
    item.units = items::readItemUnits(q, 7);
    item.parValue = q.value(12).toDouble();
    item.parUnit = q.value(13).toString();
    item.receiveUnit = q.value(14).toString();
    item.type = q.value(15).toString();
    return item;
}

} // namespace

// save throws this when the locked status reads Closed.
QString orderClosedMeanwhileMessage()
{
    return QStringLiteral("This Purchase Order has been closed on another workstation and can not be changed.");
}

PurchaseOrderData::PurchaseOrderData(const db::Database &database)
    : m_sql(database)
{
}

std::optional<PurchaseOrder> PurchaseOrderData::find(qint64 number) const
{
    db::CachedRows &q
        = m_sql.exec(QStringLiteral(R"(SELECT "Number", "Vendor", "Vendor Name", "Date Ordered", "Date Expected", )"
                                    R"("Date Received", "Fee Amount", "Order Total", "Status", "Date Modified" )"
                                    R"(FROM "PurchaseOrders" WHERE "Number" = ?)"),
            { number });
    if (!q.next())
        return std::nullopt;
    PurchaseOrder order;
    order.number = q.value(0).toLongLong();
    order.vendor = q.value(1).toString();
    order.vendorName = q.value(2).toString();
    order.dateOrdered = db::readDate(q.value(3));
    order.dateExpected = db::readDate(q.value(4));
    order.dateReceived = db::readDate(q.value(5));
    order.feeAmount = Money::fromVariant(q.value(6));
    order.orderTotal = Money::fromVariant(q.value(7));
    order.status = q.value(8).toString();
    order.dateModified = db::readDateTime(q.value(9));
    q.finish();
    return order;
}

PurchaseOrderFacts PurchaseOrderData::facts(qint64 number) const
{
    // One row holds the status and two counts from subqueries. The order number is bound three
    // times, in placeholder order: for the outstanding count, the received count, then the outer
    // WHERE. Only "Received" counts as received here, not "Cancelled".
    db::CachedRows &q
        = m_sql.exec(QStringLiteral(R"(SELECT "Status", )"
                                    R"((SELECT COUNT(*) FROM "PurchaseOrderItems" WHERE "Purchase Order Number" = ? )"
                                    R"(AND ("Status" = ? OR "Status" = ?)), )"
                                    R"((SELECT COUNT(*) FROM "PurchaseOrderItems" WHERE "Purchase Order Number" = ? )"
                                    R"(AND "Status" = ?) )"
                                    R"(FROM "PurchaseOrders" WHERE "Number" = ?)"),
            { number, postatus::open(), postatus::backordered(), number, postatus::received(), number });
    PurchaseOrderFacts facts;
    // With no order row, found stays false and both line flags stay false.
    if (q.next()) {
        facts.found = true;
        facts.status = q.value(0).toString();
        facts.anyOutstandingLine = q.value(1).toLongLong() > 0;
        facts.anyReceivedLine = q.value(2).toLongLong() > 0;
    }
    q.finish();
    return facts;
}

QList<PurchaseOrderLine> PurchaseOrderData::readLines(qint64 order, const QString &orderBy) const
{
    db::CachedRows &q
        = m_sql.exec(QStringLiteral(R"(SELECT %1 FROM "PurchaseOrderItems" WHERE "Purchase Order Number" = ? )"
                                    R"(ORDER BY %2)")
                         .arg(LineColumns, orderBy),
            { order });
    QList<PurchaseOrderLine> lines;
    while (q.next())
        lines.append(readLine(q));
    q.finish();
    return lines;
}

QList<PurchaseOrderLine> PurchaseOrderData::lines(qint64 order) const
{
    // Lines without a position come first, and lines with equal positions go by Number.
    return readLines(order, QStringLiteral(R"("Position" ASC NULLS FIRST, "Number" ASC)"));
}

QList<PurchaseOrderLine> PurchaseOrderData::linesByNumber(qint64 order) const
{
    return readLines(order, QStringLiteral(R"("Number" ASC)"));
}

QHash<qint64, PurchaseItem> PurchaseOrderData::items() const
{
    // Every inventory item is read and keyed by Number, whatever its vendor.
    db::CachedRows &q = m_sql.exec(QStringLiteral(R"(SELECT %1 FROM "Inventory")").arg(ItemColumns));
    QHash<qint64, PurchaseItem> items;
    while (q.next()) {
        const PurchaseItem item = readItem(q);
        items.insert(item.number, item);
    }
    q.finish();
    return items;
}

std::optional<PurchaseItem> PurchaseOrderData::item(qint64 number) const
{
    db::CachedRows &q
        = m_sql.exec(QStringLiteral(R"(SELECT %1 FROM "Inventory" WHERE "Number" = ?)").arg(ItemColumns), { number });
    std::optional<PurchaseItem> item;
    if (q.next())
        item = readItem(q);
    q.finish();
    return item;
}

QHash<qint64, PurchaseItem> PurchaseOrderData::items(const QList<qint64> &numbers) const
{
    QHash<qint64, PurchaseItem> items;
    // Each query binds at most Chunk numbers, so 650 numbers run as 300, 300 and 50. An empty list
    // runs no query, and a number asked for twice yields one entry.
    for (qsizetype first = 0; first < numbers.size(); first += Chunk) {
        const QList<qint64> chunk = numbers.mid(first, Chunk);
        QVariantList params;
        for (const qint64 number : chunk)
            params << number;
        db::CachedRows &q = m_sql.exec(
            QStringLiteral(R"(SELECT %1 FROM "Inventory" WHERE "Number" IN (%2))")
                .arg(ItemColumns, QStringList(chunk.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            params);
        while (q.next()) {
            const PurchaseItem item = readItem(q);
            items.insert(item.number, item);
        }
        q.finish();
    }
    return items;
}

QList<PurchaseOrderData::VendorChoice> PurchaseOrderData::vendors() const
{
    // UPPER makes the name sort ignore case; vendors without a name come first, and equal names go
    // by code.
    db::CachedRows &q = m_sql.exec(QStringLiteral(
        R"(SELECT "Code", "Name" FROM "Vendor" ORDER BY UPPER("Name") ASC NULLS FIRST, "Code" ASC NULLS FIRST)"));
    QList<VendorChoice> vendors;
    while (q.next())
        vendors.append({ q.value(0).toString(), q.value(1).toString() });
    q.finish();
    return vendors;
}

double PurchaseOrderData::stockOnHand(qint64 item) const
{
    // stock::onHandOfItem supplies an expression with one placeholder, which is bound to the item.
    // With no row the stock is 0.
    db::CachedRows &q = m_sql.exec(QStringLiteral("SELECT %1").arg(stock::onHandOfItem()), { item });
    const double onHand = q.next() ? Round5(q.value(0).toDouble()) : 0;
    q.finish();
    return onHand;
}

void PurchaseOrderData::close(qint64 number) const
{
    // Sets the status without a lock or a transaction, whatever the status was before.
    m_sql.exec(QStringLiteral(R"(UPDATE "PurchaseOrders" SET "Status" = ? WHERE "Number" = ?)"),
        { postatus::closed(), number });
}

QString PurchaseOrderData::lockOrder(qint64 number) const
{
    db::CachedRows &q = m_sql.exec(
        QStringLiteral(R"(SELECT "Status" FROM "PurchaseOrders" WHERE "Number" = ?)") + database().forUpdate(),
        { number });
    if (!q.next()) {
        q.finish();
        throw PurchaseOrderRuleError(pomessages::notFound());
    }
    const QString status = q.value(0).toString();
    q.finish();
    return status;
}

PurchaseOrderData::RemoveResult PurchaseOrderData::remove(qint64 number) const
{
    // Each early return leaves without commit(). The checks run in the same order in which
    // routePurchaseOrder refuses a delete: missing, closed, then any received line. The lines are
    // deleted before the order they point to.
    db::Transaction transaction(database());
    QString status;
    try {
        status = lockOrder(number);
    } catch (const PurchaseOrderRuleError &) {
        return RemoveResult::NotFound;
    }
    if (status == postatus::closed())
        return RemoveResult::Closed;
    if (facts(number).anyReceivedLine)
        return RemoveResult::HasReceivedLine;
    m_sql.exec(QStringLiteral(R"(DELETE FROM "PurchaseOrderItems" WHERE "Purchase Order Number" = ?)"), { number });
    m_sql.exec(QStringLiteral(R"(DELETE FROM "PurchaseOrders" WHERE "Number" = ?)"), { number });
    transaction.commit();
    return RemoveResult::Removed;
}

void PurchaseOrderData::writeLines(
    qint64 order, const QList<PurchaseOrderLine> &lines, const QList<qint64> &removedLines) const
{
    // A negative quantity or cost throws before any line row is touched, and inside save the
    // transaction is then left without commit.
    if (const QString problem = negativeLineProblem(lines); !problem.isEmpty())
        throw PurchaseOrderRuleError(problem);
    // What the database holds now: a line another workstation finished stays as it is.
    QHash<qint64, QString> stored;
    {
        db::CachedRows &q = m_sql.exec(
            QStringLiteral(R"(SELECT "Number", "Status" FROM "PurchaseOrderItems" WHERE "Purchase Order Number" = ?)"),
            { order });
        while (q.next())
            stored.insert(q.value(0).toLongLong(), q.value(1).toString());
        q.finish();
    }
    for (qint64 removed : removedLines) {
        const auto it = stored.constFind(removed);
        // A removed line is deleted only if it is still stored and not "Received". A line already
        // deleted elsewhere is skipped, and a received one stays on the order.
        if (it != stored.constEnd() && it.value() != postatus::received())
            m_sql.exec(QStringLiteral(R"(DELETE FROM "PurchaseOrderItems" WHERE "Number" = ?)"), { removed });
    }
    for (const PurchaseOrderLine &line : lines) {
        // An unstored line without an item is a blank row and is never written.
        if (line.item == 0 && !line.isStored())
            continue;
        if (line.isStored()) {
            const auto it = stored.constFind(line.number);
            // A stored line that is no longer in the database was deleted elsewhere and is not
            // written back.
            if (it == stored.constEnd())
                continue;
            if (postatus::isFinished(it.value())) {
                // A finished line keeps everything but its place in the order.
                m_sql.exec(QStringLiteral(R"(UPDATE "PurchaseOrderItems" SET "Position" = ? WHERE "Number" = ?)"),
                    { line.position, line.number });
                continue;
            }
            QVariantList values = lineValues(order, line);
            values << line.number;
            m_sql.exec(UpdateLine, values);
        } else {
            // The new number that insert returns is not kept, so the caller's line stays unstored.
            m_sql.insert(InsertLine, lineValues(order, line), QStringLiteral("Number"));
        }
    }
}

Money PurchaseOrderData::storedTotal(qint64 order) const
{
    // The total is summed from the rows as stored, so lines kept finished or deleted elsewhere
    // count as the database has them. Each row becomes a partial line so that lineExtendedCost
    // applies its zero rule.
    db::CachedRows &q
        = m_sql.exec(QStringLiteral(R"(SELECT "Order Cost", "Quantity Ordered" FROM "PurchaseOrderItems" )"
                                    R"(WHERE "Purchase Order Number" = ?)"),
            { order });
    Money total;
    while (q.next()) {
        PurchaseOrderLine line;
        line.orderCost = Money::fromVariant(q.value(0));
        line.quantityOrdered = q.value(1).toDouble();
        total += lineExtendedCost(line);
    }
    q.finish();
    return total;
}

qint64 PurchaseOrderData::save(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines,
    const QList<qint64> &removedLines, const QDateTime &now) const
{
    db::Transaction transaction(database());
    qint64 number = order.number;
    // These header values are shared by the update and the insert. An empty status becomes Open,
    // and Date Modified takes now rather than order.dateModified.
    const QVariantList header { order.vendor, order.vendorName, db::dateValue(order.dateOrdered),
        db::dateValue(order.dateExpected), db::dateValue(order.dateReceived), order.feeAmount.toVariant(),
        order.status.isEmpty() ? postatus::open() : order.status, db::dateTimeValue(now) };
    if (order.isStored()) {
        // The status is read under lock before anything is written, so an order closed meanwhile
        // throws and nothing is committed.
        if (lockOrder(number) == postatus::closed())
            throw PurchaseOrderRuleError(orderClosedMeanwhileMessage());
        QVariantList values = header;
        values << number;
        m_sql.exec(QStringLiteral(R"(UPDATE "PurchaseOrders" SET "Vendor" = ?, "Vendor Name" = ?, )"
                                  R"("Date Ordered" = ?, "Date Expected" = ?, "Date Received" = ?, )"
                                  R"("Fee Amount" = ?, "Status" = ?, "Date Modified" = ? WHERE "Number" = ?)"),
            values);
    } else {
        // A new order starts with a total of 0, which is replaced once its lines are written.
        number = m_sql.insert(QStringLiteral(R"(INSERT INTO "PurchaseOrders" ("Vendor", "Vendor Name", )"
                                             R"("Date Ordered", "Date Expected", "Date Received", "Fee Amount", )"
                                             R"("Status", "Date Modified", "Order Total") )"
                                             R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0))"),
            header, QStringLiteral("Number"));
    }
    writeLines(number, lines, removedLines);
    // The total is written after the lines so that it reflects what writeLines left stored.
    m_sql.exec(QStringLiteral(R"(UPDATE "PurchaseOrders" SET "Order Total" = ? WHERE "Number" = ?)"),
        { storedTotal(number).toVariant(), number });
    transaction.commit();
    return number;
}

void PurchaseOrderData::writeReceivingHeader(
    const PurchaseOrder &order, const QDateTime &modified, const QString &status) const
{
    // Only the received date, the fee, the modified time and the status are written; the vendor
    // and the other dates stay as stored.
    m_sql.exec(QStringLiteral(R"(UPDATE "PurchaseOrders" SET "Date Received" = ?, "Fee Amount" = ?, )"
                              R"("Date Modified" = ?, "Status" = ? WHERE "Number" = ?)"),
        { db::dateValue(order.dateReceived), order.feeAmount.toVariant(), db::dateTimeValue(modified), status,
            order.number });
}

void PurchaseOrderData::markReceived(const QList<PurchaseOrderLine> &lines, const QDateTime &modified) const
{
    // The received dates join the lines by their numbers; the casts give PostgreSQL the columns'
    // types for the bound values (SQLite keeps a date as the text bound).
    const QString dateMark = database().isPostgres() ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
    // Each chunk binds the status and the modified time, then two values per line, so 300 lines
    // take 602 parameters. The VALUES rows have no column names, so the join uses the default
    // names column1 and column2 that PostgreSQL and SQLite give them.
    for (qsizetype first = 0; first < lines.size(); first += Chunk) {
        const QList<PurchaseOrderLine> chunk = lines.mid(first, Chunk);
        QStringList values;
        QVariantList params { postatus::received(), db::dateTimeValue(modified) };
        for (const PurchaseOrderLine &line : chunk) {
            values << QStringLiteral("(CAST(? AS BIGINT), %1)").arg(dateMark);
            params << line.number << db::dateValue(line.dateReceived);
        }
        m_sql.exec(
            QStringLiteral(R"(UPDATE "PurchaseOrderItems" SET "Status" = ?, "Date Received" = "Lines"."column2", )"
                           R"("Date Modified" = ? FROM (VALUES %1) AS "Lines" )"
                           R"(WHERE "PurchaseOrderItems"."Number" = "Lines"."column1")")
                .arg(values.join(QStringLiteral(", "))),
            params);
    }
}

void PurchaseOrderData::setCaseCosts(const QMap<qint64, Money> &caseCosts) const
{
    // The items go in the QMap's key order. Each one binds its number and its case cost, cast to
    // NUMERIC(19,4) so the VALUES column has a type.
    const QList<qint64> items = caseCosts.keys();
    for (qsizetype first = 0; first < items.size(); first += Chunk) {
        const QList<qint64> chunk = items.mid(first, Chunk);
        QStringList values;
        QVariantList params;
        for (const qint64 item : chunk) {
            values << QStringLiteral("(CAST(? AS BIGINT), CAST(? AS NUMERIC(19,4)))");
            params << item << caseCosts.value(item).toVariant();
        }
        m_sql.exec(
            QStringLiteral(R"(UPDATE "Inventory" SET "Case Cost" = "Costs"."column2" FROM (VALUES %1) AS "Costs" )"
                           R"(WHERE "Inventory"."Number" = "Costs"."column1")")
                .arg(values.join(QStringLiteral(", "))),
            params);
    }
}

QHash<qint64, Money> PurchaseOrderData::receivedLayerCosts(qint64 order) const
{
    QHash<qint64, Money> costs;
    // The receipts' "Purchase Order Number" is matched against the Numbers of this order's
    // received lines. Each key is therefore a line number, and each value the sum of its receipts'
    // received costs. A received line with no receipt is absent from the hash.
    db::CachedRows &q
        = m_sql.exec(QStringLiteral(R"(SELECT "Purchase Order Number", SUM("Received Cost") FROM "InventoryReceipts" )"
                                    R"(WHERE "Purchase Order Number" IN (SELECT "Number" FROM "PurchaseOrderItems" )"
                                    R"(WHERE "Purchase Order Number" = ? AND "Status" = 'Received') )"
                                    R"(GROUP BY "Purchase Order Number")"),
            { order });
    while (q.next())
        costs.insert(q.value(0).toLongLong(), Money::fromVariant(q.value(1)));
    q.finish();
    return costs;
}
