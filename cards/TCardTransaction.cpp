/*
 * Gives a card transaction record its behaviour. Its action code selects the server command, the
 * transaction type and the description through a table of texts. One-letter AVS and CVV codes are
 * explained through two lookup tables. Clear resets the record but keeps the gratuity prompt and
 * the chip reset count across transactions. Whether a token stands in for the card depends on the
 * token type of the running card services, if there are any.
 */
#include "cards/TCardTransaction.h"

#include "app/common/RixCommon.h"
#include "cards/TzvCardServices.h"

namespace {

// Texts for one action: the server's transaction type, its command name, the command used when a
// token stands in for the card, and the text for the history and the user.
struct ActionTexts
{
    const char *type;
    const char *name;
    const char *tokenName; // nullptr: the same name with a token
    const char *description;
};

// Indexed by TCCActionCode.
constexpr ActionTexts Actions[] = {
    { "", "", nullptr, "" },
    { "Credit", "Sale", "SaleByRecordNo", "Credit Sale" },
    { "Credit", "Return", "ReturnByRecordNo", "Credit Return" },
    { "Credit", "VoidSale", "VoidSaleByRecordNo", "Credit Void Sale" },
    { "Credit", "PreAuth", "PreAuthByRecordNo", "Credit PreAuth" },
    { "Credit", "PreAuthCapture", "PreAuthCaptureByRecordNo", "Credit PreAuth Capture" },
    { "Credit", "VoidReturn", "VoidReturnByRecordNo", "Credit Void Return" },
    { "Credit", "Adjust", "AdjustByRecordNo", "Credit Tip Adjust" },
    { "Credit", "Adjust", "AdjustByRecordNo", "Credit Purchase Adjust" },
    { "Credit", "AuthOnly", nullptr, "Credit Auth Only" },
    { "Credit", "ZeroAuth", nullptr, "Credit Zero Auth" },
    { "Credit", "PreAuth", nullptr, "Bar Tab Start" },
    { "Credit", "PreAuthCapture", "PreAuthCaptureByRecordNo", "Bar Tab End" },
    { "Batch", "BatchSummary", nullptr, "Batch Summary" },
    { "Batch", "BatchClose", nullptr, "Batch Close" },
    { "PrePaid", "Balance", nullptr, "Gift Card Balance" },
    { "PrePaid", "NoNSFSale", nullptr, "Gift Card Sale" },
    { "PrePaid", "Issue", nullptr, "Gift Card Issue" },
    { "PrePaid", "Return", nullptr, "Gift Card Return" },
    { "PrePaid", "Reload", nullptr, "Gift Card Reload" },
    { "PrePaid", "VoidIssue", nullptr, "Gift Card Void Issue" },
    { "PrePaid", "VoidReturn", nullptr, "Gift Card Void Return" },
    { "PrePaid", "VoidReload", nullptr, "Gift Card Void Reload" },
    { "PrePaid", "VoidSale", nullptr, "Gift Card Void Sale" },
    { "PrePaid", "GetPrePaidStripe", nullptr, "Get Prepaid Stripe" },
    { "Other", "GetSignature", nullptr, "Get Signature" },
};

// Codes beyond the table get entry 0, whose texts are all empty. The table must keep one entry per
// TCCActionCode in enum order, 26 in all.
const ActionTexts &textsOf(TCCActionCode action)
{
    const auto index = std::size_t(action);
    return index < std::size(Actions) ? Actions[index] : Actions[0];
}

// A code that is not one character comes back unchanged, so "" stays "". A one-letter code not in
// the table gives an empty string, which leaves its AVS or CVV column unwritten.
QString explained(const QString &code, const char *const table[][2], std::size_t count)
{
    if (code.size() != 1)
        return code;
    for (std::size_t i = 0; i < count; ++i)
        if (code == QLatin1String(table[i][0]))
            return QString::fromLatin1(table[i][1]);
    return {};
}

const char *const AvsTexts[][2] = {
    { "0", "No response sent" },
    { "A", "Address matches, ZIP code does not" },
    { "B", "Address matches, postal code does not" },
    { "C", "No match on address or postal code" },
    { "D", "Street Address and postal code matches" },
    { "M", "Street Address and postal code matches" },
    { "E", "AVS error" },
    { "G", "Service not supported by non-US issuer" },
    { "I", "Address not verified for international transaction" },
    { "N", "No match on address or ZIP code" },
    { "P", "Postal code matches, address does not" },
    { "R", "Retry, system is unavailable or timed out" },
    { "S", "Service not supported by issuer" },
    { "U", "Address information is unavailable" },
    { "W", "9 digit ZIP code matches, address does not" },
    { "X", "Exact match" },
    { "Y", "Address and 5 digit ZIP code match" },
    { "Z", "5 digit ZIP code matches, address does not" },
};

const char *const CvvTexts[][2] = {
    { "M", "CVV2/CVC2/CID match" },
    { "N", "CVV2/CVC2/CID mismatch" },
    { "P", "Not processed" },
    { "S", "Issuer says CVV data should be present, merchant says no" },
    { "U", "Issuer is not certified for CVV" },
};

} // namespace

