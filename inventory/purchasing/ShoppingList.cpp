/*
 * Builds the purchasing shopping list and turns it into purchase orders. ShoppingListData reads
 * every active standard item with its on-hand stock and vendor name, plus the quantity already on
 * order, and shoppingListRow keeps the items at or below their reorder point with the whole cases
 * still needed. Those rows go into ShoppingListTable, an in-memory work table that the window
 * sorts, filters by vendor and edits. createPurchaseOrders then writes one order for each run of
 * same-vendor selected rows, all inside one transaction.
 */
#include "inventory/purchasing/ShoppingList.h"

#include "app/common/RixCommon.h"
#include "app/data/StockOnHand.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// The same table name is quoted into the constructor's and the destructor's DROP statements.
const QString WorkTable = QStringLiteral("ShoppingList");

// The column order here fixes the indexes readRow reads.
const QString RowColumns = QStringLiteral(
    R"("RecordID", "Name", "Description", "Case Description", "Par Value", "On-Order", "On-Hand", )"
    R"("Minimum Order", "Order Quantity", "Cost", "Extended Cost", "Receive Unit", "Package Description", )"
    R"("Package Size", "Number", "Product Code", "Usable Quantity", "Vendor Code", "Select", "Location", "Bin")");

// A sort choice: the caption shown to the user, the name sortNamed accepts, and the ORDER BY text
// rows uses.
struct SortIndex
{
    const char *caption;
    const char *indexName;
    const char *orderBy;
};

// The position in this array is the Sort value; each order ends on RecordID so equal keys keep a
// fixed order.
const SortIndex SortIndexes[] = {
    { "By Vendor and Description", "BY VENDOR AND DESCRIPTION", R"("Vendor Code", "Description", "RecordID")" },
    { "By Description", "BY DESCRIPTION", R"("Description", "RecordID")" },
    { "By Location", "BY LOCATION", R"("Location", "RecordID")" },
    { "By Bin", "BY BIN", R"("Bin", "RecordID")" },
};

// The index names match the indexName of SortIndexes, and Description is capped at the same size
// append truncates to.
db::TableLayout workTableLayout()
{
    using namespace db::layout;
    return { WorkTable,
        { string("Name", 30), string("Description", ShoppingListTable::DescriptionSize), string("Case Description", 10),
            floating("Par Value"), floating("On-Order"), floating("On-Hand"), floating("Minimum Order"),
            floating("Order Quantity"), currency("Cost"), currency("Extended Cost"), string("Receive Unit", 10),
            string("Package Description", 10), floating("Package Size"), floating("Number"), string("Product Code", 20),
            floating("Usable Quantity"), string("Vendor Code", 12), boolean("Select"), string("Location", 20),
            integer("Bin") },
        { index("BY VENDOR AND DESCRIPTION", { "Vendor Code", "Description" }),
            index("BY DESCRIPTION", { "Description" }), index("BY LOCATION", { "Location" }),
            index("BY BIN", { "Bin" }) } };
}

// The indexes follow RowColumns; changing one needs the other.
ShoppingRow readRow(const QSqlQuery &q)
{
    ShoppingRow row;
    row.id = q.value(0).toLongLong();
    row.name = q.value(1).toString();
    row.description = q.value(2).toString();
    row.caseDescription = q.value(3).toString();
    row.parValue = q.value(4).toDouble();
    row.onOrder = q.value(5).toDouble();
    row.onHand = q.value(6).toDouble();
    row.minimumOrder = q.value(7).toDouble();
    row.orderQuantity = q.value(8).toDouble();
    row.cost = Money::fromVariant(q.value(9));
    row.extendedCost = Money::fromVariant(q.value(10));
    row.receiveUnit = q.value(11).toString();
    row.packageDescription = q.value(12).toString();
    row.packageSize = q.value(13).toDouble();
    // Number is stored as a floating column, so it is read as a double and converted.
    row.number = qint64(q.value(14).toDouble());
    row.productCode = q.value(15).toString();
    row.usableQuantity = q.value(16).toDouble();
    row.vendorCode = q.value(17).toString();
    row.select = db::readBool(q.value(18));
    row.location = q.value(19).toString();
    row.bin = q.value(20).toInt();
    return row;
}

// The row's units, for the receive factor of its unit.
items::ItemUnits unitsOf(const ShoppingRow &row)
{
    items::ItemUnits units;
    units.caseDescription = row.caseDescription;
    units.packageDescription = row.packageDescription;
    units.packageSize = row.packageSize;
    units.usableQuantity = row.usableQuantity;
    return units;
}

} // namespace

