#pragma once

#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>

namespace apptest {

// Creates the application tables that the login, options, permissions and audit read
// (ProgramOptions, Staff, Groups, Permissions, Audit), empty.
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

} // namespace apptest
