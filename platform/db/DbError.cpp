/*
 * Builds the database layer's errors and sorts them by the engine's code, so callers can tell a
 * conflict, a lost connection, a full disk or a lost COMMIT apart. Every code is trimmed and
 * upper-cased before comparing, so " 40p01 " counts as a deadlock. plainErrorText turns a known
 * code into a sentence for the user.
 */
#include "platform/db/DbError.h"

#include <cerrno>

namespace db {

namespace {

// Example: message "Cannot open" with details "disk I/O error" gives "Cannot open [disk I/O
// error]"; empty details give the message alone.
QString whatText(const QString &message, const QString &details)
{
    return details.isEmpty() ? message : message + QStringLiteral(" [") + details + QLatin1Char(']');
}

} // namespace

// what() joins message and details as UTF-8, while message(), nativeCode() and details() keep each
// part apart.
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

QString commitOutcomeUnknownText()
{
    return QStringLiteral("The connection to the database server was lost while the change was being saved, so it "
                          "may have been saved or not. Please look whether it was saved before you do it again.");
}

QString lostCommitNotSavedText()
{
    return QStringLiteral("The connection to the database server was lost while the change was being saved, and "
                          "it was not saved. Please try again.");
}

namespace {

bool isConnectionLostCode(const QString &code)
{
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
        || code == QLatin1String("57P03");
}

} // namespace

namespace {

bool holdsNul(const QVariant &value)
{
    // Only QString and QStringList are looked at; any other type, QByteArray included, answers
    // false and is bound as it is.
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->contains(QChar(0));
    case QMetaType::QStringList:
        for (const QString &text : *static_cast<const QStringList *>(value.constData()))
            if (text.contains(QChar(0)))
                return true;
        return false;
    default:
        return false;
    }
}

} // namespace

void refuseNulTexts(const QVariantList &params)
{
    for (const QVariant &value : params)
        if (holdsNul(value))
            throw nulTextError();
}

void refuseNulTexts(const QList<QByteArray> &params)
{
    for (const QByteArray &value : params)
        if (value.contains('\0'))
            throw nulTextError();
}

// Its code has five characters, so plainErrorText reads it as PostgreSQL's and, having no sentence
// for it, answers empty: the message is already the plain sentence.
DbError nulTextError()
{
    return DbError(QStringLiteral("A text holds a character of code 0 (NUL), which the database server cannot keep "
                                  "or look for. Please remove it and try again."),
        QStringLiteral("22021"));
}

bool isDiskFullCode(const QString &nativeCode, int systemErrno)
{
    const QString code = nativeCode.trimmed().toUpper();
    // Five characters are read as a SQLSTATE, of which only 53100 means a full disk; anything else
    // must parse as an SQLite number.
    if (code.size() == 5)
        return code == QLatin1String("53100");
    bool ok = false;
    const int sqlite = code.toInt(&ok);
    if (!ok)
        return false;
    constexpr int Full = 13; // SQLITE_FULL
    constexpr int IoError = 10; // SQLITE_IOERR, the low byte of each of its extended codes
    // SQLITE_IOERR_SHMSIZE: the shared-memory file beside a database in WAL mode could not be
    // made as large as it must be, which on a local disk means no room for it.
    constexpr int ShmSize = IoError | (19 << 8);
    // SQLITE_FULL or the shared-memory code (10 | 19 << 8 = 4874) means no room, whatever the
    // system error says.
    if (sqlite == Full || sqlite == ShmSize)
        return true;
    bool noRoom = systemErrno == ENOSPC;
#ifdef EDQUOT
    noRoom = noRoom || systemErrno == EDQUOT;
#endif
    // The low byte picks out every I/O error: an extended code 778 (10 | 3 << 8) gives 778 & 0xff
    // = 10 and counts as full with ENOSPC; with errno 0 it does not.
    return (sqlite & 0xff) == IoError && noRoom;
}

// The disk test comes first, so a full disk reads the same on both engines; then the code's length
// chooses between PostgreSQL's SQLSTATEs and SQLite's numbers.
QString plainErrorText(const QString &nativeCode, const QString &engineText, int systemErrno)
{
    const QString code = nativeCode.trimmed().toUpper();
    const QString diskFull
        = QStringLiteral("The database server's disk is full, so nothing could be saved. Please make "
                         "room on the server and try again.");
    const QString duplicate = QStringLiteral("This could not be saved: a value that must be unique is already in use.");
    if (isDiskFullCode(code, systemErrno))
        return diskFull;
    if (code.size() == 5) {
        // PostgreSQL's SQLSTATE: two characters of class, three of condition.
        if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
            return conflictErrorText();
        if (isConnectionLostCode(code))
            return connectionLostText();
        if (code == QLatin1String("23505"))
            return duplicate;
        if (code == QLatin1String("42501"))
            return QStringLiteral("The database server refused this: your database user has no permission for it.");
        return {};
    }
    // SQLite's result code, primary or extended.
    if (code == QLatin1String("2067") || code == QLatin1String("1555")
        || (code == QLatin1String("19") && engineText.contains(QLatin1String("UNIQUE constraint failed"))))
        return duplicate;
    return {};
}

// Same two codes as the conflict sentence of plainErrorText; retryConflicts runs a unit of work
// again only for these.
bool isConflict(const DbError &error)
{
    const QString code = error.nativeCode().trimmed().toUpper();
    return code == QLatin1String("40P01") || code == QLatin1String("40001");
}

bool isConnectionLostText(const QString &text)
{
    // libpq's own words (the client programs are run with its messages untranslated) and the
    // server's for a connection it ends or does not take.
    static const char *const phrases[] = {
        "server closed the connection unexpectedly",
        "terminating connection due to",
        "the database system is starting up",
        "the database system is shutting down",
        "the database system is in recovery mode",
        "the database system is not yet accepting connections",
        "the database system is not accepting connections",
        "connection refused",
        "connection reset by peer",
        "could not connect to server",
        "could not receive data from server",
        "could not send data to server",
        "no connection to the server",
        "connection to server was lost",
        "ssl syscall error",
        "ssl connection has been closed unexpectedly",
        "timeout expired",
    };
    for (const char *phrase : phrases)
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive))
            return true;
    return false;
}

bool isConnectionLost(const DbError &error)
{
    const QString code = error.nativeCode().trimmed().toUpper();
    // A code decides alone: an error with code 23505 is no lost connection even if its words hold
    // one of the phrases; only an error without a code, such as a client program's, is judged by
    // its words.
    if (!code.isEmpty())
        return isConnectionLostCode(code);
    return isConnectionLostText(error.message()) || isConnectionLostText(error.details());
}

// Tells by the dynamic type, so only an object thrown as CommitOutcomeUnknown answers true; a copy
// made as a plain DbError does not.
bool isCommitOutcomeUnknown(const DbError &error)
{
    return dynamic_cast<const CommitOutcomeUnknown *>(&error) != nullptr;
}

} // namespace db
