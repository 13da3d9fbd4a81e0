/*
 * Turns a card server's answer into the fields of a TCardTransaction. readCardAnswer looks each
 * value up by element name in the answer text and sets the codes and card number first. It then
 * reads every amount the answer may carry and checks them all before taking any, so one amount out
 * of bounds fails the whole answer. An approved answer then sets amounts and references, and a
 * declined one a message. The gift-card JSON answer goes through the same check, and
 * cardReceiptText builds the receipt on its own. lastGiftNumber carries a prepaid-stripe read's
 * number to the gift action after it.
 */
#include "cards/ReadCardAnswer.h"

#include <optional>

namespace {

// The most a request for the purchase (and the tip) can have approved; none when it asked for no
// amount (a balance or a card read).
std::optional<Money> mostApproved(Money purchase, Money gratuity)
{
    // An amount of zero or less means nothing was asked, so no upper bound is passed for the
    // authorized amount.
    if (purchase <= Money())
        return std::nullopt;
    // A negative tip counts as none. Example: purchase 20 with gratuity 3 gives 23; gratuity -1
    // gives 20.
    const Money tip = std::max(gratuity, Money());
    // The sum is capped at Money::highest instead of running past it.
    return purchase > Money::highest() - tip ? Money::highest() : purchase + tip;
}

using AnswerValue = std::function<QString(const char *name)>;

// The card number of the answer: a prepaid-stripe read takes it from the track (and keeps it
// for the gift action that follows), a gift action without one from that read.
void readCardNumber(const AnswerValue &value, TCardTransaction &T, QString &lastGiftNumber)
{
    const TCCActionCode action = T.ActionCode();
    if (action == cacGetPrepaidStripe) {
        const QString track = value("PrePaidTrack2");
        // A track without "=" gives -1. The checks below cover three cases: an account part before
        // "=", "=" first, and no "=" at all.
        const qsizetype separator = track.indexOf(QLatin1Char('='));
        QString number;
        if (separator >= 1)
            number = track.left(separator);
        else if (separator == 0)
            // A track without an account part: the number can only come from "AcctNo".
            number = value("AcctNo");
        else if (!value("AcctNo").isEmpty())
            number = value("AcctNo");
        else
            number = track;
        T.SetCardNumber(number);
        // Kept so the next gift action, which may carry no card number, can use it.
        lastGiftNumber = number;
    } else if (action < cacGiftBalance || action > cacGetPrepaidStripe) {
        T.SetCardNumber(value("AcctNo"));
    } else if (isGiftAction(action) && T.CardNumber().isEmpty()) {
        // The kept number is used once and then cleared, so a later gift action does not reuse it.
        if (!lastGiftNumber.isEmpty()) {
            T.SetCardNumber(lastGiftNumber);
            lastGiftNumber.clear();
        } else {
            T.SetCardNumber(value("AcctNo"));
        }
    }
}

// The amounts an answer may carry, read before any is taken.
struct AnswerAmounts
{
    std::optional<Money> purchase;
    std::optional<Money> authorized;
    std::optional<Money> gratuity;
    std::optional<Money> balance;
};

AnswerAmounts readAmounts(const AnswerValue &value, const TCardTransaction &T, bool prePaid, bool approved)
{
    // An amount readCardAmount cannot read is treated as absent, not as zero.
    const auto amountOf = [&](const char *name) {
        Money read;
        return readCardAmount(value(name), &read) ? std::optional<Money>(read) : std::nullopt;
    };
    AnswerAmounts amounts;
    // Only a prepaid answer may replace the purchase amount.
    amounts.purchase = prePaid ? amountOf("Purchase") : std::nullopt;
    // Authorized, balance and gratuity come only from approved answers that are prepaid, partial
    // approvals or sales. Gratuity comes only for a sale whose record prompts for it.
    if (approved
        && (prePaid || value("TextResponse").toUpper() == QLatin1String("PARTIAL AP") || T.ActionCode() == cacSale)) {
        amounts.authorized = amountOf("Authorize");
        if (T.PromptForGratuity() && T.ActionCode() == cacSale)
            amounts.gratuity = amountOf("Gratuity");
        amounts.balance = amountOf("Balance");
    }
    return amounts;
}

// Why the amounts cannot come from the record's request; empty when they can.
QString refusalOf(const AnswerAmounts &amounts, const TCardTransaction &T)
{
    QString refusal;
    // Only the first refusal counts, checked in the order purchase, gratuity, balance, authorized.
    // The first three are checked with no asked amount.
    const auto refuse
        = [&refusal](const char *what, const std::optional<Money> &amount, std::optional<Money> asked = {}) {
              if (refusal.isEmpty() && amount)
                  refusal = refusedCardAmount(QString::fromLatin1(what), *amount, asked);
          };
    refuse("purchase amount", amounts.purchase);
    refuse("gratuity", amounts.gratuity);
    refuse("balance", amounts.balance);
    // The authorized amount is bounded by the purchase plus the larger of the record's and the
    // answer's gratuity, so a tip entered on the device still fits.
    refuse("authorized amount", amounts.authorized,
        mostApproved(T.PurchaseAmount(), std::max(T.GratuityAmount(), amounts.gratuity.value_or(Money()))));
    return refusal;
}

// What the user reads of an answer that was not approved.
void readDecline(const QString &text, const AnswerValue &value, TCardTransaction &T)
{
    const QString returnCode = value("DSIXReturnCode");
    const QString textResponse = value("TextResponse");
    // Three cases: no text at all; no status and no TextResponse, where nothing could be parsed;
    // otherwise the server's text with where it came from.
    if (text.trimmed().isEmpty()) {
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(QStringLiteral("The card device gave no answer."));
    } else if (T.RequestResult().isEmpty() && textResponse.isEmpty()) {
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(QStringLiteral("The card device's answer could not be read."));
    } else {
        // The "003360" return code is shown as a request to swipe again instead of the server's
        // text.
        const QString message = returnCode == QLatin1String("003360")
            ? QStringLiteral("Card stripe not read, please swipe the card again.")
            : textResponse;
        // A return code of "000000" is left off; any other is added after " #".
        const QString codePart = returnCode == QLatin1String("000000") ? QString() : QStringLiteral(" #") + returnCode;
        T.SetResponseMessage(
            message + QStringLiteral("\r(Message Origin: ") + value("ResponseOrigin") + QLatin1Char(')') + codePart);
    }
}

void readApproval(const AnswerValue &value, const AnswerAmounts &amounts, TCardTransaction &T)
{
    T.SetResponseMessage(T.RequestResult() + QStringLiteral("  ") + value("TextResponse"));
    T.SetReferenceNumber(value("RefNo"));
    T.SetProcessData(value("ProcessData"));
    // Only the amounts readAmounts found overwrite the record's; the others keep what the request
    // set.
    if (amounts.authorized)
        T.SetAuthorizedAmount(*amounts.authorized);
    if (amounts.gratuity)
        T.SetGratuityAmount(*amounts.gratuity);
    if (amounts.balance)
        T.SetBalanceAmount(*amounts.balance);
}

} // namespace

