#pragma once

#include "app/common/Money.h"
#include "app/data/ServerClock.h"
#include "platform/db/Database.h"

#include <QString>

enum class TAuditType { autChange, autDelete, autAccess, autOverride, autVoid, autDiscard };

// Appends rows to "Audit". Writing the audit never fails the caller's operation: a failed
// write is reported to the user with the engine's reason and otherwise swallowed.
class AuditLog
{
public:
    AuditLog(db::Database db, ServerClock serverTime, QString programName = QStringLiteral("Inventory"))
        : m_db(std::move(db))
        , m_serverTime(std::move(serverTime))
        , m_programName(std::move(programName))
    {
    }

    // "Deleted Amount" is filled only for deletes, voids and discards of a non-zero amount.
    void WriteAuditRecord(TAuditType aType, const QString &sTableName, const QString &sItemID, const QString &sComment,
        const QString &sUser, const QString &sOverride, Money dAmount) const;

    // The word written into "Type": "Change", "Delete", "Access", "Override", "Void", "Discard".
    static QString typeWord(TAuditType type);
    // The reason put before the failure text for an engine's error code (SQLSTATE on
    // PostgreSQL, the result code on SQLite); empty for codes without one.
    static QString postErrorPrefix(db::Engine engine, const QString &nativeCode);
    static QString postErrorText()
    {
        return QStringLiteral("Could not write to audit file. \n\nUse Database Maintenance to repair your data.");
    }

private:
    db::Database m_db;
    ServerClock m_serverTime;
    QString m_programName;
};
