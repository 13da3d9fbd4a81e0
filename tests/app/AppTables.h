#pragma once

#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <QByteArray>
#include <QString>

namespace apptest {

// The application tables as the server provisions them, with "Staff", "Groups" and
// "Permissions" emptied of their seed rows.
void createAppTables(const db::Database &db);

struct StaffRow
{
    QString code;
    QString password;
    QString status = QStringLiteral("Full Time");
    int group = 2;
    QString firstName = QStringLiteral("Ada");
    QString lastName = QStringLiteral("Moss");
    QByteArray fingerprint;
};
void addStaff(const db::Database &db, const StaffRow &row);
void addGroup(const db::Database &db, int number, const QString &description);
void denyOperation(const db::Database &db, int group, int operation);

// A fresh database of each engine holding the application tables, without staff, groups or
// permissions.
class AppTablesTest : public testsupport::EngineTest
{
protected:
    void SetUp() override;
};

} // namespace apptest
