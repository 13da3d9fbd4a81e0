/*
 * Supports manual stock receipts: it looks up an inventory item and its units, checks the typed
 * quantity, measurement and cost, converts the quantity to units, and stores the receipt as one
 * stock layer. Callers validate the text with ValidateReceipt, convert with ReceiptUnits, then
 * call SaveReceipt, which checks the amounts again before storing.
 */
#include "inventory/receipts/ManualReceipt.h"

#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"
#include "inventory/items/ItemUnits.h"
#include "inventory/receipts/ReceiptLayers.h"
#include "inventory/stock/StoredLayers.h"
#include "platform/db/Operation.h"

#include <QSqlQuery>

namespace receipts {

std::optional<ReceiptItem> FindReceiptItem(const db::Database &db, int number)
{
    QSqlQuery query = db.exec(
        QStringLiteral(R"(SELECT "Description", "Product Code", "Case Description", "Package Description", )"
                       R"("Unit Description", "Package Size", "Usable Quantity" FROM "Inventory" WHERE "Number" = ?)"),
        { number });
    // No item with that number gives nullopt.
    if (!query.next())
        return std::nullopt;
    ReceiptItem item;
    item.number = number;
    item.description = query.value(0).toString();
    item.productCode = query.value(1).toString();
    // The columns from index 2 on are read as the item's units.
    item.units = items::readItemUnits(query, 2);
    return item;
}

QString ValidateReceipt(const ReceiptInput &input)
{
    // Each check overwrites problem, so when several fail the last one wins: a blank quantity and
    // a blank cost give "Cost can not be blank."
    QString problem;
    if (input.quantity.trimmed().isEmpty())
        problem = QStringLiteral("Quantity can not be blank.");
    else if (!typed::parseNumber(input.quantity))
        problem = QStringLiteral("Quantity must be a number.");
    if (input.measurement.isEmpty())
        problem = QStringLiteral("Please choose a measurement.");
    if (input.cost.trimmed().isEmpty())
        problem = QStringLiteral("Cost can not be blank.");
    else if (!typed::parseMoney(input.cost))
        problem = QStringLiteral("Cost must be a number.");
    return problem;
}

QString ReceiptAmountProblem(double units, Money cost)
{
    // Units that Round5 brings to zero or below are refused; a cost of zero passes, and only a
    // negative cost is refused.
    if (Round5(units) <= 0)
        return QStringLiteral("Total Purchased must be greater than zero.");
    if (cost < Money())
        return QStringLiteral("Cost can not be negative.");
    return {};
}

double ReceiptUnits(const items::ItemUnits &item, const QString &measurement, double quantity)
{
    return item.toUnits(quantity, measurement, items::UnitOrder::CasePackageUnit);
}

qint64 SaveReceipt(const db::Database &db, const ReceiptItem &item, double units, Money cost, const QDate &dateReceived,
    stock::Clock clock)
{
    // Repeats the amount rules, so direct callers cannot store a zero or negative receipt.
    if (const QString problem = ReceiptAmountProblem(units, cost); !problem.isEmpty())
        throw ReceiptRuleError(problem);
    stock::StockEngine engine(db, std::move(clock));
    const stock::NewLayer layer = receiptLayer(item.number, item.productCode, cost, units, dateReceived);
    // The layer's number tells whether a receipt whose COMMIT lost its answer was saved.
    qint64 number = 0;
    // The check lambda captures number by reference, so it looks for the layer number the work
    // lambda set.
    return db::runCheckedOperation(
        db,
        [&] {
            number = engine.receive({ layer }).front();
            return number;
        },
        [&] {
            return stock::layersStored(db, { { layer.item, number } });
        });
}

} // namespace receipts
