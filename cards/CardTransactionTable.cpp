/*
 * Keeps one row per card transaction in a named table. read fetches a row by its "Number",
 * optionally locked. RecordCardTransaction, inside one database transaction, either inserts a new
 * row or folds a follow-up into the row that already exists. The follow-up path reads the row
 * locked first, derives the stored amounts and history from the old row and the record, then
 * writes every column back. Column names are quoted through db::quoteIdent because many of them
 * contain spaces.
 */
#include "cards/CardTransactionTable.h"

#include "cards/CardAudit.h"
#include "cards/TCardTransaction.h"
#include "platform/db/SqlValues.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Quotes a fixed column name for use inside SQL text.
QString q(const char *name)
{
    return db::quoteIdent(QString::fromLatin1(name));
}

} // namespace

CardTransactionTable::CardTransactionTable(db::Database database, const QString &tableName)
    : m_db(std::move(database))
    , m_tableName(tableName)
{
}

QString CardTransactionTable::table() const
{
    return db::quoteIdent(m_tableName);
}

// Uses the C locale so the month-day-year text, with its 12-hour clock and am/pm marker, reads the
// same whatever the workstation's language.
QString CardTransactionTable::historyTime(const QDateTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("MM-dd-yyyy h:mm ap"));
}

std::optional<CardTransactionRow> CardTransactionTable::read(int number, bool locked) const
{
    // A multi-argument arg fills at most nine markers. The first call fills %1 to %9 and the
    // second fills the lowest remaining, %10 to %16. %16 is the lock clause when locked and empty
    // otherwise. The column order here is the order the value indexes below read.
    QSqlQuery query = m_db.exec(
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14 "
                       "FROM %15 WHERE %1 = ?%16")
            .arg(q("Number"), q("Invoice"), q("Merchant ID"), q("Purchase Amount"), q("Gratuity Amount"),
                q("Original Authorized"), q("Reference Number"), q("Authorization Code"), q("Acq Reference Number"))
            .arg(q("Token"), q("Process Data"), q("Action"), q("Process Time"), q("History"), table(),
                locked ? m_db.forUpdate() : QString()),
        { number });
    // A number with no row gives no result rather than an empty row.
    if (!query.next())
        return std::nullopt;
    CardTransactionRow row;
    row.number = query.value(0).toInt();
    row.invoice = query.value(1).toString();
    row.merchantID = query.value(2).toString();
    row.purchaseAmount = Money::fromVariant(query.value(3));
    row.gratuityAmount = Money::fromVariant(query.value(4));
    row.originalAuthorized = Money::fromVariant(query.value(5));
    row.referenceNumber = query.value(6).toString();
    row.authorizationCode = query.value(7).toString();
    row.acqReferenceNumber = query.value(8).toString();
    row.token = query.value(9).toString();
    row.processData = query.value(10).toString();
    row.action = query.value(11).toString();
    row.processTime = db::readDateTime(query.value(12));
    row.history = query.value(13).toString();
    return row;
}