TCardTransaction::TCardTransaction() = default;

void TCardTransaction::Clear()
{
    // The gratuity prompt and reset count survive Clear, and everything else returns to the
    // default. The MID type is then always set to in-store.
    const bool promptForGratuity = m_promptForGratuity;
    const int resetCount = m_emvResetCount;
    *this = TCardTransaction();
    m_promptForGratuity = promptForGratuity;
    m_emvResetCount = resetCount;
    m_midType = mitInStore;
}

void TCardTransaction::Assign(const TCardTransaction &aTrans)
{
    // Skips self-assignment.
    if (&aTrans != this)
        *this = aTrans;
}

QString TCardTransaction::ActionCodeName() const
{
    return actionCodeName(m_actionCode, HaveToken());
}

QString TCardTransaction::ActionCodeDescription() const
{
    return actionCodeDescription(m_actionCode);
}

QString TCardTransaction::TransactionType() const
{
    return transactionType(m_actionCode);
}

QString TCardTransaction::actionCodeName(TCCActionCode action, bool haveToken)
{
    const ActionTexts &texts = textsOf(action);
    // Example: cacSale gives "SaleByRecordNo" with a token and "Sale" without one. cacAuthOnly has
    // no token name, so it stays "AuthOnly" either way.
    return QString::fromLatin1(haveToken && texts.tokenName ? texts.tokenName : texts.name);
}

QString TCardTransaction::actionCodeDescription(TCCActionCode action)
{
    return QString::fromLatin1(textsOf(action).description);
}

QString TCardTransaction::transactionType(TCCActionCode action)
{
    return QString::fromLatin1(textsOf(action).type);
}

void TCardTransaction::SetCardSwiped(bool value)
{
    m_cardSwiped = value;
    // Swiped implies present, but clearing the swipe does not clear presence.
    if (value)
        m_cardPresent = true;
}

void TCardTransaction::SetExpirationDate(const QString &value)
{
    m_expirationDate = DigitsOnly(value, 0);
}

QString TCardTransaction::explainAVS(const QString &code)
{
    return explained(code, AvsTexts, std::size(AvsTexts));
}

QString TCardTransaction::explainCVV(const QString &code)
{
    return explained(code, CvvTexts, std::size(CvvTexts));
}

QString TCardTransaction::AVSResponse() const
{
    return explainAVS(m_avsResponse);
}

QString TCardTransaction::CVVResponse() const
{
    return explainCVV(m_cvvResponse);
}

bool TCardTransaction::IsAVSResponseGood() const
{
    // An AVS code that is not one character, empty included, counts as good. A one-letter code is
    // good only when it is one of D, G, I, M, X, Y or 0, so "A" is not.
    return m_avsResponse.size() != 1 || QStringLiteral("DGIMXY0").contains(m_avsResponse);
}

bool TCardTransaction::IsCVVResponseGood() const
{
    // Likewise for CVV, where only "M" is good.
    return m_cvvResponse.size() != 1 || m_cvvResponse == QLatin1String("M");
}

bool TCardTransaction::HaveToken() const
{
    // Without a running card services instance, no token is used.
    const TzvCardServices *services = TzvCardServices::existingInstance();
    const TzvTokenType type = services ? services->TokenType() : ttNone;
    switch (type) {
    case ttNone:
        return false;
    case ttMercury:
        return !m_token.isEmpty();
    case ttDatacap:
        // Datacap tokens are used only for a void sale or a tip adjust.
        return !m_token.isEmpty() && (m_actionCode == cacVoidSale || m_actionCode == cacGratuityAdjust);
    }
    // Reached only for a value outside the enumeration.
    return false;
}

bool TCardTransaction::HaveCardNumber() const
{
    // A number with an X in either case is masked, so it does not count as a usable card number.
    return !m_cardNumber.isEmpty() && !m_cardNumber.contains(QLatin1Char('X'), Qt::CaseInsensitive);
}

int TCardTransaction::EMVResetCount()
{
    // -1 means unset. The first read sets it to 2 and keeps that value, which is why this method
    // is not const.
    if (m_emvResetCount == -1)
        m_emvResetCount = 2;
    return m_emvResetCount;
}
