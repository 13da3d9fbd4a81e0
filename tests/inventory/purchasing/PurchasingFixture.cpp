/*
 * Writes purchasing rows (items, vendors, orders and order lines) straight into a test database
 * with plain SQL, reads back what the tests check, and builds that helper into the data and window
 * fixtures. PurchasingRows keeps its own db::Database handle. Every date it writes comes from
 * today(), so orders look placed three days earlier at 9:00 and are expected on today(). Both
 * SetUp methods return early when testsupport::setUpStopped() reports a stop, which leaves rows
 * (and stock) null.
 */
#include "tests/inventory/purchasing/PurchasingFixture.h"

#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/purchasing/ui/PurchasingContextOf.h"
#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"

#include <QSqlQuery>

namespace potest {

PurchasingRows::PurchasingRows(db::Database db)
    : m_db(std::move(db))
{
}

// The 21 values must stay in the order of the column list. "Vendor Description" is the description
// cut to 25 characters, "Count Unit" repeats caseName, and every item lands in "Dry Store", bin 1.
// The value insert gives for "Number" is returned, and tests pass it on as the item of lines and
// to caseCost.
qint64 PurchasingRows::addItem(const ItemSpec &spec)
{
    return m_db.insert(
        QStringLiteral(
            R"(INSERT INTO "Inventory" ("Description", "Vendor", "Product Code", "Vendor Description", )"
            R"("Minimum Order", "Case Cost", "Case Description", "Package Size", "Package Description", )"
            R"("Unit Description", "Usable Quantity", "Reorder Point", "Reorder Unit", "Par Value", "Par Unit", )"
            R"("Receive Unit", "Count Unit", "Type", "Inactive", "Location", "Bin") )"
            R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        { spec.description, spec.vendor, spec.productCode, spec.description.left(25), spec.minimumOrder,
            spec.caseCost.toVariant(), spec.caseName, spec.packageSize, spec.packageName, spec.unitName,
            spec.usableQuantity, spec.reorderPoint, spec.reorderUnit, spec.parValue, spec.parUnit, spec.receiveUnit,
            spec.caseName, spec.type, spec.inactive, QStringLiteral("Dry Store"), 1 },
        QStringLiteral("Number"));
}

void PurchasingRows::addVendor(const QString &code, const QString &name)
{
    m_db.exec(QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Name") VALUES (?, ?))"), { code, name });
}

// "Vendor Name" gets the vendor code rather than a name from "Vendor". "Order Total" is a literal
// 0 whatever lines follow, so the nine columns take only eight placeholders.
qint64 PurchasingRows::addOrder(const OrderSpec &spec)
{
    return m_db.insert(
        QStringLiteral(R"(INSERT INTO "PurchaseOrders" ("Vendor", "Vendor Name", "Date Ordered", "Date Expected", )"
                       R"("Date Received", "Fee Amount", "Order Total", "Status", "Date Modified") )"
                       R"(VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?))"),
        { spec.vendor, spec.vendor, db::dateValue(today().addDays(-3)), db::dateValue(today()),
            db::dateValue(spec.dateReceived), spec.fee.toVariant(), spec.status,
            db::dateTimeValue(QDateTime(today().addDays(-3), QTime(9, 0))) },
        QStringLiteral("Number"));
}

qint64 PurchasingRows::addLine(qint64 order, const LineSpec &spec)
{
    // A position above zero is kept; otherwise the line goes after the rows already on the order.
    // The count is of rows, not of their highest position: after lines placed at 5 and 9, the next
    // default line gets 3.
    const int position = spec.position > 0
        ? spec.position
        : m_db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "PurchaseOrderItems" WHERE "Purchase Order Number" = ?)"),
                  { order })
                .toInt()
            + 1;
    // "Date Received" is always today(), and "Date Modified" is the same 9:00 stamp the orders
    // get.
    return m_db.insert(
        QStringLiteral(R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", )"
                       R"("Product Code", "Quantity Ordered", "Order Cost", "Quantity Received", "Date Received", )"
                       R"("Status", "Received", "Received Unit", "Received Cost", "Change Cost", "Position", )"
                       R"("Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        { order, spec.item, spec.productCode, spec.ordered, spec.cost.toVariant(), spec.quantityReceived,
            db::dateValue(today()), spec.status, spec.received, spec.receivedUnit, spec.receivedCost, spec.changeCost,
            position, db::dateTimeValue(QDateTime(today().addDays(-3), QTime(9, 0))) },
        QStringLiteral("Number"));
}

QString PurchasingRows::orderStatus(qint64 order) const
{
    return m_db.scalar(QStringLiteral(R"(SELECT "Status" FROM "PurchaseOrders" WHERE "Number" = ?)"), { order })
        .toString();
}

QString PurchasingRows::lineStatuses(qint64 order) const
{
    // Lines come back sorted by their "Number", so an Open line followed by a Received one gives
    // "Open,Received"; an order with no lines gives an empty string.
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Status" FROM "PurchaseOrderItems" )"
                                           R"(WHERE "Purchase Order Number" = ? ORDER BY "Number")"),
        { order });
    QStringList statuses;
    while (q.next())
        statuses << q.value(0).toString();
    return statuses.join(QLatin1Char(','));
}

Money PurchasingRows::caseCost(qint64 item) const
{
    return Money::fromVariant(
        m_db.scalar(QStringLiteral(R"(SELECT "Case Cost" FROM "Inventory" WHERE "Number" = ?)"), { item }));
}

qint64 PurchasingRows::count(const QString &table, const QString &where, const QVariantList &params) const
{
    // Only the table name is quoted. The where text is pasted in as written, so it must use ?
    // placeholders matched one for one by params; an empty where counts the whole table.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdent(table));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return m_db.scalar(sql, params).toLongLong();
}

void PurchasingDataTest::SetUp()
{
    EngineTest::SetUp();
    if (testsupport::setUpStopped())
        return;
    // The stock fixture and rows share the test's database, so rows written through one are seen
    // by the other.
    stock = std::make_unique<stocktest::StockFixture>(db);
    rows = std::make_unique<PurchasingRows>(db);
}

void PurchasingWindowTest::SetUp()
{
    InventoryListTest::SetUp();
    if (testsupport::setUpStopped())
        return;
    rows = std::make_unique<PurchasingRows>(db);
    allowedOperations = { 1001, 1003 };
}

PurchasingContext PurchasingWindowTest::purchasingContext()
{
    return purchasingContextOf(context());
}

void PurchasingWindowTest::setOption(const QString &name, bool value)
{
    // The option goes through the application services rather than through SQL on rows.
    ApplicationServices().SetProgramOptionBoolean(name, value);
}

} // namespace potest
