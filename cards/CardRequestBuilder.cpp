/*
 * Builds card-service request documents by appending named elements to the shared
 * CardRequestDocument. Which elements are added depends on the settings, on whether the chip
 * control is in use, and on the transaction record. Each write method calls start, adds elements
 * in a fixed order, then calls finish. writeTransaction writes the common head and hands the
 * action-specific tail to addActionElements, which sends each action family to one add*Elements
 * helper. Some helpers also write back into the record (customer code, prompt-for-number flag,
 * balance-check invoice), so the record changes as its request is written. The gift-library
 * helpers fill a separate request struct instead of a document.
 */
#include "cards/CardRequestBuilder.h"

#include <QLocale>

namespace {

// Sent unchanged as SequenceNo in every chip-control transaction, chip batch request and device
// request.
const QString SequenceNo = QStringLiteral("0010010010");
// Sent as UserTrace only when the server type is stTest, in chip transactions and device requests.
const QString TestUserTrace = QStringLiteral("Quorvel Card Service");

// Every amount in this file, in documents and in the gift-library request alike, is turned into
// text here through cardAmountText.
QString amount(Money value)
{
    return cardAmountText(value);
}

// Maps a stripe action name to its chip-control code. Return and ReturnByRecordNo both become
// EMVReturn. Any other name, such as VoidSaleByRecordNo or PreAuth, passes through unchanged.
QString emvTranCode(const QString &name)
{
    if (name == QLatin1String("Sale"))
        return QStringLiteral("EMVSale");
    if (name == QLatin1String("VoidSale"))
        return QStringLiteral("EMVVoidSale");
    if (name == QLatin1String("Return") || name == QLatin1String("ReturnByRecordNo"))
        return QStringLiteral("EMVReturn");
    if (name == QLatin1String("VoidReturn"))
        return QStringLiteral("EMVVoidReturn");
    return name;
}

// The values a batch summary answers and a batch close hands back, in their order.
const QStringList BatchValueNames { QStringLiteral("BatchNo"), QStringLiteral("BatchItemCount"),
    QStringLiteral("NetBatchTotal"), QStringLiteral("CreditPurchaseCount"), QStringLiteral("CreditPurchaseAmount"),
    QStringLiteral("CreditReturnCount"), QStringLiteral("CreditReturnAmount"), QStringLiteral("DebitPurchaseCount"),
    QStringLiteral("DebitPurchaseAmount"), QStringLiteral("DebitReturnCount"), QStringLiteral("DebitReturnAmount") };

} // namespace

// Only references are kept, so the document, settings and devices must outlive the builder. The
// clock is stored by value.
CardRequestBuilder::CardRequestBuilder(CardRequestDocument &request, const CardServiceSettings &settings,
    const CardDevices &devices, std::function<QDateTime()> clock)
    : m_request(request)
    , m_settings(settings)
    , m_devices(devices)
    , m_clock(std::move(clock))
{
}

void CardRequestBuilder::add(const QString &name, const QString &value, bool optional)
{
    m_request.add(name, value, optional);
}

// Writes a raw line, used for the opening and closing tags of element groups; every caller pairs
// an opening line with its closing line.
void CardRequestBuilder::addLine(const QString &line)
{
    m_request.addLine(line);
}

QString CardRequestBuilder::tranCode(const TCardTransaction &T) const
{
    // On the stripe control the record's own action name is sent as it is.
    return chip() ? emvTranCode(T.ActionCodeName()) : T.ActionCodeName();
}

