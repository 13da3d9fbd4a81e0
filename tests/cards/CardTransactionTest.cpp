// The transaction record: its action texts, the explained verification codes and its reset.
#include "cards/TCardTransaction.h"
#include "tests/cards/CardTestSupport.h"

using namespace cardtest;

namespace {

// The fixture adds nothing to the harness. The tests here need the shared card services only for
// the token type that ActionCodeName reads.
class CardTransactionTest : public CardServicesTest
{
};

TEST_F(CardTransactionTest, ActionTextsFollowTheTokenType)
{
    // Each row gives the transaction type, the request name without tokens, the names with a held
    // token under each token type, and the description written to the transaction table.
    const struct
    {
        TCCActionCode action;
        const char *type;
        const char *name;
        const char *nameWithTokenOfFirstType; // with a token and ttMercury
        const char *nameWithTokenOfSecondType; // with a token and ttDatacap
        const char *description;
    } cases[] = {
        { cacNone, "", "", "", "", "" },
        { cacSale, "Credit", "Sale", "SaleByRecordNo", "Sale", "Credit Sale" },
        { cacVoidSale, "Credit", "VoidSale", "VoidSaleByRecordNo", "VoidSaleByRecordNo", "Credit Void Sale" },
        { cacPostAuth, "Credit", "PreAuthCapture", "PreAuthCaptureByRecordNo", "PreAuthCapture",
            "Credit PreAuth Capture" },
        { cacGratuityAdjust, "Credit", "Adjust", "AdjustByRecordNo", "AdjustByRecordNo", "Credit Tip Adjust" },
        { cacPurchaseAdjust, "Credit", "Adjust", "AdjustByRecordNo", "Adjust", "Credit Purchase Adjust" },
        { cacAuthOnly, "Credit", "AuthOnly", "AuthOnly", "AuthOnly", "Credit Auth Only" },
        { cacBarTabStart, "Credit", "PreAuth", "PreAuth", "PreAuth", "Bar Tab Start" },
        { cacBarTabEnd, "Credit", "PreAuthCapture", "PreAuthCaptureByRecordNo", "PreAuthCapture", "Bar Tab End" },
        { cacBatchSettle, "Batch", "BatchClose", "BatchClose", "BatchClose", "Batch Close" },
        { cacGiftSale, "PrePaid", "NoNSFSale", "NoNSFSale", "NoNSFSale", "Gift Card Sale" },
        { cacGiftVoidActivation, "PrePaid", "VoidIssue", "VoidIssue", "VoidIssue", "Gift Card Void Issue" },
        { cacGetPrepaidStripe, "PrePaid", "GetPrePaidStripe", "GetPrePaidStripe", "GetPrePaidStripe",
            "Get Prepaid Stripe" },
        { cacGetSignature, "Other", "GetSignature", "GetSignature", "GetSignature", "Get Signature" },
    };
    for (const auto &c : cases) {
        TCardTransaction T;
        T.SetActionCode(c.action);
        T.SetToken(QStringLiteral("TKN"));
        EXPECT_EQ(T.TransactionType(), QString::fromLatin1(c.type));
        EXPECT_EQ(T.ActionCodeDescription(), QString::fromLatin1(c.description));
        EXPECT_EQ(T.ActionCodeName(), QString::fromLatin1(c.name)) << "without tokens";
        // The token type belongs to the shared card services, not to the transaction, so the same
        // T gives different names as it changes. It is reset to ttNone after every row so the next
        // row starts without tokens.
        services().SetTokenType(ttMercury);
        EXPECT_EQ(T.ActionCodeName(), QString::fromLatin1(c.nameWithTokenOfFirstType));
        services().SetTokenType(ttDatacap);
        EXPECT_EQ(T.ActionCodeName(), QString::fromLatin1(c.nameWithTokenOfSecondType));
        // The second token type is still set here, yet an empty token gives the plain name back. A
        // ByRecordNo name needs both a token type and a held token.
        T.SetToken(QString());
        EXPECT_EQ(T.ActionCodeName(), QString::fromLatin1(c.name)) << "no token held";
        services().SetTokenType(ttNone);
    }
}

TEST_F(CardTransactionTest, VerificationCodesAreExplained)
{
    // Known codes get a text. An unknown single letter such as "Q" gives an empty text and counts
    // as bad, while a longer code such as "YY", or an empty code, is kept as given and counts as
    // good.
    const struct
    {
        const char *avs;
        const char *text;
        bool good;
    } avs[] = {
        { "Y", "Address and 5 digit ZIP code match", true },
        { "N", "No match on address or ZIP code", false },
        { "M", "Street Address and postal code matches", true },
        { "0", "No response sent", true },
        { "A", "Address matches, ZIP code does not", false },
        { "Q", "", false },
        { "YY", "YY", true },
        { "", "", true },
    };
    for (const auto &c : avs) {
        TCardTransaction T;
        T.SetAVSResponse(QString::fromLatin1(c.avs));
        EXPECT_EQ(T.AVSResponse(), QString::fromLatin1(c.text)) << c.avs;
        EXPECT_EQ(T.IsAVSResponseGood(), c.good) << c.avs;
    }
    const struct
    {
        const char *cvv;
        const char *text;
        bool good;
    } cvv[] = {
        { "M", "CVV2/CVC2/CID match", true },
        { "N", "CVV2/CVC2/CID mismatch", false },
        { "S", "Issuer says CVV data should be present, merchant says no", false },
        { "MM", "MM", true },
    };
    // The CVV codes follow the same rules: the known letters are explained, and "MM" passes
    // through unchanged and counts as good.
    for (const auto &c : cvv) {
        TCardTransaction T;
        T.SetCVVResponse(QString::fromLatin1(c.cvv));
        EXPECT_EQ(T.CVVResponse(), QString::fromLatin1(c.text)) << c.cvv;
        EXPECT_EQ(T.IsCVVResponseGood(), c.good) << c.cvv;
    }
}

TEST_F(CardTransactionTest, ClearKeepsTheGratuityPromptAndTheResetCount)
{
    // A fresh transaction has an unknown MID type, and its reset count reads 2 until one is set.
    TCardTransaction T;
    EXPECT_EQ(T.MIDType(), mitUnknown);
    EXPECT_EQ(T.EMVResetCount(), 2) << "an unset count reads as 2";
    T.SetEMVResetCount(5);
    T.SetPromptForGratuity(true);
    T.SetActionCode(cacSale);
    T.SetCardNumber(QStringLiteral("4111"));
    T.SetPurchaseAmount(Money::fromCents(100));
    T.SetFrequency(frtRecurring);
    T.Log() << QStringLiteral("line");
    T.SetResponseGood(true);
    T.SetExpirationDate(QStringLiteral("12/29"));
    // The expiration date is stored without its slash.
    EXPECT_EQ(T.ExpirationDate(), QStringLiteral("1229"));
    T.SetCardSwiped(true);
    // A swiped card counts as present.
    EXPECT_TRUE(T.CardPresent());
    // Clear resets the action, card, amounts, frequency, log, response and card presence, and sets
    // the MID type to in-store. It keeps the gratuity prompt and the reset count set above.
    T.Clear();
    EXPECT_EQ(T.ActionCode(), cacNone);
    EXPECT_EQ(T.CardNumber(), QString());
    EXPECT_TRUE(T.PurchaseAmount().isZero());
    EXPECT_EQ(T.Frequency(), frtOneTime);
    EXPECT_EQ(T.MIDType(), mitInStore);
    EXPECT_TRUE(T.Log().isEmpty());
    EXPECT_FALSE(T.ResponseGood());
    EXPECT_FALSE(T.CardPresent());
    EXPECT_TRUE(T.PromptForGratuity());
    EXPECT_EQ(T.EMVResetCount(), 5);
}

// A number masked with upper- or lower-case x, or an empty number, is not a usable card number.
TEST_F(CardTransactionTest, OnlyAnUnmaskedNumberIsACardNumber)
{
    const struct
    {
        const char *number;
        bool have;
    } cases[] = { { "4111111111111111", true }, { "XXXXXXXXXXXX1111", false }, { "xxxx1111", false }, { "", false } };
    for (const auto &c : cases) {
        TCardTransaction T;
        T.SetCardNumber(QString::fromLatin1(c.number));
        EXPECT_EQ(T.HaveCardNumber(), c.have) << c.number;
    }
}

} // namespace
