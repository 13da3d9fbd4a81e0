#include "inventory/sample/SampleReportData.h"

#include "platform/db/SqlValues.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace sample {

namespace {

double money(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

// The last day's transfers to the other kitchen, one staging row per item, as the multiple
// adjustment leaves a batch it has applied.
void writeTransferBatch(const db::Database &db)
{
    const QString comment = QStringLiteral("Sent to the Eastside kitchen");
    const QVariant day = db.scalar(
        QStringLiteral(R"(SELECT MAX("Business Day") FROM "InventoryReductions" WHERE "Type" = ? AND "Comment" = ?)"),
        { QStringLiteral("Transfer Out"), comment });
    if (!day.isValid() || day.isNull())
        return;
    QSqlQuery rows = db.exec(
        QStringLiteral(R"(SELECT "Inventory Number", SUM("Quantity"), SUM("Cost") FROM "InventoryReductions" )"
                       R"(WHERE "Type" = ? AND "Comment" = ? AND "Business Day" = ? GROUP BY "Inventory Number" )"
                       R"(ORDER BY "Inventory Number")"),
        { QStringLiteral("Transfer Out"), comment, day });
    QList<QVariantList> staged;
    while (rows.next()) {
        const double count = std::round(rows.value(1).toDouble() * 100000.0) / 100000.0;
        staged.append({ 1, rows.value(0), count, QString::number(count), money(rows.value(2).toDouble()),
            QStringLiteral("Adjustment"), QStringLiteral("Closed"), comment, db::dateValue(db::readDate(day)) });
    }
    for (const QVariantList &row : staged)
        db.exec(QStringLiteral(R"(INSERT INTO "InventoryTransactions" ("Batch Number", "Inventory Number", "Count", )"
                               R"("Count String", "Cost", "Type", "Status", "Comment", "Transfer Date") )"
                               R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            row);
}

// Stars, plowhorses, puzzles and dogs of the menu (the recipes sold at the register):
// popularity against 70 % of an equal share, contribution margin against the menu's average.
// A line costs its portion in stock units at the item's cost per unit.
void writeMenuEngineering(const db::Database &db)
{
    QHash<QString, QPair<double, double>> sales; // product code -> quantity, amount
    QSqlQuery sold = db.exec(QStringLiteral(
        R"(SELECT "RIX Product Code", SUM("Quantity"), SUM("Retail Price") FROM "Sales" GROUP BY "RIX Product Code")"));
    while (sold.next())
        sales.insert(sold.value(0).toString(), { sold.value(1).toDouble(), sold.value(2).toDouble() });

    struct Row
    {
        QVariant number, name, category;
        double price, foodCost, quantity, amount;
    };
    QList<Row> recipes;
    QSqlQuery q = db.exec(QStringLiteral(
        R"(SELECT r."Number", r."Name", r."Category", r."Menu Price", r."RIX Product Code", )"
        R"(SUM(CASE WHEN i."Usable Quantity" > 0 AND i."Package Size" > 0 )"
        R"(THEN i."Case Cost" / (i."Package Size" * i."Usable Quantity") * ri."Extended Portion" ELSE 0 END) )"
        R"(FROM "Recipe" r LEFT JOIN "RecipeItems" ri ON ri."Recipe Number" = r."Number" )"
        R"(LEFT JOIN "Inventory" i ON i."Number" = ri."Inventory Number" WHERE r."RIX Product Code" <> '' )"
        R"(GROUP BY r."Number", r."Name", r."Category", r."Menu Price", r."RIX Product Code" ORDER BY r."Name", r."Number")"));
    while (q.next()) {
        const QPair<double, double> s = sales.value(q.value(4).toString());
        recipes.append({ q.value(0), q.value(1), q.value(2), money(q.value(3).toDouble()), money(q.value(5).toDouble()),
            s.first, s.second });
    }
    if (recipes.isEmpty())
        return;
    double totalQuantity = 0, totalAmount = 0, totalCost = 0;
    for (const Row &r : recipes) {
        totalQuantity += std::round(r.quantity);
        totalAmount += r.amount;
        totalCost += money(r.foodCost * r.quantity);
    }
    const double average
        = totalAmount == 0 || totalQuantity == 0 ? 0 : money((totalAmount - totalCost) / totalQuantity);
    const double threshold = 100.0 / double(recipes.size()) * 0.7;
    for (const Row &r : recipes) {
        const qint64 mix = qint64(std::round(r.quantity));
        const double mixPercent = totalQuantity == 0 ? 0 : double(mix) / totalQuantity * 100.0;
        const double margin = money(r.price - r.foodCost);
        const bool profitable = margin > average;
        const bool popular = std::round(mixPercent) > threshold;
        const int position = profitable ? (popular ? 1 : 3) : (popular ? 2 : 4);
        static const char *classes[] = { "Star", "Plowhorse", "Puzzle", "Dog" };
        db.exec(QStringLiteral(
                    R"(INSERT INTO "MEReport" ("Number", "Name", "Category", "Menu Price", "Food Cost", )"
                    R"("Menu Sales Mix", "Menu Mix Percent", "Menu Revenues", "Contribution Margin", "Menu Costs", )"
                    R"("Menu CM", "Item Class", "Class Position") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            { r.number, r.name, r.category, r.price, r.foodCost, mix, mixPercent, money(r.amount), margin,
                money(r.foodCost * r.quantity), money(margin * double(mix)), QString::fromLatin1(classes[position - 1]),
                position });
    }
}

} // namespace

void writeSampleReportData(const db::Database &db)
{
    writeTransferBatch(db);
    if (db.tableExists(QStringLiteral("MEReport"))
        && db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "MEReport")")).toInt() == 0)
        writeMenuEngineering(db);
}

} // namespace sample