bool CardRequestBuilder::writeTransaction(TCardTransaction &T)
{
    m_request.start(CardRequestDocument::Kind::Transaction);
    // Chip requests lead with the server list, the sequence number and a request to collect the
    // cardholder name; stripe requests carry none of these.
    if (chip()) {
        add(QStringLiteral("HostOrIP"), m_settings.serverList);
        add(QStringLiteral("SequenceNo"), SequenceNo);
        add(QStringLiteral("CollectData"), QStringLiteral("CardholderName"));
        if (m_settings.cardServerType == stTest)
            add(QStringLiteral("UserTrace"), TestUserTrace);
    }
    add(QStringLiteral("MerchantID"), T.MerchantNumber());
    add(QStringLiteral("TerminalID"), m_settings.terminalID, true);
    add(QStringLiteral("OperatorID"), T.Cashier(), true);
    // OKAmount is sent only as Disallow when askOKAmount is off; when it is on, the element is
    // left out.
    if (!m_settings.askOKAmount)
        add(QStringLiteral("OKAmount"), QStringLiteral("Disallow"));
    add(QStringLiteral("TranCode"), tranCode(T));
    add(QStringLiteral("InvoiceNo"), T.InvoiceNumber());
    // Read once, so the SecureDevice element and the prompt decision below both use the same
    // device ID.
    const QString deviceID = m_devices.secureDeviceIDInUse();
    // On the stripe control, a record that already has a token or card number is sent with device
    // None, so the number comes from the record. On chip, the device in use is always sent.
    add(QStringLiteral("SecureDevice"),
        (T.HaveToken() || T.HaveCardNumber()) && !chip() ? CardDevices::None : deviceID);
    add(QStringLiteral("ComPort"), m_settings.comPort);
    // The prompt flag follows the device in use, not the SecureDevice element just sent. A stripe
    // record with a card number and a real device gets no prompt here, while a device ID of None
    // in any case sets it. The flag is only ever set here, never cleared.
    if (deviceID.compare(CardDevices::None, Qt::CaseInsensitive) == 0)
        T.SetPromptForNumber(true);
    add(QStringLiteral("LaneID"), m_settings.laneID, true);
    add(QStringLiteral("Memo"), m_settings.versionMemo(chip()));
    // On stripe, AcctNo is the card number when present, else Prompt when the flag is set
    // (possibly just above), else SecureDevice, so the device reads the card.
    if (!chip()) {
        add(QStringLiteral("TranType"), T.TransactionType());
        addLine(QStringLiteral("<Account>"));
        add(QStringLiteral("AcctNo"),
            T.HaveCardNumber()        ? T.CardNumber()
                : T.PromptForNumber() ? QStringLiteral("Prompt")
                                      : QStringLiteral("SecureDevice"));
        addLine(QStringLiteral("</Account>"));
        // PrePaid sends a fixed IpPort instead of LastFourCheck.
        if (T.TransactionType() == QLatin1String("PrePaid"))
            add(QStringLiteral("IpPort"), QStringLiteral("9100"));
        else
            add(QStringLiteral("LastFourCheck"), T.LastFourCheck(), true);
    } else if (T.PromptForNumber()) {
        // On chip, an Account group is sent only when prompting, and its AcctNo is always Prompt.
        addLine(QStringLiteral("<Account>"));
        add(QStringLiteral("AcctNo"), QStringLiteral("Prompt"));
        addLine(QStringLiteral("</Account>"));
    }
    // An action with no request returns false before finish, so the document stays started but
    // unfinished.
    if (!addActionElements(T))
        return false;
    m_request.finish();
    return true;
}

void CardRequestBuilder::writeBatch(const TCardTransaction &T, const QString &tranCode, const QStringList &batchValues)
{
    m_request.start(CardRequestDocument::Kind::Administrative);
    if (chip()) {
        add(QStringLiteral("HostOrIP"), m_settings.serverList);
        add(QStringLiteral("SequenceNo"), SequenceNo);
        add(QStringLiteral("TranType"), QStringLiteral("Administrative"));
    }
    add(QStringLiteral("MerchantID"), T.MerchantNumber());
    add(QStringLiteral("TerminalID"), m_settings.terminalID, true);
    add(QStringLiteral("Memo"), m_settings.versionMemo(chip()));
    add(QStringLiteral("OperatorID"), T.Cashier(), true);
    add(QStringLiteral("TranCode"), tranCode);
    // Batches use the EMV device ID on chip and None otherwise, unlike transactions, which use the
    // device in use.
    add(QStringLiteral("SecureDevice"), chip() ? m_devices.emvSecureDeviceID() : CardDevices::None);
    add(QStringLiteral("ComPort"), m_settings.comPort);
    // Values are paired by index with BatchValueNames, so the list may hold at most the eleven
    // names, in their order. An empty list, as for a summary, adds no values.
    for (int i = 0; i < batchValues.size(); ++i)
        add(BatchValueNames[i], batchValues[i]);
    m_request.finish();
}

