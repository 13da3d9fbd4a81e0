#pragma once

#include "app/common/Money.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>
#include <optional>

class TCardTransaction;

// A recorded card transaction as the card services read it back for a follow-up.
struct CardTransactionRow
{
    int number = 0;
    QString invoice;
    QString merchantID;
    Money purchaseAmount;
    Money gratuityAmount;
    Money originalAuthorized;
    QString referenceNumber;
    QString authorizationCode;
    QString acqReferenceNumber;
    QString token;
    QString processData;
    QString action;
    QDateTime processTime;
    QString history;
};

// The register program's table of card transactions, keyed by "Number". The card services
// write one row per transaction and update it on each follow-up, keeping its history.
class CardTransactionTable
{
public:
    CardTransactionTable(db::Database database, const QString &tableName);

    std::optional<CardTransactionRow> find(int number) const { return read(number, false); }

    // Writes the outcome of a request in one transaction and answers the row's number: a new
    // row for a record without a number (a return, with referenceTRID the sale it returns),
    // else the record's row. A failed follow-up only adds to the row's history and message.
    // The row is read locked, so a follow-up of another lane waits and then adds to this history
    // rather than overwrite it.
    int RecordCardTransaction(
        const TCardTransaction &T, int referenceTRID, const QString &laneID, const QDateTime &now) const;

    // "mm-dd-yyyy h:nn am/pm".
    static QString historyTime(const QDateTime &time);

private:
    QString table() const;
    // The row of that number; locked (on PostgreSQL; SQLite's write transaction holds the whole
    // database) until the caller's transaction ends.
    std::optional<CardTransactionRow> read(int number, bool locked) const;

    db::Database m_db;
    QString m_tableName;
};
