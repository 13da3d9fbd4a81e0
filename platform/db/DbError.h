#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the database layer: what failed, where, and the engine's own text. Common
// failures of the engine read as a plain sentence for the user; the engine's own words, the
// statement and the database are then kept in the details.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, const QString &nativeCode = {}, const QString &details = {});

    // What the user reads.
    QString message() const { return m_message; }
    // The engine's error code as text (SQLSTATE on PostgreSQL, the result code on SQLite).
    QString nativeCode() const { return m_nativeCode; }
    // The engine's own text with the statement and the database, where the message is a plain
    // sentence in its place; empty where the message carries them itself.
    QString details() const { return m_details; }

private:
    QString m_message;
    QString m_nativeCode;
    QString m_details;
};

// The plain sentence for a failure the engine reports with this code, or empty for a code that
// has none: a lost connection, a deadlock or serialization failure, a full disk, a value that
// must be unique, a missing permission. Codes are PostgreSQL's SQLSTATEs (five characters) and
// SQLite's result codes, primary or extended; SQLite's primary code of a failed constraint is
// told apart by the engine's text.
QString plainErrorText(const QString &nativeCode, const QString &engineText = {});

// The text of a deadlock or serialization failure: another workstation's transaction and this
// one waited on each other, and this one was undone whole.
QString conflictErrorText();
// The text of a connection to the database server that broke off.
QString connectionLostText();

// True for the failures after which the whole transaction was undone and running it again can
// succeed: a deadlock (40P01) or a serialization failure (40001).
bool isConflict(const DbError &error);

} // namespace db