QStringList CardRequestBuilder::batchValueNames()
{
    // Returns a copy, so callers cannot change the shared list.
    return BatchValueNames;
}

void CardRequestBuilder::writeSecureDeviceInit(const QString &padType, const QString &secureDeviceID)
{
    // A device start carries no merchant, terminal or operator, and the pad type and device ID
    // come from the caller rather than from the devices.
    m_request.start(CardRequestDocument::Kind::Administrative);
    add(QStringLiteral("TranType"), QStringLiteral("Setup"));
    add(QStringLiteral("TranCode"), QStringLiteral("SecureDeviceInit"));
    add(QStringLiteral("PadType"), padType);
    add(QStringLiteral("SecureDevice"), secureDeviceID);
    add(QStringLiteral("ComPort"), m_settings.comPort);
    m_request.finish();
}

void CardRequestBuilder::writeServerVersion()
{
    m_request.start(CardRequestDocument::Kind::Administrative);
    // With no in-store number, the merchant is sent as the literal none.
    add(QStringLiteral("MerchantID"),
        m_settings.inStoreNumber.isEmpty() ? QStringLiteral("none") : m_settings.inStoreNumber);
    add(QStringLiteral("TerminalID"), m_settings.terminalID, true);
    add(QStringLiteral("OperatorID"), QStringLiteral("Admin"));
    add(QStringLiteral("TranCode"), QStringLiteral("ServerVersion"));
    // The version query always goes without a device.
    add(QStringLiteral("SecureDevice"), CardDevices::None);
    add(QStringLiteral("ComPort"), m_settings.comPort);
    m_request.finish();
}

// Writes into the given document rather than m_request, which lets it stay const. SequenceNo comes
// last here, while chip transactions send it second.
void CardRequestBuilder::writeDeviceRequest(CardRequestDocument &document, CardRequestDocument::Kind kind,
    const QString &tranCode, const QString &noMerchant) const
{
    document.start(kind);
    document.add(QStringLiteral("HostOrIP"), m_settings.serverList);
    document.add(
        QStringLiteral("MerchantID"), m_settings.inStoreNumber.isEmpty() ? noMerchant : m_settings.inStoreNumber);
    document.add(QStringLiteral("TerminalID"), m_settings.terminalID, true);
    if (m_settings.cardServerType == stTest)
        document.add(QStringLiteral("UserTrace"), TestUserTrace);
    document.add(QStringLiteral("TranCode"), tranCode);
    document.add(QStringLiteral("SecureDevice"), m_devices.emvSecureDeviceID());
    document.add(QStringLiteral("ComPort"), m_settings.comPort);
    document.add(QStringLiteral("SequenceNo"), SequenceNo);
    document.finish();
}

int CardRequestBuilder::giftLibraryAction(TCCActionCode action)
{
    // Pairs share numbers: sale and void reload both give 1, and reload and void sale both give 4.
    // cacGiftVoidReturn is not listed, so it gives -1, as does every non-gift action.
    switch (action) {
    case cacGiftBalance:
        return 0;
    case cacGiftSale:
    case cacGiftVoidReload:
        return 1;
    case cacGiftActivation:
        return 2;
    case cacGiftReturn:
        return 3;
    case cacGiftReload:
    case cacGiftVoidSale:
        return 4;
    case cacGiftVoidActivation:
        return 5;
    default:
        return -1;
    }
}

