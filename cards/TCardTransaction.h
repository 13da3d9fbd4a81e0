#pragma once

#include "app/common/Money.h"
#include "cards/CardTypes.h"

#include <QString>
#include <QStringList>

// One card request and its answer, as it passes once through the card services: created and
// filled by the caller, read back after the request. Operations report through this record
// (ResponseGood, ResponseMessage, RequestResult) and show nothing themselves.
class TCardTransaction
{
public:
    TCardTransaction();

    // Empties every value but PromptForGratuity and EMVResetCount; the action becomes
    // cacNone, the frequency frtOneTime and the merchant type mitInStore.
    void Clear();
    // Makes this record a copy of aTrans.
    void Assign(const TCardTransaction &aTrans);

    int TRID() const { return m_trid; }
    void SetTRID(int value) { m_trid = value; }
    TCCActionCode ActionCode() const { return m_actionCode; }
    void SetActionCode(TCCActionCode value) { m_actionCode = value; }
    // The request's "TranCode", in its record-number form while the record has a token.
    QString ActionCodeName() const;
    QString ActionCodeDescription() const;
    // "Credit", "Batch", "PrePaid", "Other", or empty for cacNone.
    QString TransactionType() const;

    QString AuthorizationCode() const { return m_authorizationCode; }
    void SetAuthorizationCode(const QString &value) { m_authorizationCode = value; }
    Money BalanceAmount() const { return m_balanceAmount; }
    void SetBalanceAmount(Money value) { m_balanceAmount = value; }
    QString CardCVV() const { return m_cardCVV; }
    void SetCardCVV(const QString &value) { m_cardCVV = value; }
    QString CardName() const { return m_cardName; }
    void SetCardName(const QString &value) { m_cardName = value; }
    QString CardPostalCode() const { return m_cardPostalCode; }
    void SetCardPostalCode(const QString &value) { m_cardPostalCode = value; }
    QString CardStreet() const { return m_cardStreet; }
    void SetCardStreet(const QString &value) { m_cardStreet = value; }
    QString CardNumber() const { return m_cardNumber; }
    void SetCardNumber(const QString &value) { m_cardNumber = value; }
    bool CardSwiped() const { return m_cardSwiped; }
    // True also marks the card present.
    void SetCardSwiped(bool value);
    bool CardPresent() const { return m_cardPresent; }
    void SetCardPresent(bool value) { m_cardPresent = value; }
    QString Cashier() const { return m_cashier; }
    void SetCashier(const QString &value) { m_cashier = value; }
    QString CustomerCode() const { return m_customerCode; }
    void SetCustomerCode(const QString &value) { m_customerCode = value; }
    QString ExpirationDate() const { return m_expirationDate; }
    // Keeps only the digits.
    void SetExpirationDate(const QString &value);
    TzvFrequencyType Frequency() const { return m_frequency; }
    void SetFrequency(TzvFrequencyType value) { m_frequency = value; }
    bool ForceDuplicate() const { return m_forceDuplicate; }
    void SetForceDuplicate(bool value) { m_forceDuplicate = value; }
    Money GratuityAmount() const { return m_gratuityAmount; }
    void SetGratuityAmount(Money value) { m_gratuityAmount = value; }
    QString InvoiceNumber() const { return m_invoiceNumber; }
    void SetInvoiceNumber(const QString &value) { m_invoiceNumber = value; }
    QString Issuer() const { return m_issuer; }
    void SetIssuer(const QString &value) { m_issuer = value; }
    QStringList &Log() { return m_log; }
    const QStringList &Log() const { return m_log; }
    QString MerchantNumber() const { return m_merchantNumber; }
    void SetMerchantNumber(const QString &value) { m_merchantNumber = value; }
    TzvMIDType MIDType() const { return m_midType; }
    void SetMIDType(TzvMIDType value) { m_midType = value; }
    Money PurchaseAmount() const { return m_purchaseAmount; }
    void SetPurchaseAmount(Money value) { m_purchaseAmount = value; }
    Money OriginalAuthorizedAmount() const { return m_originalAuthorizedAmount; }
    void SetOriginalAuthorizedAmount(Money value) { m_originalAuthorizedAmount = value; }
    Money AuthorizedAmount() const { return m_authorizedAmount; }
    void SetAuthorizedAmount(Money value) { m_authorizedAmount = value; }
    QString ReferenceNumber() const { return m_referenceNumber; }
    void SetReferenceNumber(const QString &value) { m_referenceNumber = value; }
    QString AcqReferenceNumber() const { return m_acqReferenceNumber; }
    void SetAcqReferenceNumber(const QString &value) { m_acqReferenceNumber = value; }
    QString ProcessData() const { return m_processData; }
    void SetProcessData(const QString &value) { m_processData = value; }
    QString ResponseXML() const { return m_responseXML; }
    void SetResponseXML(const QString &value) { m_responseXML = value; }
    QString RequestResult() const { return m_requestResult; }
    void SetRequestResult(const QString &value) { m_requestResult = value; }
    QString ResponseMessage() const { return m_responseMessage; }
    void SetResponseMessage(const QString &value) { m_responseMessage = value; }
    // The explanation of the stored code (see explainAVS); writing stores the code.
    QString AVSResponse() const;
    void SetAVSResponse(const QString &value) { m_avsResponse = value; }
    QString CVVResponse() const;
    void SetCVVResponse(const QString &value) { m_cvvResponse = value; }
    bool ResponseGood() const { return m_responseGood; }
    void SetResponseGood(bool value) { m_responseGood = value; }
    Money TaxAmount() const { return m_taxAmount; }
    void SetTaxAmount(Money value) { m_taxAmount = value; }
    bool TaxExempt() const { return m_taxExempt; }
    void SetTaxExempt(bool value) { m_taxExempt = value; }
    QString Token() const { return m_token; }
    void SetToken(const QString &value) { m_token = value; }
    QString Track2() const { return m_track2; }
    void SetTrack2(const QString &value) { m_track2 = value; }
    int Points() const { return m_points; }
    void SetPoints(int value) { m_points = value; }
    int Units() const { return m_units; }
    void SetUnits(int value) { m_units = value; }
    int PromoID() const { return m_promoID; }
    void SetPromoID(int value) { m_promoID = value; }
    int PointsBalance() const { return m_pointsBalance; }
    void SetPointsBalance(int value) { m_pointsBalance = value; }
    Money Price() const { return m_price; }
    void SetPrice(Money value) { m_price = value; }
    // Whether the record refers to the card by the server's token, by the card services'
    // token type: never with ttNone; with ttMercury whenever it holds one; with ttDatacap
    // only for a void sale or a tip adjustment.
    bool HaveToken() const;
    // A card number that is neither empty nor masked with "X".
    bool HaveCardNumber() const;
    bool PromptForNumber() const { return m_promptForNumber; }
    void SetPromptForNumber(bool value) { m_promptForNumber = value; }
    bool PromptForGratuity() const { return m_promptForGratuity; }
    void SetPromptForGratuity(bool value) { m_promptForGratuity = value; }
    QString LastFourCheck() const { return m_lastFourCheck; }
    void SetLastFourCheck(const QString &value) { m_lastFourCheck = value; }
    QString CardReceipt() const { return m_cardReceipt; }
    void SetCardReceipt(const QString &value) { m_cardReceipt = value; }
    // An unset count (-1) reads as 2, which it then keeps.
    int EMVResetCount();
    void SetEMVResetCount(int value) { m_emvResetCount = value; }

