#include "platform/db/DbError.h"

namespace db {

namespace {

QString whatText(const QString &message, const QString &details)
{
    return details.isEmpty() ? message : message + QStringLiteral(" [") + details + QLatin1Char(']');
}

} // namespace

DbError::DbError(const QString &message, const QString &nativeCode, const QString &details)
    : std::runtime_error(whatText(message, details).toStdString())
    , m_message(message)
    , m_nativeCode(nativeCode)
    , m_details(details)
{
}

QString conflictErrorText()
{
    return QStringLiteral("Another workstation was changing the same items. Nothing was saved; please try again.");
}

QString connectionLostText()
{
    return QStringLiteral("The connection to the database server was lost. Please try again.");
}

QString plainErrorText(const QString &nativeCode, const QString &engineText)
{
    const QString code = nativeCode.trimmed().toUpper();
    const QString diskFull
        = QStringLiteral("The database server's disk is full, so nothing could be saved. Please make "
                         "room on the server and try again.");
    const QString duplicate = QStringLiteral("This could not be saved: a value that must be unique is already in use.");
    if (code.size() == 5) {
        // PostgreSQL's SQLSTATE: two characters of class, three of condition.
        if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
            return conflictErrorText();
        if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
            || code == QLatin1String("57P03"))
            return connectionLostText();
        if (code == QLatin1String("53100"))
            return diskFull;
        if (code == QLatin1String("23505"))
            return duplicate;
        if (code == QLatin1String("42501"))
            return QStringLiteral("The database server refused this: your database user has no permission for it.");
        return {};
    }
    // SQLite's result code, primary or extended.
    if (code == QLatin1String("13"))
        return diskFull;
    if (code == QLatin1String("2067") || code == QLatin1String("1555")
        || (code == QLatin1String("19") && engineText.contains(QLatin1String("UNIQUE constraint failed"))))
        return duplicate;
    return {};
}

bool isConflict(const DbError &error)
{
    const QString code = error.nativeCode().trimmed().toUpper();
    return code == QLatin1String("40P01") || code == QLatin1String("40001");
}

} // namespace db
