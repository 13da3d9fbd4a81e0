/*
 * Builds the menu engineering rating over its default period for the base date, but only when the
 * "MEReport" table exists and holds no rows.
 */
#include "inventory/sample/SampleReportData.h"

#include "inventory/recipes/MenuEngineering.h"

namespace sample {

void writeSampleReportData(const db::Database &db, const QDate &baseDate)
{
    if (db.tableExists(QStringLiteral("MEReport"))
        && db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "MEReport")")).toInt() == 0)
        MenuEngineering(db).build(MenuEngineering(db).defaultPeriod(baseDate));
}

} // namespace sample