payment::GiftCardRequest CardRequestBuilder::giftLibraryRequest(const TCardTransaction &T, int action, bool testMode)
{
    // Copies the record's fields as they are, except the purchase and gratuity amounts, which are
    // formatted as text. The record's token is not used.
    payment::GiftCardRequest request;
    request.action = action;
    request.forceDuplicate = T.ForceDuplicate();
    request.testMode = testMode;
    request.merchantNumber = T.MerchantNumber();
    request.cardNumber = T.CardNumber();
    request.purchaseAmount = amount(T.PurchaseAmount());
    request.gratuityAmount = amount(T.GratuityAmount());
    request.invoiceNumber = T.InvoiceNumber();
    request.cashier = T.Cashier();
    request.referenceNumber = T.ReferenceNumber();
    return request;
}

bool CardRequestBuilder::addActionElements(TCardTransaction &T)
{
    switch (T.ActionCode()) {
    // A prepaid stripe read sends only fixed length limits and a timeout, with no amount.
    case cacGetPrepaidStripe:
        add(QStringLiteral("MinLen"), QStringLiteral("10"));
        add(QStringLiteral("MaxLen"), QStringLiteral("30"));
        add(QStringLiteral("PrePaidStripeTimeout"), QStringLiteral("20"));
        return true;
    // A signature request needs nothing beyond the common head.
    case cacGetSignature:
        return true;
    case cacSale:
    case cacPreAuth:
    case cacBarTabStart:
        addCreditSaleElements(T);
        return true;
    case cacVoidSale:
        addVoidSaleElements(T);
        return true;
    case cacReturn:
        addReturnElements(T);
        return true;
    case cacVoidReturn:
        addVoidReturnElements(T);
        return true;
    case cacPostAuth:
    case cacBarTabEnd:
        addCaptureElements(T);
        return true;
    case cacGratuityAdjust:
        addGratuityAdjustElements(T);
        return true;
    case cacPurchaseAdjust:
        addPurchaseAdjustElements(T);
        return true;
    // An auth-only request sends the purchase amount as both Purchase and Authorize, with the
    // invoice as RefNo.
    case cacAuthOnly:
        add(QStringLiteral("RefNo"), T.InvoiceNumber());
        addLine(QStringLiteral("<Amount>"));
        add(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
        add(QStringLiteral("Authorize"), amount(T.PurchaseAmount()));
        addLine(QStringLiteral("</Amount>"));
        return true;
    // A zero auth always sends a Purchase of 0.00, whatever the record's amount.
    case cacZeroAuth:
        add(QStringLiteral("RefNo"), T.InvoiceNumber());
        addLine(QStringLiteral("<Amount>"));
        add(QStringLiteral("Purchase"), QStringLiteral("0.00"));
        addLine(QStringLiteral("</Amount>"));
        return true;
    default:
        // Gift actions count as written even when addGiftElements adds nothing because no gift
        // processor is set. Only actions that are neither listed above nor gift actions give
        // false.
        if (isGiftAction(T.ActionCode())) {
            addGiftElements(T);
            return true;
        }
        return false;
    }
}

void CardRequestBuilder::addRecordNo(const TCardTransaction &T)
{
    add(QStringLiteral("RecordNo"), T.Token().isEmpty() ? QStringLiteral("RecordNumberRequested") : T.Token());
}

void CardRequestBuilder::addFrequency(const TCardTransaction &T)
{
    // Recurring only for frtRecurring; any other frequency value is sent as OneTime.
    add(QStringLiteral("Frequency"),
        T.Frequency() == frtRecurring ? QStringLiteral("Recurring") : QStringLiteral("OneTime"));
}

void CardRequestBuilder::addCreditSaleElements(TCardTransaction &T)
{
    add(QStringLiteral("RefNo"), T.InvoiceNumber());
    add(QStringLiteral("PartialAuth"), QStringLiteral("Allow"));
    if (T.ForceDuplicate())
        add(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    // Only Mercury tokens send frequency and RecordNo with a sale. RecordNo is the token, or a
    // request for a new one.
    if (m_settings.tokenType == ttMercury) {
        addFrequency(T);
        addRecordNo(T);
    }
    addLine(QStringLiteral("<Amount>"));
    add(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    // On stripe, Authorize is added only for PreAuth and BarTabStart, and no gratuity is ever
    // sent. On chip, a gratuity prompt takes precedence over any gratuity amount, and a zero
    // gratuity is left out.
    if (!chip()) {
        if (T.ActionCode() == cacPreAuth || T.ActionCode() == cacBarTabStart)
            add(QStringLiteral("Authorize"), amount(T.PurchaseAmount()));
    } else if (T.PromptForGratuity()) {
        add(QStringLiteral("Gratuity"), QStringLiteral("Prompt"));
    } else if (!T.GratuityAmount().isZero()) {
        add(QStringLiteral("Gratuity"), amount(T.GratuityAmount()));
    }
    if (!T.TaxAmount().isZero())
        add(QStringLiteral("Tax"), amount(T.TaxAmount()));
    addLine(QStringLiteral("</Amount>"));
    // Runs before CustomerCode is written, so a record without a code gets the ten-digit send time
    // instead of an empty element.
    giveCustomerCode(T);
    addLine(QStringLiteral("<TranInfo>"));
    add(QStringLiteral("CustomerCode"), T.CustomerCode());
    addLine(QStringLiteral("</TranInfo>"));
    if (!chip()) {
        // The AVS group appears only when a street or postal code is present, and each part inside
        // it is optional. CVV is sent only on stripe.
        if (!T.CardPostalCode().isEmpty() || !T.CardStreet().isEmpty()) {
            addLine(QStringLiteral("<AVS>"));
            add(QStringLiteral("Address"), T.CardStreet(), true);
            add(QStringLiteral("Zip"), T.CardPostalCode(), true);
            addLine(QStringLiteral("</AVS>"));
        }
        add(QStringLiteral("CVVData"), T.CardCVV(), true);
    }
}

void CardRequestBuilder::addVoidSaleElements(TCardTransaction &T)
{
    const QString name = T.ActionCodeName();
    // On chip, a void sale carries the record's TranType.
    if (chip())
        add(QStringLiteral("TranType"), T.TransactionType());
    // RefNo falls back to the invoice only for Mercury tokens with no reference. In every other
    // case the reference is sent as an optional element, even when it is empty.
    if (m_settings.tokenType == ttMercury && T.ReferenceNumber().isEmpty())
        add(QStringLiteral("RefNo"), T.InvoiceNumber());
    else
        add(QStringLiteral("RefNo"), T.ReferenceNumber(), true);
    // Original-authorization data goes only with Mercury or no tokens, and only when at least one
    // of the three values is present. On chip these elements go ungrouped. ProcessData is left out
    // on stripe when tokens are off.
    if ((m_settings.tokenType == ttMercury || m_settings.tokenType == ttNone)
        && (!T.AcqReferenceNumber().isEmpty() || !T.ProcessData().isEmpty() || !T.AuthorizationCode().isEmpty())) {
        if (!chip())
            addLine(QStringLiteral("<TranInfo>"));
        add(QStringLiteral("AuthCode"), T.AuthorizationCode(), true);
        add(QStringLiteral("AcqRefData"), T.AcqReferenceNumber(), true);
        if (m_settings.tokenType == ttMercury || chip())
            add(QStringLiteral("ProcessData"), T.ProcessData(), true);
        if (!chip())
            addLine(QStringLiteral("</TranInfo>"));
    }
    if (chip()) {
        // On chip, only the ByRecordNo variant sends frequency and record elements. The
        // PartialAuth and original-auth elements inside are added only for Datacap tokens.
        if (name == QLatin1String("VoidSaleByRecordNo")) {
            if (m_settings.tokenType == ttDatacap) {
                add(QStringLiteral("PartialAuth"), QStringLiteral("Allow"));
                add(QStringLiteral("RecordNo"), T.Token(), true);
                add(QStringLiteral("AuthCode"), T.AuthorizationCode(), true);
                add(QStringLiteral("AcqRefData"), T.AcqReferenceNumber(), true);
            }
            addFrequency(T);
            addRecordNo(T);
        }
        // The chip amount group sends purchase and a nonzero gratuity separately, and the return
        // skips the stripe elements below.
        addLine(QStringLiteral("<Amount>"));
        add(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
        if (!T.GratuityAmount().isZero())
            add(QStringLiteral("Gratuity"), amount(T.GratuityAmount()));
        addLine(QStringLiteral("</Amount>"));
        return;
    }
    // On stripe, Mercury tokens send record elements unless the MID type is internet. Datacap
    // tokens send them only for VoidSaleByRecordNo, with the token as optional RecordNo.
    if (m_settings.tokenType == ttMercury && T.MIDType() != mitInternet) {
        addFrequency(T);
        addRecordNo(T);
    } else if (m_settings.tokenType == ttDatacap && name == QLatin1String("VoidSaleByRecordNo")) {
        addFrequency(T);
        add(QStringLiteral("RecordNo"), T.Token(), true);
    }
    addLine(QStringLiteral("<Amount>"));
    // Mercury stripe voids send purchase plus gratuity as one Purchase. For example, a purchase of
    // 20.00 with a 3.00 gratuity is sent as 23.00.
    add(QStringLiteral("Purchase"),
        amount(m_settings.tokenType == ttMercury ? T.PurchaseAmount() + T.GratuityAmount() : T.PurchaseAmount()));
    addLine(QStringLiteral("</Amount>"));
}

void CardRequestBuilder::addReturnElements(TCardTransaction &T)
{
    if (T.ForceDuplicate())
        add(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    add(QStringLiteral("RefNo"), T.InvoiceNumber());
    if (chip()) {
        // Chip returns under Mercury always request a new record number, ignoring any token. Chip
        // sends only the purchase amount.
        if (m_settings.tokenType == ttMercury) {
            addFrequency(T);
            add(QStringLiteral("RecordNo"), QStringLiteral("RecordNumberRequested"));
        }
        addLine(QStringLiteral("<Amount>"));
        add(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
        addLine(QStringLiteral("</Amount>"));
        return;
    }
    // The stripe rules match void sale: record elements for Mercury on a non-internet MID, and
    // purchase plus gratuity summed under Mercury.
    if (m_settings.tokenType == ttMercury && T.MIDType() != mitInternet) {
        addFrequency(T);
        addRecordNo(T);
    }
    addLine(QStringLiteral("<Amount>"));
    add(QStringLiteral("Purchase"),
        amount(m_settings.tokenType == ttMercury ? T.PurchaseAmount() + T.GratuityAmount() : T.PurchaseAmount()));
    addLine(QStringLiteral("</Amount>"));
}

void CardRequestBuilder::addVoidReturnElements(TCardTransaction &T)
{
    // RefNo and AuthCode are always sent as required elements, even when empty.
    add(QStringLiteral("RefNo"), T.ReferenceNumber());
    add(QStringLiteral("AuthCode"), T.AuthorizationCode());
    // On chip, only VoidReturnByRecordNo adds record elements, and the token goes as RecordNo even
    // when empty. TranType is added only for Mercury tokens.
    if (chip() && T.ActionCodeName() == QLatin1String("VoidReturnByRecordNo")) {
        if (m_settings.tokenType == ttMercury)
            add(QStringLiteral("TranType"), T.TransactionType());
        add(QStringLiteral("PartialAuth"), QStringLiteral("Allow"));
        addFrequency(T);
        add(QStringLiteral("RecordNo"), T.Token());
    } else if (!chip() && m_settings.tokenType == ttMercury) {
        addFrequency(T);
        addRecordNo(T);
    }
    // The TranInfo group needs both AcqRefData and ProcessData; with only one of them, neither is
    // sent.
    if (!T.AcqReferenceNumber().isEmpty() && !T.ProcessData().isEmpty()) {
        addLine(QStringLiteral("<TranInfo>"));
        add(QStringLiteral("AcqRefData"), T.AcqReferenceNumber());
        add(QStringLiteral("ProcessData"), T.ProcessData());
        addLine(QStringLiteral("</TranInfo>"));
    }
    addLine(QStringLiteral("<Amount>"));
    add(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    addLine(QStringLiteral("</Amount>"));
}

void CardRequestBuilder::addCaptureElements(TCardTransaction &T)
{
    if (T.ForceDuplicate())
        add(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    add(QStringLiteral("PartialAuth"), QStringLiteral("Allow"));
    add(QStringLiteral("RefNo"), T.ReferenceNumber());
    // Capture sends the token itself as RecordNo, never a request for a new one, and writes it
    // before Frequency, unlike the other helpers.
    if (m_settings.tokenType == ttMercury) {
        add(QStringLiteral("RecordNo"), T.Token());
        addFrequency(T);
    }
    addLine(QStringLiteral("<Amount>"));
    add(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    // Authorize always equals the purchase amount here.
    add(QStringLiteral("Authorize"), amount(T.PurchaseAmount()));
    if (!T.GratuityAmount().isZero())
        add(QStringLiteral("Gratuity"), amount(T.GratuityAmount()));
    if (!T.TaxAmount().isZero())
        add(QStringLiteral("Tax"), amount(T.TaxAmount()));
    addLine(QStringLiteral("</Amount>"));
    // Fills the customer code before TranInfo is written. Inside that group AuthCode and
    // AcqRefData are required, while CustomerCode is optional.
    giveCustomerCode(T);
    addLine(QStringLiteral("<TranInfo>"));
    add(QStringLiteral("AuthCode"), T.AuthorizationCode());
    add(QStringLiteral("AcqRefData"), T.AcqReferenceNumber());
    add(QStringLiteral("CustomerCode"), T.CustomerCode(), true);
    addLine(QStringLiteral("</TranInfo>"));
}

void CardRequestBuilder::addGratuityAdjustElements(TCardTransaction &T)
{
    const QString name = T.ActionCodeName();
    // Duplicate override is never sent on chip for a gratuity adjust.
    if (T.ForceDuplicate() && !chip())
        add(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    add(QStringLiteral("RefNo"), T.ReferenceNumber());
    addLine(QStringLiteral("<Amount>"));
    add(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    add(QStringLiteral("Gratuity"), amount(T.GratuityAmount()));
    addLine(QStringLiteral("</Amount>"));
    // On chip, the original-auth and record elements follow the amount group ungrouped, and all of
    // them are required. The return skips the stripe rules below.
    if (chip()) {
        add(QStringLiteral("TranType"), T.TransactionType());
        add(QStringLiteral("AuthCode"), T.AuthorizationCode());
        add(QStringLiteral("PartialAuth"), QStringLiteral("Allow"));
        add(QStringLiteral("RecordNo"), T.Token());
        addFrequency(T);
        add(QStringLiteral("AcqRefData"), T.AcqReferenceNumber());
        add(QStringLiteral("ProcessData"), T.ProcessData());
        return;
    }
    if (m_settings.tokenType == ttMercury) {
        addFrequency(T);
        addRecordNo(T);
    } else if (m_settings.tokenType == ttDatacap) {
        addFrequency(T);
        if (name == QLatin1String("AdjustByRecordNo"))
            add(QStringLiteral("RecordNo"), T.Token(), true);
    }
    // TranInfo is sent when an auth code is present, or when there is acquirer data on a plain
    // Adjust. AcqRefData is written only for Adjust, so AdjustByRecordNo with an auth code sends
    // AuthCode alone.
    if (!T.AuthorizationCode().isEmpty() || (!T.AcqReferenceNumber().isEmpty() && name == QLatin1String("Adjust"))) {
        addLine(QStringLiteral("<TranInfo>"));
        add(QStringLiteral("AuthCode"), T.AuthorizationCode(), true);
        if (name == QLatin1String("Adjust"))
            add(QStringLiteral("AcqRefData"), T.AcqReferenceNumber(), true);
        addLine(QStringLiteral("</TranInfo>"));
    }
}

void CardRequestBuilder::addPurchaseAdjustElements(TCardTransaction &T)
{
    if (T.ForceDuplicate())
        add(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    add(QStringLiteral("RefNo"), T.ReferenceNumber());
    addLine(QStringLiteral("<Amount>"));
    add(QStringLiteral("OriginalAuthorized"), amount(T.OriginalAuthorizedAmount()));
    add(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    add(QStringLiteral("Gratuity"), amount(T.GratuityAmount()));
    addLine(QStringLiteral("</Amount>"));
    // Any token type other than Mercury, including none, sends the token as RecordNo for
    // AdjustByRecordNo. There is no separate chip branch for purchase adjusts.
    if (m_settings.tokenType == ttMercury) {
        addFrequency(T);
        addRecordNo(T);
    } else if (T.ActionCodeName() == QLatin1String("AdjustByRecordNo")) {
        add(QStringLiteral("RecordNo"), T.Token(), true);
    }
    // TranInfo needs both the acquirer data and the auth code.
    if (!T.AcqReferenceNumber().isEmpty() && !T.AuthorizationCode().isEmpty()) {
        addLine(QStringLiteral("<TranInfo>"));
        add(QStringLiteral("AuthCode"), T.AuthorizationCode());
        add(QStringLiteral("AcqRefData"), T.AcqReferenceNumber());
        addLine(QStringLiteral("</TranInfo>"));
    }
}

void CardRequestBuilder::addGiftElements(TCardTransaction &T)
{
    // With no gift processor, nothing is added, yet addActionElements still reports the request as
    // written.
    if (m_settings.giftProcessor == gpNone)
        return;
    const TCCActionCode action = T.ActionCode();
    if (action == cacGiftBalance) {
        // An empty invoice becomes Balance Check and is written back into the record, then sent as
        // both InvoiceNo and RefNo with a zero purchase.
        if (T.InvoiceNumber().isEmpty())
            T.SetInvoiceNumber(QStringLiteral("Balance Check"));
        add(QStringLiteral("InvoiceNo"), T.InvoiceNumber());
        add(QStringLiteral("RefNo"), T.InvoiceNumber());
        addLine(QStringLiteral("<Amount>"));
        add(QStringLiteral("Purchase"), QStringLiteral("0.00"));
        addLine(QStringLiteral("</Amount>"));
        return;
    }
    // Voids refer to the original by its reference number; every other gift action uses the
    // invoice.
    const bool isVoid = action == cacGiftVoidSale || action == cacGiftVoidReturn || action == cacGiftVoidReload;
    if (T.ForceDuplicate())
        add(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    add(QStringLiteral("RefNo"), isVoid ? T.ReferenceNumber() : T.InvoiceNumber());
    addLine(QStringLiteral("<Amount>"));
    add(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    addLine(QStringLiteral("</Amount>"));
    // Voids and void activation also send the original's auth code.
    if (isVoid || action == cacGiftVoidActivation) {
        addLine(QStringLiteral("<TranInfo>"));
        add(QStringLiteral("AuthCode"), T.AuthorizationCode());
        addLine(QStringLiteral("</TranInfo>"));
    }
}

void CardRequestBuilder::giveCustomerCode(TCardTransaction &T) const
{
    // The C locale keeps the digits ASCII whatever the user's locale. The code is stored in the
    // record, so later requests for the same record reuse it.
    if (T.CustomerCode().isEmpty())
        T.SetCustomerCode(QLocale::c().toString(m_clock(), QStringLiteral("yyMMddHHmm")));
}