CardAnswerOutcome readCardAnswer(const CardAnswerDocument &answer, TCardTransaction &T, QString &lastGiftNumber)
{
    const QString text = answer.text();
    // The record keeps the answer without tabs, while values are looked up in the original text.
    QString withoutTabs = text;
    withoutTabs.remove(QLatin1Char('\t'));
    T.SetResponseXML(withoutTabs);
    const AnswerValue value = [&text](const char *name) { return elementValue(QString::fromLatin1(name), text); };

    T.SetRequestResult(value("CmdStatus"));
    T.SetAVSResponse(value("AVSResult"));
    T.SetCVVResponse(value("CVVResult"));
    // Runs before the amounts are read, so a prepaid read stores its number even when the answer
    // is then refused.
    readCardNumber(value, T, lastGiftNumber);
    T.SetAuthorizationCode(value("AuthCode"));
    T.SetAcqReferenceNumber(value("AcqRefData"));
    T.SetToken(value("RecordNo"));
    T.SetIssuer(value("CardType"));

    // The gift and prepaid-stripe actions have the type "PrePaid" in the action table.
    const bool prePaid = T.TransactionType() == QLatin1String("PrePaid");
    const QString status = T.RequestResult().toUpper();
    // Either "APPROVED" or "SUCCESS", in any case, counts as approved.
    const bool approved = status == QLatin1String("APPROVED") || status == QLatin1String("SUCCESS");

    // The amounts are read before any is taken: an answer with an amount the request cannot
    // have produced is refused whole, and nothing of it is recorded.
    const AnswerAmounts amounts = readAmounts(value, T, prePaid, approved);
    const QString refusal = refusalOf(amounts, T);
    if (!refusal.isEmpty()) {
        // The refusal replaces the status and message; the codes, token and card number read above
        // stay set.
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(refusal);
        return { false, true };
    }

    // A prepaid purchase amount is taken even when the answer is declined.
    if (amounts.purchase)
        T.SetPurchaseAmount(*amounts.purchase);
    if (approved)
        readApproval(value, amounts, T);
    else
        readDecline(text, value, T);
    return { approved, false };
}