std::optional<ShoppingRow> shoppingListRow(const ShoppingItem &item, double onOrderCases)
{
    // An item whose units are not sized cannot be converted to cases and is left off the list.
    if (!item.units.sized())
        return std::nullopt;
    // Stock, reorder point and par are all compared in cases.
    const double onHand = Round5(item.units.fromUnits(item.onHandUnits, items::UnitLevel::Case));
    const double reorderPoint
        = Round5(item.units.toCases(item.reorderPoint, item.reorderUnit, items::UnitOrder::UnitPackageCase));
    // Only items at or below their reorder point are listed.
    if (onHand > reorderPoint)
        return std::nullopt;
    const double par = Round5(item.units.toCases(item.parValue, item.parUnit, items::UnitOrder::UnitPackageCase));
    // Whole cases are needed. Example: par 10 with 3.4 on hand needs ceil(6.6) = 7; with 2 on
    // order the quantity is 5, and a minimum order of 6 raises it to 6.
    const double need = std::ceil(Round5(par - onHand));
    const double quantity = Round5(need - onOrderCases);
    // Items already covered by what is on order are left off.
    if (quantity <= 0)
        return std::nullopt;

    ShoppingRow row;
    row.name = item.vendorName;
    row.description = item.description.left(ShoppingListTable::DescriptionSize);
    row.caseDescription = item.units.caseDescription;
    row.minimumOrder = item.minimumOrder;
    row.receiveUnit = item.receiveUnit;
    row.packageDescription = item.units.packageDescription;
    row.packageSize = item.units.packageSize;
    row.number = item.number;
    row.productCode = item.productCode;
    row.usableQuantity = item.units.usableQuantity;
    row.vendorCode = item.vendorCode;
    row.location = item.location;
    row.bin = item.bin;
    row.orderQuantity = quantity <= item.minimumOrder ? item.minimumOrder : quantity;
    row.cost = item.caseCost;
    row.extendedCost = item.caseCost.multipliedBy(row.orderQuantity);
    row.onOrder = onOrderCases;
    row.select = true;
    // On hand is kept to cents for display, while the quantity above was worked out from the
    // five-decimal value.
    row.onHand = std::round(onHand * 100) / 100;
    row.parValue = par;
    return row;
}

// ---- the application database ----

ShoppingListData::ShoppingListData(db::Database database)
    : m_db(std::move(database))
{
}

QList<ShoppingItem> ShoppingListData::items() const
{
    // The stock and the vendor's name are each reduced to one row per item or code before they
    // are joined, so neither a layer nor a vendor code stored twice multiplies an item.
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            R"(SELECT i."Number", i."Vendor", v."Name", i."Product Code", i."Location", i."Bin", i."Description", )"
            R"(i."Par Value", i."Reorder Point", i."Reorder Unit", i."Case Cost", i."Case Description", )"
            R"(i."Package Description", i."Unit Description", i."Package Size", i."Usable Quantity", )"
            R"(i."Minimum Order", i."Par Unit", i."Receive Unit", r."Total" FROM "Inventory" i )"
            R"(LEFT OUTER JOIN (SELECT "Code", MIN("Name") AS "Name" FROM "Vendor" GROUP BY "Code") v )"
            R"(ON v."Code" = i."Vendor" )"
            R"(LEFT OUTER JOIN %1 r ON r."Inventory Number" = i."Number" )"
            R"(WHERE i."Type" = 'Standard' AND (i."Inactive" IS NULL OR i."Inactive" = ?) ORDER BY i."Number")")
            .arg(stock::onHandTotals()),
        { false });
    // A NULL total, from an item without any stock row, reads as zero on hand.
    QList<ShoppingItem> items;
    while (q.next()) {
        ShoppingItem item;
        item.number = q.value(0).toLongLong();
        item.vendorCode = q.value(1).toString();
        item.vendorName = q.value(2).toString();
        item.productCode = q.value(3).toString();
        item.location = q.value(4).toString();
        item.bin = q.value(5).toInt();
        item.description = q.value(6).toString();
        item.parValue = q.value(7).toDouble();
        item.reorderPoint = q.value(8).toDouble();
        item.reorderUnit = q.value(9).toString();
        item.caseCost = Money::fromVariant(q.value(10));
        // The item's units are read from column 11 onwards; the minimum order follows at 16.
        item.units = items::readItemUnits(q, 11);
        item.minimumOrder = q.value(16).toDouble();
        item.parUnit = q.value(17).toString();
        item.receiveUnit = q.value(18).toString();
        item.onHandUnits = Round5(q.value(19).toDouble());
        items.append(item);
    }
    return items;
}

