#include "tests/support/ReadingData.h"

namespace testsupport {

QString failingAtRowStatement(int row)
{
    // abs() of the smallest integer is one past the largest: both engines fail there.
    return QStringLiteral(
        R"(WITH RECURSIVE "r"("n") AS (SELECT 1 UNION ALL SELECT "n" + 1 FROM "r" WHERE "n" < 5000) )"
        R"(SELECT "n", abs(CASE WHEN "n" = %1 THEN -9223372036854775807 - 1 ELSE "n" END) AS "v" FROM "r")")
        .arg(row);
}

} // namespace testsupport
