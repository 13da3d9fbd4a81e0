/*
 * Supplies the security tests with a fixed server clock, a fixture that adds three groups on top
 * of the application tables, and a query that reads back one group's deny rows. The fixed clock
 * lets tests compare written "Date Modified" values exactly.
 */
#include "tests/app/security/SecurityFixture.h"

#include <QSqlQuery>

namespace securitytest {

QDateTime serverNow()
{
    return QDateTime(QDate(2026, 4, 7), QTime(10, 15, 30));
}

void SecurityTest::SetUp()
{
    AppTablesTest::SetUp();
    // Seeding is skipped when the base set-up leaves the database handle invalid.
    if (!db.isValid())
        return;
    apptest::addGroup(db, 1, QStringLiteral("Administrator"));
    apptest::addGroup(db, 2, QStringLiteral("Manager"));
    apptest::addGroup(db, 3, QStringLiteral("Kitchen"));
}

QList<int> SecurityTest::denied(int group) const
{
    QList<int> result;
    QSqlQuery q
        = db.exec(R"(SELECT "Operation" FROM "Permissions" WHERE "Group Number" = ? ORDER BY "Operation")", { group });
    while (q.next())
        result << q.value(0).toInt();
    return result;
}

} // namespace securitytest
