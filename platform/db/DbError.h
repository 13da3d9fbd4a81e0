#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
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
    // The fullest account there is: the details where kept, else the message. What a message of
    // another sentence keeps as its own details, and what a log writes.
    QString fullText() const { return m_details.isEmpty() ? m_message : m_details; }

private:
    QString m_message;
    QString m_nativeCode;
    QString m_details;
};

// The connection to the database server broke off while the transaction's COMMIT was on its way
// or its answer was (or the sync that commits statements sent together as a transaction of their
// own, db::Pipeline): the server may have committed the transaction or not, and the connection can
// no longer tell. Running the work again could do it twice, so nothing runs it again by itself;
// an operation that can look its own rows up tells which it was (db::runCheckedOperation), any
// other leaves it to the user (commitOutcomeUnknownText()). Only PostgreSQL gives it: SQLite's
// COMMIT runs in this program and always answers.
class CommitOutcomeUnknown : public DbError
{
public:
    using DbError::DbError;
};

// PostgreSQL keeps no character of code 0 (NUL) in a text: its server refuses one written into a
// statement, and its client library ends a parameter's text at the first. Every text bound for
// PostgreSQL is looked at first, and one holding NUL is refused with nulTextError() before
// anything is sent, instead of failing with the server's words or being cut short unseen. SQLite
// keeps such a text as it is. Bytes bound as bytes are no text. A pipeline's parameters are
// texts in the form PostgreSQL reads.
void refuseNulTexts(const QVariantList &params);
void refuseNulTexts(const QList<QByteArray> &params);
DbError nulTextError();

// The plain sentence for a failure the engine reports with this code, or empty for a code that
// has none: a lost connection, a deadlock or serialization failure, a full disk, a value that
// must be unique, a missing permission. Codes are PostgreSQL's SQLSTATEs (five characters) and
// SQLite's result codes, primary or extended; SQLite's primary code of a failed constraint is
// told apart by the engine's text, and its I/O errors by the operating system's error number
// (`systemErrno`, 0 when unknown), which tells a disk without room from other failures.
QString plainErrorText(const QString &nativeCode, const QString &engineText = {}, int systemErrno = 0);

// True for the codes of a disk without room: PostgreSQL's disk full (53100), SQLite's full
// database or disk, the shared-memory file of SQLite's log that cannot grow (met at the first
// statement on a database when its disk has a few kilobytes left), and any SQLite I/O error whose
// system error is ENOSPC or EDQUOT.
bool isDiskFullCode(const QString &nativeCode, int systemErrno = 0);

// The text of a deadlock or serialization failure: another workstation's transaction and this
// one waited on each other, and this one was undone whole.
QString conflictErrorText();
// The text of a connection to the database server that broke off.
QString connectionLostText();
// The text of a COMMIT whose answer was lost (CommitOutcomeUnknown): the change may have been
// saved, and must be looked at before it is done again.
QString commitOutcomeUnknownText();
// The text of such a COMMIT where the operation looked and found that nothing was saved, and of
// a transaction whose session the server had ended before its COMMIT was sent.
QString lostCommitNotSavedText();

// True for the failures after which the whole transaction was undone and running it again can
// succeed: a deadlock (40P01) or a serialization failure (40001).
bool isConflict(const DbError &error);

// True for a failure of the connection to the database server rather than of the work: a
// connection that broke off or could not be made (SQLSTATE class 08, 57P01 to 57P03), also where
// only PostgreSQL's client library's words tell it (a connect, a client program such as pg_dump).
bool isConnectionLost(const DbError &error);
// True when the words of PostgreSQL's client library or server say that the connection broke off
// or could not be made (the server went away, refused or was starting or shutting down).
bool isConnectionLostText(const QString &text);

// True for an error thrown where the connection broke at COMMIT (CommitOutcomeUnknown).
bool isCommitOutcomeUnknown(const DbError &error);

} // namespace db