    // The stored codes as they came, unexplained.
    QString AVSCode() const { return m_avsResponse; }
    QString CVVCode() const { return m_cvvResponse; }
    bool IsAVSResponseGood() const;
    bool IsCVVResponseGood() const;

    // The explanation of a one-character code; other single characters give an empty text,
    // anything else comes back as it stands.
    static QString explainAVS(const QString &code);
    static QString explainCVV(const QString &code);
    // The action's texts for the token type given.
    static QString actionCodeName(TCCActionCode action, bool haveToken);
    static QString actionCodeDescription(TCCActionCode action);
    static QString transactionType(TCCActionCode action);

private:
    int m_trid = 0;
    TCCActionCode m_actionCode = cacNone;
    QString m_authorizationCode;
    Money m_balanceAmount;
    QString m_cardCVV;
    QString m_cardName;
    QString m_cardPostalCode;
    QString m_cardStreet;
    QString m_cardNumber;
    bool m_cardSwiped = false;
    bool m_cardPresent = false;
    QString m_cashier;
    QString m_customerCode;
    QString m_expirationDate;
    TzvFrequencyType m_frequency = frtOneTime;
    bool m_forceDuplicate = false;
    Money m_gratuityAmount;
    QString m_invoiceNumber;
    QString m_issuer;
    QStringList m_log;
    QString m_merchantNumber;
    TzvMIDType m_midType = mitUnknown;
    Money m_purchaseAmount;
    Money m_originalAuthorizedAmount;
    Money m_authorizedAmount;
    QString m_referenceNumber;
    QString m_acqReferenceNumber;
    QString m_processData;
    QString m_responseXML;
    QString m_requestResult;
    QString m_responseMessage;
    QString m_avsResponse;
    QString m_cvvResponse;
    bool m_responseGood = false;
    Money m_taxAmount;
    bool m_taxExempt = false;
    QString m_token;
    QString m_track2;
    int m_points = 0;
    int m_units = 0;
    int m_promoID = 0;
    int m_pointsBalance = 0;
    Money m_price;
    bool m_promptForNumber = false;
    bool m_promptForGratuity = false;
    QString m_lastFourCheck;
    QString m_cardReceipt;
    int m_emvResetCount = -1;
};