int CardTransactionTable::RecordCardTransaction(
    const TCardTransaction &T, int referenceTRID, const QString &laneID, const QDateTime &now) const
{
    // The read and the writes run in this one transaction, and each return path commits it first.
    db::Transaction transaction(m_db);
    std::optional<CardTransactionRow> existing;
    // A record numbered below 1 has never been written. A number with no row also falls through to
    // an insert.
    if (T.TRID() >= 1)
        existing = read(T.TRID(), true);

    // A failed follow-up leaves the amounts, codes and token untouched: only "FAILED: " with the
    // action and the time is appended to History, and the message is replaced. A failure without a
    // row goes on to insert a full row with Response Good false.
    if (existing && !T.ResponseGood()) {
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                      .arg(table(), q("History"), q("Response Message"), q("Number")),
            { existing->history + QStringLiteral("FAILED: ") + T.ActionCodeDescription() + QStringLiteral(" (")
                    + historyTime(now) + QStringLiteral(");"),
                T.ResponseMessage(), existing->number });
        transaction.commit();
        return existing->number;
    }

    // Example: purchase 50 with 30 authorized on a partial approval and no tip gives 30; 55
    // authorized with a 5 tip gives 50. An authorized amount that is zero or equal to the purchase
    // keeps the purchase.
    const Money purchase = T.AuthorizedAmount() > Money() && T.AuthorizedAmount() != T.PurchaseAmount()
        ? T.AuthorizedAmount() - T.GratuityAmount()
        : T.PurchaseAmount();
    const Money storedOriginal = existing ? existing->originalAuthorized : Money();
    // The first positive authorized amount sticks: a sale authorized at 30 stores 30, and a later
    // adjust authorized at 35 leaves it at 30.
    const Money original
        = T.AuthorizedAmount() > Money() && storedOriginal.isZero() ? T.AuthorizedAmount() : storedOriginal;
    // An authorization code already stored wins over the one in the record.
    const QString authorization
        = existing && !existing->authorizationCode.isEmpty() ? existing->authorizationCode : T.AuthorizationCode();

    // Each follow-up appends the row's previous action and its time, as "Credit Sale (...);",
    // before the row takes the new action.
    QString history = existing ? existing->history : QString();
    if (existing)
        history += existing->action + QStringLiteral(" (") + historyTime(existing->processTime) + QStringLiteral(");");
    // A return starts its own history naming the sale it returns, so the appended text is
    // discarded.
    if (T.ActionCode() == cacReturn)
        history = QStringLiteral("Return of Sale #") + QString::number(referenceTRID);

    QStringList columns { QStringLiteral("Action"), QStringLiteral("Process Time"), QStringLiteral("Cashier"),
        QStringLiteral("Lane ID"), QStringLiteral("Invoice"), QStringLiteral("Merchant ID"),
        QStringLiteral("Purchase Amount"), QStringLiteral("Gratuity Amount"), QStringLiteral("Original Authorized"),
        QStringLiteral("Reference Number"), QStringLiteral("Authorization Code"),
        QStringLiteral("Acq Reference Number"), QStringLiteral("Token"), QStringLiteral("Process Data"),
        QStringLiteral("Response Message"), QStringLiteral("Response Good"), QStringLiteral("Reference TRID"),
        QStringLiteral("History") };
    QVariantList values { T.ActionCodeDescription(), db::dateTimeValue(now), T.Cashier(), laneID, T.InvoiceNumber(),
        T.MerchantNumber(), purchase.toVariant(), T.GratuityAmount().toVariant(), original.toVariant(),
        T.ReferenceNumber(), authorization, T.AcqReferenceNumber(), T.Token(), T.ProcessData(), T.ResponseMessage(),
        T.ResponseGood(), T.ActionCode() == cacReturn ? referenceTRID : 0, history };
    // The AVS and CVV columns are written only when their explanation is non-empty, so an update
    // without them keeps the stored text.
    if (!T.AVSResponse().isEmpty()) {
        columns << QStringLiteral("AVS Response");
        values << T.AVSResponse();
    }
    if (!T.CVVResponse().isEmpty()) {
        columns << QStringLiteral("CVV Response");
        values << T.CVVResponse();
    }

    int number = 0;
    if (existing) {
        QStringList assignments;
        for (const QString &column : columns)
            assignments << db::quoteIdent(column) + QStringLiteral(" = ?");
        // The row number goes last, to match the WHERE marker that follows the SET assignments.
        values << existing->number;
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(table(), assignments.join(QStringLiteral(", ")), q("Number")),
            values);
        number = existing->number;
    } else {
        // Card number, issuer and customer code are set only on insert, so follow-ups never change
        // them.
        columns << QStringLiteral("Masked Card Number") << QStringLiteral("Card Issuer")
                << QStringLiteral("Customer Code");
        // The card number is stored masked, whatever the caller put in the record.
        values << CardAudit::maskedCardNumber(T.CardNumber()) << T.Issuer() << T.CustomerCode();
        QStringList quoted;
        for (const QString &column : columns)
            quoted << db::quoteIdent(column);
        const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        // The generated "Number" of the new row is what this method answers.
        number = int(m_db.insert(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table(), quoted.join(QStringLiteral(", ")), marks),
            values, QStringLiteral("Number")));
    }
    transaction.commit();
    return number;
}
