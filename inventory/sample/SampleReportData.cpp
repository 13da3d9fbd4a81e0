#include "inventory/sample/SampleReportData.h"

#include "inventory/recipes/MenuEngineering.h"
#include "platform/db/SqlValues.h"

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

} // namespace

void writeSampleReportData(const db::Database &db, const QDate &baseDate)
{
    writeTransferBatch(db);
    if (db.tableExists(QStringLiteral("MEReport"))
        && db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "MEReport")")).toInt() == 0)
        MenuEngineering(db).build(MenuEngineering(db).defaultPeriod(baseDate));
}

} // namespace sample