QHash<qint64, double> ShoppingListData::onOrder() const
{
    // Only "Open" and "Backordered" lines count as on order.
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Inventory Number", SUM("Quantity Ordered") )"
                                           R"(FROM "PurchaseOrderItems" WHERE "Status" = ? OR "Status" = ? )"
                                           R"(GROUP BY "Inventory Number")"),
        { postatus::open(), postatus::backordered() });
    QHash<qint64, double> onOrder;
    while (q.next())
        onOrder.insert(q.value(0).toLongLong(), Round5(q.value(1).toDouble()));
    return onOrder;
}

QList<ShoppingRow> ShoppingListData::build() const
{
    // An item with nothing on order is absent from the map and reads as zero.
    const QHash<qint64, double> ordered = onOrder();
    QList<ShoppingRow> rows;
    for (const ShoppingItem &item : items())
        if (std::optional<ShoppingRow> row = shoppingListRow(item, ordered.value(item.number)))
            rows.append(*row);
    return rows;
}

QString negativeRowProblem(const QList<ShoppingRow> &rows)
{
    // Only selected rows are checked, and the first problem found is reported with the row's
    // description.
    for (const ShoppingRow &row : rows) {
        if (!row.select)
            continue;
        QString problem;
        if (Round5(row.orderQuantity) < 0)
            problem = pomessages::quantityNegative();
        else if (row.cost < Money())
            problem = pomessages::costNegative();
        if (!problem.isEmpty())
            return row.description + QStringLiteral(": ") + problem;
    }
    return {};
}

QList<qint64> ShoppingListData::createPurchaseOrders(
    const QList<ShoppingRow> &rows, const Options &options, const QDateTime &now) const
{
    // The check runs before the transaction opens, so a refused list writes nothing.
    if (const QString problem = negativeRowProblem(rows); !problem.isEmpty())
        throw PurchaseOrderRuleError(problem);
    db::Transaction transaction(m_db);
    const QVariant today = db::dateValue(now.date());
    QList<qint64> orders;
    qint64 order = 0;
    QString vendor;
    Money total;
    int position = 0;
    // An order's total is only known after its last row, so it is written when the next vendor
    // starts and once more after the loop.
    auto finishOrder = [&] {
        if (order != 0)
            m_db.exec(QStringLiteral(R"(UPDATE "PurchaseOrders" SET "Order Total" = ? WHERE "Number" = ?)"),
                { total.toVariant(), order });
    };
    for (const ShoppingRow &row : rows) {
        if (!row.select)
            continue;
        // A new order starts whenever the vendor code differs from the previous selected row's.
        // Rows must therefore come grouped by vendor, or one vendor gets several orders.
        if (order == 0 || row.vendorCode != vendor) {
            finishOrder();
            vendor = row.vendorCode;
            // The header starts dated today with no fee and a zero total; the total is filled in
            // by finishOrder.
            order = m_db.insert(QStringLiteral(R"(INSERT INTO "PurchaseOrders" ("Vendor", "Vendor Name", )"
                                               R"("Date Ordered", "Date Expected", "Date Received", "Fee Amount", )"
                                               R"("Order Total", "Status", "Date Modified") )"
                                               R"(VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?))"),
                { vendor, row.name, today, today, today, postatus::open(), db::dateTimeValue(now) },
                QStringLiteral("Number"));
            orders.append(order);
            total = Money();
            position = 1;
        }
        // Example: with a factor of 12, 2 cases at 24.00 become 24 received at 2.00 each. A zero
        // factor gives a zero received cost instead of a division.
        const double factor = receiveFactor(unitsOf(row), row.receiveUnit);
        const double quantityReceived = row.orderQuantity * factor;
        const double receivedCost = factor != 0 ? row.cost.toDouble() / factor : 0;
        m_db.exec(QStringLiteral(R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Product Code", )"
                                 R"("Quantity Ordered", "Order Cost", "Inventory Number", "Quantity Received", )"
                                 R"("Received Cost", "Status", "Change Cost", "Received", "Position", )"
                                 R"("Received Unit", "Date Received") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            { order, row.productCode, Round5(row.orderQuantity), row.cost.toVariant(), row.number,
                Round5(quantityReceived), receivedCost, postatus::open(), options.changeInventoryPrice,
                options.receivedDefault, position, row.receiveUnit, today });
        // The total adds each row's stored extended cost as it stands, without recomputing it.
        total += row.extendedCost;
        ++position;
    }
    finishOrder();
    transaction.commit();
    return orders;
}