// Answers true only for a refusal. An unreadable answer is recorded as an error and answers false.
bool readGiftCardAnswer(const QString &answer, TCardTransaction &T)
{
    const CardJsonAnswer json(answer);
    if (!json.readable()) {
        T.SetResponseGood(false);
        T.SetRequestResult(QStringLiteral("Error"));
        T.SetResponseMessage(QStringLiteral("The gift card answer could not be read."));
        return false;
    }
    // Only a StatusCode of exactly "200" counts as good.
    T.SetResponseGood(json.value(QStringLiteral("StatusCode")) == QLatin1String("200"));
    if (T.ResponseGood()) {
        T.SetResponseMessage(json.value(QStringLiteral("ServerMessage")));
        T.SetRequestResult(QStringLiteral("Approved"));
    } else {
        T.SetResponseMessage(json.value(QStringLiteral("Message")) + QStringLiteral(" (")
            + json.value(QStringLiteral("ErrorCode")) + QStringLiteral(") ")
            + json.value(QStringLiteral("ErrorMessage")));
        T.SetRequestResult(QStringLiteral("Error"));
    }
    Money balance;
    Money finalAmount;
    const bool haveBalance = readCardAmount(json.value(QStringLiteral("CardBalance")), &balance);
    const bool haveFinal = readCardAmount(json.value(QStringLiteral("FinalTransactionAmount")), &finalAmount);
    // An answer the request cannot have produced is refused whole and not recorded.
    QString refusal = haveBalance ? refusedCardAmount(QStringLiteral("balance"), balance) : QString();
    if (refusal.isEmpty() && haveFinal)
        refusal = refusedCardAmount(
            QStringLiteral("final amount"), finalAmount, mostApproved(T.PurchaseAmount(), T.GratuityAmount()));
    if (!refusal.isEmpty()) {
        // ResponseGood, already set from StatusCode, is cleared so a refused answer never reads as
        // good.
        T.SetResponseGood(false);
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(refusal);
        return true;
    }
    if (haveBalance)
        T.SetBalanceAmount(balance);
    // The final transaction amount becomes the authorized amount.
    if (haveFinal)
        T.SetAuthorizedAmount(finalAmount);
    T.SetReferenceNumber(json.value(QStringLiteral("ReferenceCode")));
    return false;
}

QString cardReceiptText(
    const CardAnswerDocument &answer, bool canDoTips, bool chipControl, const std::function<QString()> &now)
{
    QString receipt;
    bool inBlock = false;
    bool found = false;
    // A line containing "<PrintData>" opens the block and is itself read as a print line. The line
    // with "</PrintData>" is skipped.
    for (const QString &line : answer.lines()) {
        if (line.contains(QLatin1String("<PrintData>")))
            inBlock = true;
        if (line.contains(QLatin1String("</PrintData>"))) {
            inBlock = false;
            continue;
        }
        if (!inBlock)
            continue;
        found = true;
        // The text runs from just after the first dot to the next "</Li". In
        // `<Line1>.SALE</Line1>` the dot is at 7, so the text is "SALE". A line without "</Li"
        // after the dot gives an empty receipt line.
        const qsizetype dot = line.indexOf(QLatin1Char('.'));
        const qsizetype start = dot < 0 ? 0 : dot + 1;
        const qsizetype end = line.indexOf(QLatin1String("</Li"), start);
        QString text = end < 0 ? QString() : unescapeXmlText(line.mid(start, end - start));
        // With tips, "===" rules are dropped and a line starting with TOTAL becomes blank TIP and
        // TOTAL lines to fill in. A line starting with "x_", in either case, is cut to 38
        // characters.
        if (canDoTips) {
            if (text.contains(QLatin1String("===")))
                continue;
            if (text.left(5) == QLatin1String("TOTAL")) {
                receipt
                    += QStringLiteral("\r\r\rTIP: ___________________________\r\r\rTOTAL: _________________________\r");
                continue;
            }
            if (text.startsWith(QLatin1String("x_"), Qt::CaseInsensitive))
                text = text.left(38);
        }
        receipt += text + QLatin1Char('\r');
    }
    // The answer's own lines are used whenever there are any. The written-out receipt is only for
    // a chip answer that was reversed without them.
    if (found || !chipControl
        || answer.value(QStringLiteral("TextResponse")).compare(QStringLiteral("REVERSED"), Qt::CaseInsensitive) != 0)
        return receipt;
    const auto v = [&answer](const char *name) { return answer.value(QString::fromLatin1(name)); };
    return QStringLiteral("MERCHANT ID: ") + v("MerchantID") + QStringLiteral("\r\r") + QStringLiteral("TERMINAL ID: ")
        + v("TerminalID") + QStringLiteral("\r\r") + QStringLiteral("TRANS TYPE: ") + v("TranCode")
        + QStringLiteral(" (REVERSED)\r\r") + QStringLiteral("CARD: ") + v("CardType") + QStringLiteral("  ")
        + v("AcctNo") + QStringLiteral("\r") + QStringLiteral("DATE: ") + now() + QStringLiteral("\r\r")
        + QStringLiteral("INVOICE: ") + v("InvoiceNo") + QStringLiteral("\r") + QStringLiteral("AUTH CODE: ")
        + v("AuthCode") + QStringLiteral("\r") + QStringLiteral("REFERENCE: ") + v("RefNo") + QStringLiteral("\r")
        + QStringLiteral("CASHIER: ") + v("OperatorID") + QStringLiteral("\r\r") + QStringLiteral("AMOUNT: ")
        + v("Purchase") + QStringLiteral("\r") + QStringLiteral("AUTHORIZED: ") + v("Authorize")
        + QStringLiteral("\r\r") + v("CmdStatus") + QStringLiteral("\r");
}
