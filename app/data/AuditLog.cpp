#include "app/data/AuditLog.h"

#include "app/common/Messages.h"
#include "platform/db/SqlValues.h"

QString AuditLog::typeWord(TAuditType type)
{
    switch (type) {
    case TAuditType::autChange:
        return QStringLiteral("Change");
    case TAuditType::autDelete:
        return QStringLiteral("Delete");
    case TAuditType::autAccess:
        return QStringLiteral("Access");
    case TAuditType::autOverride:
        return QStringLiteral("Override");
    case TAuditType::autVoid:
        return QStringLiteral("Void");
    case TAuditType::autDiscard:
        return QStringLiteral("Discard");
    }
    return QStringLiteral("Unknown");
}

QString AuditLog::postErrorPrefix(db::Engine engine, const QString &nativeCode)
{
    static const QString header = QStringLiteral("Header Corrupt: ");
    static const QString file = QStringLiteral("File Corrupt: ");
    static const QString index = QStringLiteral("Index Corrupt: ");
    static const QString write = QStringLiteral("Write Error: ");
    static const QString duplicate = QStringLiteral("Duplicate Key: ");
    if (engine == db::Engine::Postgres) {
        const QString state = nativeCode.trimmed().toUpper();
        if (state == QLatin1String("XX001")) // data_corrupted
            return file;
        if (state == QLatin1String("XX002")) // index_corrupted
            return index;
        if (state == QLatin1String("58030") || state == QLatin1String("53100")) // io_error, disk_full
            return write;
        if (state == QLatin1String("23505")) // unique_violation
            return duplicate;
        return {};
    }
    bool ok = false;
    const int code = nativeCode.trimmed().toInt(&ok);
    if (!ok)
        return {};
    switch (code) {
    case 26: // SQLITE_NOTADB: the file header is not a database's
        return header;
    case 779: // SQLITE_CORRUPT_INDEX
        return index;
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
    case 19: // SQLITE_CONSTRAINT without extended codes: an append can only clash on a key
        return duplicate;
    case 13: // SQLITE_FULL
        return write;
    default:
        break;
    }
    switch (code & 0xff) {
    case 11:
        return file; // SQLITE_CORRUPT and its extended codes
    case 10:
        return write; // SQLITE_IOERR and its extended codes
    default:
        return {};
    }
}

void AuditLog::WriteAuditRecord(TAuditType aType, const QString &sTableName, const QString &sItemID,
    const QString &sComment, const QString &sUser, const QString &sOverride, Money dAmount) const
{
    try {
        const QString type = typeWord(aType);
        const bool withAmount
            = (aType == TAuditType::autDelete || aType == TAuditType::autVoid || aType == TAuditType::autDiscard)
            && !dAmount.isZero();
        const QVariant amount = withAmount ? dAmount.toVariant() : QVariant(QMetaType::fromType<QString>());
        try {
            // The stamp is the server's time: a server that cannot answer fails the post the
            // same way a failed insert does, and says so.
            const QDateTime changed = m_serverTime ? m_serverTime() : QDateTime::currentDateTime();
            m_db.exec(
                QStringLiteral(R"(INSERT INTO "Audit" ("Type", "Change Date", "Table", "Item ID", "Description", )"
                               R"("User Code", "Override By", "Deleted Amount") VALUES (?, ?, ?, ?, ?, ?, ?, ?))"),
                { type, db::dateTimeValue(changed), sTableName.left(30), sItemID.left(20),
                    QStringLiteral("Program: ") + m_programName + QStringLiteral("\r\n") + sComment, sUser.left(10),
                    sOverride.left(10), amount });
        } catch (const db::DbError &error) {
            Messages::plain(postErrorPrefix(m_db.engine(), error.nativeCode()) + postErrorText());
        }
    } catch (...) {
        // The audit must never stop the operation it records; its failures were shown above.
    }
}