// ---- the work table ----

QStringList ShoppingListTable::sortCaptions()
{
    // Captions come out in array order, which is also the order of the Sort values.
    QStringList captions;
    for (const SortIndex &index : SortIndexes)
        captions << QString::fromLatin1(index.caption);
    return captions;
}

std::optional<ShoppingListTable::Sort> ShoppingListTable::sortNamed(const QString &caption)
{
    // The name is matched case-insensitively against the index name, not against the caption.
    for (int i = 0; i < int(std::size(SortIndexes)); ++i)
        if (caption.compare(QString::fromLatin1(SortIndexes[i].indexName), Qt::CaseInsensitive) == 0)
            return Sort(i);
    return std::nullopt;
}

ShoppingListTable::ShoppingListTable()
    : m_db(db::Database::openMemory())
{
    // Any table left from before is dropped so the list starts empty.
    if (m_db.tableExists(WorkTable))
        m_db.exec(QStringLiteral("DROP TABLE %1").arg(db::quoteIdent(WorkTable)));
    db::createTable(m_db, workTableLayout());
}

ShoppingListTable::~ShoppingListTable()
{
    // A destructor must not throw, so a failed drop is swallowed.
    try {
        m_db.exec(QStringLiteral("DROP TABLE %1").arg(db::quoteIdent(WorkTable)));
    } catch (const db::DbError &) {
        // The in-memory database goes with the program anyway.
    }
}

void ShoppingListTable::append(ShoppingRow &row)
{
    // The new RecordID is written back into the row, so later post calls can find it.
    row.id = m_db.insert(
        QStringLiteral(R"(INSERT INTO "ShoppingList" ("Name", "Description", "Case Description", "Par Value", )"
                       R"("On-Order", "On-Hand", "Minimum Order", "Order Quantity", "Cost", "Extended Cost", )"
                       R"("Receive Unit", "Package Description", "Package Size", "Number", "Product Code", )"
                       R"("Usable Quantity", "Vendor Code", "Select", "Location", "Bin") )"
                       R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        { row.name, row.description.left(DescriptionSize), row.caseDescription, row.parValue, row.onOrder, row.onHand,
            row.minimumOrder, row.orderQuantity, row.cost.toVariant(), row.extendedCost.toVariant(), row.receiveUnit,
            row.packageDescription, row.packageSize, double(row.number), row.productCode, row.usableQuantity,
            row.vendorCode, row.select, row.location, row.bin },
        QString::fromLatin1(db::RecordIdColumn));
}

void ShoppingListTable::post(const ShoppingRow &row)
{
    // Only the fields the window edits are written; the extended cost is stored as given, not
    // worked out here.
    m_db.exec(QStringLiteral(R"(UPDATE "ShoppingList" SET "Order Quantity" = ?, "Cost" = ?, "Extended Cost" = ?, )"
                             R"("Select" = ? WHERE "RecordID" = ?)"),
        { row.orderQuantity, row.cost.toVariant(), row.extendedCost.toVariant(), row.select, row.id });
}

void ShoppingListTable::setAllSelected(bool select)
{
    m_db.exec(QStringLiteral(R"(UPDATE "ShoppingList" SET "Select" = ?)"), { select });
}

QList<ShoppingRow> ShoppingListTable::rows(Sort sort, const std::optional<QString> &vendorName) const
{
    QString sql = QStringLiteral("SELECT %1 FROM \"ShoppingList\"").arg(RowColumns);
    QVariantList params;
    // The filter is on the vendor name, not the vendor code.
    if (vendorName) {
        sql += QStringLiteral(R"( WHERE "Name" = ?)");
        params << *vendorName;
    }
    // sort must be one of the Sort values, since it indexes SortIndexes directly.
    sql += QStringLiteral(" ORDER BY ") + QString::fromLatin1(SortIndexes[int(sort)].orderBy);
    QSqlQuery q = m_db.exec(sql, params);
    QList<ShoppingRow> rows;
    while (q.next())
        rows.append(readRow(q));
    return rows;
}
