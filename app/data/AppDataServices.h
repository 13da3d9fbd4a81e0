#pragma once

#include "app/data/AuditLog.h"
#include "app/data/LoggedInUser.h"
#include "app/data/LoginCheck.h"
#include "app/data/Permissions.h"
#include "app/data/ProgramOptions.h"
#include "app/data/ReportPassValues.h"
#include "app/data/ServerClock.h"

// The record-level services of the application database, wired together once the database
// is open: program options, permissions, the login check with the logged-in user, the audit
// and the report pass values. The data module owns one and forwards its routines here.
class AppDataServices
{
public:
    AppDataServices(
        db::Database appDatabase, ServerClock serverTime, const QString &programName = QStringLiteral("Inventory"))
        : m_db(appDatabase)
        , m_audit(appDatabase, serverTime, programName)
        , m_options(appDatabase)
        , m_permissions(appDatabase, m_user)
        , m_login(appDatabase, m_audit, m_user, serverTime)
    {
    }
    AppDataServices(const AppDataServices &) = delete;
    AppDataServices &operator=(const AppDataServices &) = delete;

    db::Database database() const { return m_db; }
    LoggedInUser &user() { return m_user; }
    const LoggedInUser &user() const { return m_user; }
    AuditLog &audit() { return m_audit; }
    ProgramOptions &options() { return m_options; }
    Permissions &permissions() { return m_permissions; }
    LoginCheck &login() { return m_login; }
    ReportPassValues &reportPassValues() { return m_passValues; }

private:
    db::Database m_db;
    LoggedInUser m_user;
    AuditLog m_audit;
    ProgramOptions m_options;
    Permissions m_permissions;
    LoginCheck m_login;
    ReportPassValues m_passValues;
};
