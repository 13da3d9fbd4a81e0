/*
 * Builds and saves a text audit of one card request. Start captures the transaction's record
 * before it is sent, and Finish appends the same record after the answer and writes both halves
 * into a new numbered file in a folder. Each record has one "Label= value" line per transaction
 * field: amounts go through the program's currency text, flags read TRUE or FALSE, and the card
 * number and track data are masked. Start must come before Finish, and the buffered lines live in
 * the object between the two calls.
 */
#include "cards/CardAudit.h"

#include "app/data/ProgramOptions.h"
#include "cards/TCardTransaction.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString amount(Money value)
{
    return ProgramOptions::currencyText(value);
}

// The number after the highest "<n>-CT-Audit.txt" in the folder, so earlier files stay.
int nextFileNumber(const QDir &folder)
{
    // Anchored at both ends, so only names that are all digits before the suffix count;
    // "3a-CT-Audit.txt" passes the wildcard filter below but not this pattern.
    static const QRegularExpression name(QStringLiteral("^(\\d+)-CT-Audit\\.txt$"));
    int highest = 0;
    for (const QString &file : folder.entryList({ QStringLiteral("*-CT-Audit.txt") }, QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        if (match.hasMatch())
            highest = qMax(highest, match.captured(1).toInt());
    }
    // An empty or missing folder gives 1. With files 1, 2 and 7 present the next is 8, so gaps are
    // never refilled and earlier files are not overwritten.
    return highest + 1;
}

} // namespace

QString CardAudit::maskedCardNumber(const QString &number)
{
    // Four characters or fewer are masked entirely, so a short value is never shown: "1234"
    // becomes "XXXX".
    if (number.size() <= 4)
        return QString(number.size(), QLatin1Char('X'));
    // Only the last four stay readable: "123456789" becomes "XXXXX6789".
    return QString(number.size() - 4, QLatin1Char('X')) + number.right(4);
}

QString CardAudit::maskedTrack(const QString &track)
{
    // Only the length survives, so the audit shows whether track data was present without any of
    // its content.
    return QString(track.size(), QLatin1Char('X'));
}

QStringList CardAudit::recordLines(const TCardTransaction &T)
{
    // The request and the answer use this same list and order, so the two halves of a file line up
    // field by field. The Log entries are joined with CRLF, so that one field can span several
    // file lines.
    return {
        QStringLiteral("TRID= ") + QString::number(T.TRID()),
        QStringLiteral("ActionCodeName= ") + T.ActionCodeName(),
        QStringLiteral("ActionCodeDescription= ") + T.ActionCodeDescription(),
        QStringLiteral("AuthorizationCode= ") + T.AuthorizationCode(),
        QStringLiteral("BalanceAmount= ") + amount(T.BalanceAmount()),
        QStringLiteral("CardNumber= ") + maskedCardNumber(T.CardNumber()),
        QStringLiteral("CardName= ") + T.CardName(),
        QStringLiteral("Cashier= ") + T.Cashier(),
        QStringLiteral("CustomerCode= ") + T.CustomerCode(),
        QStringLiteral("Frequency= ") + QString::number(int(T.Frequency())),
        QStringLiteral("ForceDuplication= ") + yesNo(T.ForceDuplicate()),
        QStringLiteral("GratuityAmount= ") + amount(T.GratuityAmount()),
        QStringLiteral("InvoiceNumber= ") + T.InvoiceNumber(),
        QStringLiteral("Issuer= ") + T.Issuer(),
        QStringLiteral("Log= ") + T.Log().join(QStringLiteral("\r\n")),
        QStringLiteral("MerchantNumber= ") + T.MerchantNumber(),
        QStringLiteral("MIDType= ") + QString::number(int(T.MIDType())),
        QStringLiteral("PurchaseAmount= ") + amount(T.PurchaseAmount()),
        QStringLiteral("OriginalAuthorizedAmount= ") + amount(T.OriginalAuthorizedAmount()),
        QStringLiteral("AuthorizedAmount= ") + amount(T.AuthorizedAmount()),
        QStringLiteral("ReferenceNumber= ") + T.ReferenceNumber(),
        QStringLiteral("AcqReferenceNumber= ") + T.AcqReferenceNumber(),
        QStringLiteral("ProcessData= ") + T.ProcessData(),
        QStringLiteral("RequestResult= ") + T.RequestResult(),
        QStringLiteral("ResponseMessage= ") + T.ResponseMessage(),
        QStringLiteral("AVSResponse= ") + T.AVSResponse(),
        QStringLiteral("CVVResponse= ") + T.CVVResponse(),
        QStringLiteral("ResponseGood= ") + yesNo(T.ResponseGood()),
        QStringLiteral("TaxAmount= ") + amount(T.TaxAmount()),
        QStringLiteral("TaxExempt= ") + yesNo(T.TaxExempt()),
        QStringLiteral("Token= ") + T.Token(),
        QStringLiteral("Track2= ") + maskedTrack(T.Track2()),
        QStringLiteral("TransactionType= ") + T.TransactionType(),
        QStringLiteral("Points= ") + QString::number(T.Points()),
        QStringLiteral("Units= ") + QString::number(T.Units()),
        QStringLiteral("Price= ") + amount(T.Price()),
        QStringLiteral("PromoID= ") + QString::number(T.PromoID()),
        QStringLiteral("PointsBalance= ") + QString::number(T.PointsBalance()),
        QStringLiteral("PromptForNumber= ") + yesNo(T.PromptForNumber()),
        QStringLiteral("PromptForGratuity= ") + yesNo(T.PromptForGratuity()),
        QStringLiteral("LastFourCheck= ") + T.LastFourCheck(),
        QStringLiteral("CardReceipt= ") + T.CardReceipt(),
    };
}

void CardAudit::Start(const TCardTransaction &T)
{
    // Replacing m_lines rather than appending means a second Start before Finish discards the
    // earlier request's lines.
    m_lines = QStringList { QStringLiteral("REQUEST **************") } + recordLines(T);
    m_started = true;
}

QString CardAudit::Finish(const TCardTransaction &T, const QString &folder)
{
    // Without a matching Start there is no request half, so nothing is written and the empty
    // result reads as a failure.
    if (!m_started)
        return {};
    m_lines << QStringLiteral(" REPONSE **************") << recordLines(T);
    // Reset before any file step can fail, so even a failed write needs a fresh Start before the
    // next Finish writes again.
    m_started = false;
    QDir dir(folder);
    // mkpath also creates missing parents. The QDir built above names the same path and works once
    // the folder exists.
    if (!dir.exists() && !QDir().mkpath(folder))
        return {};
    // The number is chosen by scanning the folder at save time, not when the audit started.
    const QString file = dir.filePath(QString::number(nextFileNumber(dir)) + QStringLiteral("-CT-Audit.txt"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an
    // interrupted write leaves no partial file under the numbered name.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    // Every line, the last one included, ends with CRLF, matching the breaks inside the Log field.
    out.write((m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    m_lines.clear();
    // The path is returned only when commit succeeds; otherwise the result is empty.
    return out.commit() ? file : QString();
}
