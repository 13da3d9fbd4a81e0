/*
 * Runs every card request of the program through one shared object, which only CardService creates
 * and FreeCardService deletes. ProcessCardTransaction completes a TCardTransaction from its stored
 * row, action and merchant, then hands it to the installed presenter, whose window calls
 * CardWindowTimer. That routes to the gift-card library, a batch, or ProcessCardRequest, which
 * sends through SendCardRequest and records the result. The request document m_request and the
 * answer m_answer are shared and rewritten by each request, side requests included. Failures reach
 * callers in the record's response fields, because guarded turns exceptions into them.
 */
#include "cards/TzvCardServices.h"

#include "cards/ReadCardAnswer.h"
#include "platform/db/DbError.h"
#include "platform/payment/ControlProvider.h"

namespace {

// The single object, or null before CardService runs and after FreeCardService or the object's
// destruction.
TzvCardServices *&instance()
{
    static TzvCardServices *object = nullptr;
    return object;
}

// True only while CardService runs the constructor; the constructor throws when it is false, so no
// other code can build an object.
bool &creating()
{
    static bool flag = false;
    return flag;
}

// Runs the request at once, with nobody to press a button: where no window is installed.
class ImmediateCardWindow : public CardWindow
{
public:
    // With DoManualCard false, CardWindowTimer never takes its manual-entry second try; the other
    // calls have no window to change.
    bool DoManualCard() const override { return false; }
    void ResetManualCard() override { }
    void SetInstructions(const QString &) override { }
    void HideButtons() override { }
    void HideManualCardButton() override { }
    void HideWindow() override { }
};

class ImmediatePresenter : public CardWindowPresenter
{
public:
    void ShowCardWindow(TzvCardServices &services, TCardTransaction &T) override
    {
        // The window lives in this stack frame, so the services' pointer to it is set only for the
        // synchronous CardWindowTimer call and cleared before the window is destroyed.
        ImmediateCardWindow window;
        services.SetOpenCardWindow(&window);
        services.CardWindowTimer(window, T);
        services.SetOpenCardWindow(nullptr);
    }
};

std::shared_ptr<CardWindowPresenter> &presenter()
{
    // Starts as the windowless presenter; setCardWindowPresenter swaps it and never leaves it
    // null.
    static std::shared_ptr<CardWindowPresenter> current = std::make_shared<ImmediatePresenter>();
    return current;
}

payment::GiftCardLibraryFactory &giftFactory()
{
    // While empty, runGiftCardLibrary loads the library from its file instead of calling this
    // factory.
    static payment::GiftCardLibraryFactory factory;
    return factory;
}

DirectServerHosts &directHosts()
{
    // Read only by SetCardServerType, and only for the direct connection type.
    static DirectServerHosts hosts;
    return hosts;
}

} // namespace

// ---------------------------------------------------------------- object

TzvCardServices::TzvCardServices()
{
    // CardService stores the pointer only after this constructor returns, so a set pointer means
    // an object already exists; a clear creating flag means the call did not come from
    // CardService.
    if (instance())
        throw ECardServices("TzvCardServices class is already initialized.");
    if (!creating())
        throw ECardServices("Call the CardService function to reference this class.");
    PrepareProcessorList();
}

TzvCardServices::~TzvCardServices()
{
    // The shared pointer is cleared only when it names this object, so the delete in
    // FreeCardService leaves no pointer to freed memory.
    FreeDSIClient();
    if (instance() == this)
        instance() = nullptr;
}

TzvCardServices &TzvCardServices::CardService()
{
    if (!instance()) {
        // The flag is lowered on success and, through the rethrow path, on failure too, so a
        // throwing constructor does not leave construction open; no object is kept, and the next
        // call tries again.
        creating() = true;
        try {
            instance() = new TzvCardServices();
        } catch (...) {
            creating() = false;
            throw;
        }
        creating() = false;
    }
    return *instance();
}

TzvCardServices *TzvCardServices::existingInstance()
{
    return instance();
}

void TzvCardServices::FreeCardService()
{
    // Deleting runs the destructor, which already clears the pointer; deleting null does nothing,
    // so a second call is harmless.
    delete instance();
    instance() = nullptr;
}

std::shared_ptr<CardWindowPresenter> TzvCardServices::setCardWindowPresenter(std::shared_ptr<CardWindowPresenter> value)
{
    auto previous = presenter();
    // A null value restores the windowless presenter; the previous presenter is returned so the
    // caller can put it back later.
    presenter() = value ? std::move(value) : std::make_shared<ImmediatePresenter>();
    return previous;
}

void TzvCardServices::setGiftCardLibraryFactory(payment::GiftCardLibraryFactory factory)
{
    giftFactory() = std::move(factory);
}

void TzvCardServices::setDirectServerHosts(const DirectServerHosts &hosts)
{
    directHosts() = hosts;
}

void TzvCardServices::SetProcessor(TzvProcessor value)
{
    m_settings.processor = value;
    // Each processor fixes the connection and token type. Only prBrisel sets emvDefaultResetCount
    // (to 1); the others keep whatever value it held, so switching from prBrisel to another
    // processor keeps 1. The server type is then reset to live, so a test-server choice does not
    // survive a processor change.
    switch (value) {
    case prNone:
        m_settings.connectionType = cpNone;
        m_settings.tokenType = ttNone;
        break;
    case prWorldPay:
        m_settings.connectionType = cpNETePay;
        m_settings.tokenType = ttMercury;
        break;
    case prBrisel:
        m_settings.connectionType = cpNETePay;
        m_settings.tokenType = ttDatacap;
        m_settings.emvDefaultResetCount = 1;
        break;
    case prOther:
        m_settings.connectionType = cpNETePay;
        m_settings.tokenType = ttDatacap;
        break;
    }
    SetCardServerType(stLive);
}

void TzvCardServices::SetCardServerType(TzvCardServerType value)
{
    m_settings.cardServerType = value;
    // Server lists are filled only for the direct connection; SetProcessor never picks that type,
    // so after it the lists keep their earlier values.
    if (m_settings.connectionType != cpMercuryDirect)
        return;
    const DirectServerHosts &hosts = directHosts();
    const QString separator = QStringLiteral(";");
    switch (value) {
    case stLive:
        m_settings.serverList = hosts.liveCredit.join(separator);
        m_settings.giftServerList = hosts.liveGift.join(separator);
        break;
    case stTest:
        m_settings.serverList = hosts.testCredit.join(separator);
        m_settings.giftServerList = hosts.testGift.join(separator);
        break;
    case stTestStandIn:
        m_settings.serverList = hosts.standInCredit;
        m_settings.giftServerList = hosts.testGift.join(separator);
        break;
    }
}

QString TzvCardServices::ResponseMessage() const
{
    // Reads the most recent answer, so after a side request it describes that request and not the
    // caller's.
    return GetResponseValue(QStringLiteral("TextResponse"));
}

QString TzvCardServices::SoftwareVersion() const
{
    return m_settings.versionMemo(m_devices.usingChipControl());
}

bool TzvCardServices::HaveEMVDevice() const
{
    return m_devices.haveEMVDevice();
}

bool TzvCardServices::CanDoBarTabs()
{
    // The server's processor name is matched by substring against the two prepared entries: a name
    // containing the first entry's name allows bar tabs, one containing only the second's does
    // not, and any other name gives false.
    const TzvCardProcessor *processor = m_processorList.FindItemByName(NETePayProcessor());
    return processor && processor->AllowBarTabs;
}

void TzvCardServices::PrepareProcessorList()
{
    // Filled only when empty, so a second call cannot add duplicates, which FindItemByName would
    // never reach anyway.
    if (m_processorList.Count() > 0)
        return;
    m_processorList.AddProcessor(QStringLiteral("Mercury"), QStringLiteral("Host"), true, true);
    m_processorList.AddProcessor(QStringLiteral("Vital"), QStringLiteral("Terminal"), true, false);
}

QDateTime TzvCardServices::currentTime() const
{
    // When m_clock is set, it replaces the system clock for every time this object stamps: history
    // times, the request builder and recorded rows.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString TzvCardServices::now() const
{
    return CardTransactionTable::historyTime(currentTime());
}

QString TzvCardServices::AuditFolder() const
{
    return m_audit.folder();
}

// Turns any exception from the operation into a failed record and stops it there, so callers see
// failures only through T. DbError is caught first, so its own message is used even if it is also
// a std::exception; an unknown exception gets a fixed text.
void TzvCardServices::guarded(TCardTransaction &T, const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const db::DbError &error) {
        T.SetResponseGood(false);
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(error.message());
    } catch (const std::exception &error) {
        T.SetResponseGood(false);
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        T.SetResponseGood(false);
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(QStringLiteral("The card request failed."));
    }
}

// ---------------------------------------------------------------- controls and devices

void TzvCardServices::FreeDSIClient()
{
    m_devices.free();
}

void TzvCardServices::CancelRequest()
{
    m_devices.cancelRequest();
}

bool TzvCardServices::IsListedDevice(const QString &sDescription)
{
    return CardDevices::isListedDevice(sDescription);
}

bool TzvCardServices::GetDevicesLists(bool boShowAll)
{
    // Reading the lists writes into m_answer and replaces any answer a caller still meant to read.
    return m_devices.readLists(boShowAll, m_answer);
}

bool TzvCardServices::InitializeDevices(QString &sMessage)
{
    // Returns false only when the lists cannot be read. After that it returns true even for a
    // failed device start, whose text begins with "Error: ", so callers must read sMessage.
    sMessage.clear();
    if (!GetDevicesLists(true)) {
        sMessage = m_devices.listError();
        return false;
    }
    try {
        sMessage = m_devices.choose(m_settings.pdcDeviceName, m_settings.emvDeviceName);
        // The secure-device setup goes only to a stripe device with a real ID, and only when no
        // EMV device was chosen; otherwise sMessage keeps what choose returned.
        if (!m_devices.haveEMVDevice() && m_devices.pdcSecureDeviceID() != CardDevices::None && m_devices.stripe()) {
            m_answer.clear();
            requestBuilder().writeSecureDeviceInit(m_devices.padType(), m_devices.pdcSecureDeviceID());
            m_answer.setText(m_devices.sendToStripe(m_request.text(), m_settings.showDialogs));
            const QString returnCode = GetResponseValue(QStringLiteral("DSIXReturnCode"));
            const QString text = GetResponseValue(QStringLiteral("TextResponse"));
            // A successful status overrides the return code; otherwise the text is "Error: " plus
            // TextResponse and the code in brackets, e.g. "Error: Bad pad (001234)", and one code
            // gets a longer lead-in.
            if (GetResponseValue(QStringLiteral("CmdStatus")) == QLatin1String("Success"))
                sMessage = QStringLiteral("Success");
            else if (returnCode == QLatin1String("003327"))
                sMessage = QStringLiteral("Error: MSR Device is not initialized. ") + text + QStringLiteral(" (")
                    + returnCode + QLatin1Char(')');
            else
                sMessage = QStringLiteral("Error: ") + text + QStringLiteral(" (") + returnCode + QLatin1Char(')');
        }
    } catch (const std::exception &error) {
        sMessage = QStringLiteral("Error: ") + QString::fromLocal8Bit(error.what());
    } catch (...) {
        sMessage = QStringLiteral("Error: the card device did not start.");
    }
    return true;
}

bool TzvCardServices::EMVResetPad()
{
    if (!HaveEMVDevice())
        return true;
    try {
        if (!CreateDSIClient() || !m_devices.chip())
            return false;
        // The reset uses its own document and reads its own answer, leaving m_request and m_answer
        // alone. SendCardRequest relies on this, because it calls the reset between writing the
        // request and sending it.
        CardRequestDocument reset;
        requestBuilder().writeDeviceRequest(
            reset, CardRequestDocument::Kind::Transaction, QStringLiteral("EMVPadReset"), QStringLiteral("none"));
        return elementValue(QStringLiteral("CmdStatus"), m_devices.chip()->processTransaction(reset.text()))
            == QLatin1String("Success");
    } catch (...) {
        return false;
    }
}

bool TzvCardServices::EMVParamDownload()
{
    // Unlike EMVResetPad, this counts a missing EMV device as failure, and the download goes
    // through the shared m_request and m_answer, replacing what they held.
    if (!HaveEMVDevice())
        return false;
    try {
        if (!CreateDSIClient() || !m_devices.chip())
            return false;
        requestBuilder().writeDeviceRequest(m_request, CardRequestDocument::Kind::Administrative,
            QStringLiteral("EMVParamDownload"), QStringLiteral("none"));
        m_answer.setText(m_devices.chip()->processTransaction(m_request.text()));
        return GetResponseValue(QStringLiteral("CmdStatus")) == QLatin1String("Success");
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- requests and answers

void TzvCardServices::AddRequestElement(const QString &sName, const QString &sValue, bool boOptional)
{
    m_request.add(sName, sValue, boOptional);
}

QString TzvCardServices::GetResponseValue(const QString &sName, const QString &sDocument) const
{
    // An empty sDocument means the last answer held in m_answer; any other text is parsed on the
    // spot.
    return sDocument.isEmpty() ? m_answer.value(sName) : elementValue(sName, sDocument);
}

CardRequestBuilder TzvCardServices::requestBuilder()
{
    // Every builder writes into the same m_request and takes its time from currentTime, so a fixed
    // clock reaches the request too.
    return CardRequestBuilder(m_request, m_settings, m_devices, [this] { return currentTime(); });
}

void TzvCardServices::sendRequestDocument()
{
    m_answer.setText(m_devices.send(m_request.text(), m_settings.showDialogs));
}

bool TzvCardServices::SendCardRequest(TCardTransaction &T)
{
    // The audit starts before the request is built; each exit then either drops it (nothing built)
    // or finishes it with the record's outcome.
    m_audit.start(T, m_settings.doCardTransAudit);
    CardRequestBuilder builder = requestBuilder();
    if (!builder.writeTransaction(T)) {
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(QStringLiteral("Invalid Transaction Type"));
        T.SetResponseGood(false);
        m_audit.drop();
        return false;
    }

    m_answer.clear();
    // A tran code that begins with "EMV" marks a chip request: the pad is reset before sending,
    // and a failed reset refuses the request without sending it. The reset after sending is not
    // checked.
    const bool emvRequest = builder.tranCode(T).startsWith(QLatin1String("EMV"));
    if (emvRequest && !EMVResetPad()) {
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(QStringLiteral("Remove card from device"));
        T.SetResponseGood(false);
        m_audit.finish(T, m_settings.doCardTransAudit);
        return false;
    }
    sendRequestDocument();
    if (emvRequest)
        EMVResetPad();
    // Reading the answer also sets the receipt and the refused flag, besides the approval kept
    // here.
    T.SetResponseGood(ReadCardResponse(T));
    m_audit.finish(T, m_settings.doCardTransAudit);
    return T.ResponseGood();
}

bool TzvCardServices::ReadCardResponse(TCardTransaction &T)
{
    const CardAnswerOutcome outcome = readCardAnswer(m_answer, T, m_lastGiftNumber);
    // ProcessCardRequest and RunCardBatch read this flag to skip recording a refused answer.
    m_answerRefused = outcome.refused;
    T.SetCardReceipt(CardReceiptText());
    return outcome.approved;
}

QString TzvCardServices::CardReceiptText() const
{
    return cardReceiptText(m_answer, m_settings.canDoTips, m_devices.usingChipControl(), [this] { return now(); });
}

// ---------------------------------------------------------------- processing

bool TzvCardServices::ProcessCardTransaction(TCardTransaction &aCardTransaction)
{
    // Returns true once the card window was shown, whatever the request's outcome. An early stop
    // (a bar tab with another processor, a missing stored row, an exception) returns false with
    // the reason in T. The bar-tab stop sets only the message and leaves ResponseGood as the
    // caller left it.
    TCardTransaction &T = aCardTransaction;
    bool shown = false;
    guarded(T, [&] {
        if (m_settings.processor != prWorldPay && isBarTabAction(T.ActionCode())) {
            T.SetResponseMessage(QStringLiteral("Bar Tabs are not suppored by this processor"));
            return;
        }
        // The control is chosen first, because the action rewrite below depends on whether the
        // chip control is in use.
        ChooseCardControl(T);
        if (isGiftAction(T.ActionCode()) && m_settings.giftProcessor == gpBrisel) {
            shown = true;
            ShowCardWindow(T);
            return;
        }
        // With the connection and token type that prBrisel and prOther set, or with the chip
        // control, a pre-auth runs as a sale and a post-auth as a gratuity adjust. This comes
        // before the stored row is read, because takeStoredTransaction picks amounts by action
        // code.
        if ((m_settings.connectionType == cpNETePay && m_settings.tokenType == ttDatacap)
            || m_devices.usingChipControl()) {
            if (T.ActionCode() == cacPreAuth)
                T.SetActionCode(cacSale);
            else if (T.ActionCode() == cacPostAuth)
                T.SetActionCode(cacGratuityAdjust);
        }
        // A positive TRID marks a follow-up to a stored row, which must exist.
        if (T.TRID() > 0 && !takeStoredTransaction(T))
            return;
        // Labels are mapped after the stored row is read, so a row whose merchant text is a label
        // such as "Internet" also gets the configured number.
        chooseMerchant(T);
        shown = true;
        ShowCardWindow(T);
    });
    return shown;
}

bool TzvCardServices::takeStoredTransaction(TCardTransaction &T)
{
    if (!m_transTable) {
        T.SetResponseMessage(QStringLiteral("tblTransaction is nil - programmer error"));
        T.SetResponseGood(false);
        return false;
    }
    const std::optional<CardTransactionRow> row = m_transTable->find(T.TRID());
    if (!row) {
        T.SetResponseMessage(QStringLiteral("Invalid Transaction ID"));
        T.SetResponseGood(false);
        return false;
    }
    T.SetInvoiceNumber(row->invoice);
    T.SetMerchantNumber(row->merchantID);
    // Amounts follow the action. For example, a return of a row with purchase 20.00 and gratuity
    // 3.00, asked with a zero amount, refunds 23.00 with no gratuity. A void takes both amounts
    // from the row, and a gratuity adjust keeps a non-zero amount from the caller.
    switch (T.ActionCode()) {
    case cacReturn:
        T.SetGratuityAmount(Money());
        if (T.PurchaseAmount().isZero())
            T.SetPurchaseAmount(row->purchaseAmount + row->gratuityAmount);
        break;
    case cacVoidSale:
        T.SetPurchaseAmount(row->purchaseAmount);
        T.SetGratuityAmount(row->gratuityAmount);
        break;
    case cacPurchaseAdjust:
        T.SetOriginalAuthorizedAmount(row->originalAuthorized);
        break;
    case cacPostAuth:
    case cacBarTabEnd:
        if (T.PurchaseAmount().isZero() && m_settings.tokenType == ttMercury)
            T.SetPurchaseAmount(row->purchaseAmount);
        break;
    case cacGratuityAdjust:
        if (T.PurchaseAmount().isZero())
            T.SetPurchaseAmount(row->purchaseAmount);
        break;
    default:
        T.SetPurchaseAmount(row->purchaseAmount);
        T.SetGratuityAmount(row->gratuityAmount);
    }
    // The caller's token overrides the stored one; the references and process data always come
    // from the row.
    if (T.Token().isEmpty())
        T.SetToken(row->token);
    T.SetReferenceNumber(row->referenceNumber);
    T.SetAuthorizationCode(row->authorizationCode);
    T.SetAcqReferenceNumber(row->acqReferenceNumber);
    T.SetProcessData(row->processData);
    return true;
}

void TzvCardServices::chooseMerchant(TCardTransaction &T) const
{
    // The four labels map to configured numbers and MID types; any other text stays as the
    // merchant number, with mitUnknown.
    const QString merchant = T.MerchantNumber();
    if (merchant == QLatin1String("In-store")) {
        T.SetMerchantNumber(m_settings.inStoreNumber);
        T.SetMIDType(mitInStore);
    } else if (merchant == QLatin1String("Phone Order")) {
        T.SetMerchantNumber(m_settings.motoNumber);
        T.SetMIDType(mitPhoneOrder);
    } else if (merchant == QLatin1String("Internet")) {
        T.SetMerchantNumber(m_settings.internetNumber);
        T.SetMIDType(mitInternet);
    } else if (merchant == QLatin1String("Gift Card")) {
        T.SetMerchantNumber(m_settings.giftNumber);
        T.SetMIDType(mitGiftCard);
    } else {
        T.SetMIDType(mitUnknown);
    }
}

void TzvCardServices::ChooseCardControl(TCardTransaction &T)
{
    // Reset to the stripe control first, so the previous request's choice does not carry over.
    m_devices.useChipControl(false);
    if (!HaveEMVDevice())
        return;
    const QString type = T.TransactionType();
    // Only credit and batch requests that are not bar tabs use the chip control; a negative
    // default reset count leaves the record's own count.
    m_devices.useChipControl(
        (type == QLatin1String("Credit") || type == QLatin1String("Batch")) && !isBarTabAction(T.ActionCode()));
    if (m_settings.emvDefaultResetCount >= 0)
        T.SetEMVResetCount(m_settings.emvDefaultResetCount);
}

void TzvCardServices::ShowCardWindow(TCardTransaction &T)
{
    // The copy keeps the presenter alive even if it is replaced during the call; m_cardWindow is
    // cleared around the call and is set by the presenter only while its window exists.
    const std::shared_ptr<CardWindowPresenter> shown = presenter();
    m_cardWindow = nullptr;
    shown->ShowCardWindow(*this, T);
    m_cardWindow = nullptr;
}

CardWindowLayout TzvCardServices::cardWindowLayout(const TCardTransaction &T) const
{
    CardWindowLayout layout;
    const QString processing = QStringLiteral("Processing... please wait.");
    // Chip requests show no manual-card button; the text depends on whether the request works on a
    // stored record, closes a batch, or needs the device.
    if (m_devices.usingChipControl()) {
        if (T.ActionCodeName().contains(QLatin1String("ByRecordNo")))
            layout.instructions = processing;
        else if (T.TransactionType() == QLatin1String("Batch"))
            layout.instructions = QStringLiteral("Closing Batch... please wait.");
        else
            layout.instructions = QStringLiteral("Follow instructions on device.");
        layout.cancelVisible = false;
        layout.manualCardVisible = false;
        return layout;
    }
    // Without the chip control, the swipe prompt is skipped when the card is already known by
    // token or number, will be typed in, the action is a batch, or no secure device is in use
    // (compared ignoring case).
    if (T.HaveToken() || T.HaveCardNumber() || T.PromptForNumber() || isBatchAction(T.ActionCode())
        || m_devices.secureDeviceIDInUse().compare(CardDevices::None, Qt::CaseInsensitive) == 0) {
        layout.instructions = processing;
        layout.manualCardVisible = false;
        return layout;
    }
    layout.instructions = QStringLiteral("Swipe the card now...");
    // Otherwise the user is told to swipe, and the manual-card button is offered unless gift cards
    // go to gpBrisel.
    layout.manualCardVisible = !(isGiftAction(T.ActionCode()) && m_settings.giftProcessor == gpBrisel);
    return layout;
}

void TzvCardServices::CardWindowTimer(CardWindow &window, TCardTransaction &T)
{
    guarded(T, [&] {
        // There are three routes: gift actions with gpBrisel go to the library, reading the number
        // off the card first if none was given; batch actions go to RunCardBatch; everything else
        // goes to ProcessCardRequest.
        if (isGiftAction(T.ActionCode()) && m_settings.giftProcessor == gpBrisel) {
            if (T.CardNumber().isEmpty())
                T.SetCardNumber(GetGiftNumberFromCard());
            if (!T.CardNumber().isEmpty()) {
                ProcessAdaptGiftCard(T);
            } else {
                // When the card read fails, GetGiftNumberFromCard leaves its message as m_answer's
                // lines, so it is shown here; an empty answer gives a fixed text.
                T.SetResponseMessage(m_answer.isEmpty() ? QStringLiteral("Card number is required")
                                                        : m_answer.lines().join(QLatin1Char('\n')));
                T.SetResponseGood(false);
            }
            return;
        }
        if (isBatchAction(T.ActionCode())) {
            RunCardBatch(T);
            return;
        }
        ProcessCardRequest(T);
        // If the user chose manual entry and the number is not yet being prompted for, the request
        // is sent a second time with prompting on; otherwise the window only shows that it is
        // processing.
        if (!window.DoManualCard() || T.PromptForNumber()) {
            window.SetInstructions(QStringLiteral("Processing... please wait."));
            window.HideButtons();
        } else {
            window.HideManualCardButton();
            T.SetPromptForNumber(true);
            ProcessCardRequest(T);
        }
    });
}

void TzvCardServices::ProcessCardRequest(TCardTransaction &T)
{
    // Cleared first, so a refusal from an earlier request cannot stop this one from being
    // recorded.
    m_answerRefused = false;
    guarded(T, [&] {
        if (!CreateDSIClient()) {
            T.SetResponseMessage(QStringLiteral("Cannot initialize Card ActiveX. "));
            T.SetResponseGood(false);
            // Requests that fail before sending are still recorded, so the table shows the
            // attempt.
            RecordCardTransaction(T);
            return;
        }
        SetServerIP(T.TransactionType());
        if (T.MerchantNumber().isEmpty() && !isGiftAction(T.ActionCode())) {
            T.SetResponseMessage(QStringLiteral("Merchant Number has not been set up"));
            T.SetRequestResult(QStringLiteral("Failed"));
            T.SetResponseGood(false);
            RecordCardTransaction(T);
            return;
        }
        std::optional<TCardTransaction> copy;
        // Only a stripe void that carries process data keeps a copy, for the resend below.
        if (T.ActionCode() == cacVoidSale && !T.ProcessData().isEmpty() && !m_devices.usingChipControl()) {
            copy.emplace();
            copy->Assign(T);
        }
        if (isGiftAction(T.ActionCode()) && m_settings.tokenType == ttMercury && !HaveEMVDevice()) {
            m_lastGiftNumber.clear();
            if (T.CardNumber().isEmpty())
                T.SetCardNumber(GetGiftNumberFromCard());
            // "M" is the mark GetGiftNumberFromCard returns when manual entry was chosen: the
            // number is cleared, prompting is turned on and the window is hidden before sending.
            if (T.CardNumber() == QLatin1String("M")) {
                T.SetCardNumber(QString());
                T.SetPromptForNumber(true);
                if (m_cardWindow) {
                    m_cardWindow->ResetManualCard();
                    m_cardWindow->HideWindow();
                }
            }
            if (!T.CardNumber().isEmpty() || T.PromptForNumber()) {
                SendCardRequest(T);
            } else {
                T.SetResponseGood(false);
                const QString text = ResponseMessage();
                T.SetResponseMessage(text.isEmpty() ? m_answer.lines().join(QLatin1Char('\n')) : text);
            }
        } else {
            SendCardRequest(T);
        }
        // A refused answer is not sent again and not recorded.
        if (m_answerRefused)
            return;
        // A failed void is retried once from the saved copy, without ProcessData and
        // AcqReferenceNumber; restoring the copy undoes what the first answer wrote into T.
        if (copy && !T.ResponseGood()) {
            T.Assign(*copy);
            if (!T.ProcessData().isEmpty()) {
                T.SetProcessData(QString());
                T.SetAcqReferenceNumber(QString());
                SendCardRequest(T);
                if (m_answerRefused)
                    return;
            }
        }
        RecordCardTransaction(T);
    });
}

void TzvCardServices::RecordCardTransaction(TCardTransaction &T)
{
    if (!m_transTable)
        return;
    // For a return, TRID names the sale being returned: it goes to the table as returnedSale and
    // is zeroed so that a new row is made. For example, TRID 57 is passed on, and T ends with the
    // new row's id.
    int returnedSale = 0;
    if (T.ActionCode() == cacReturn) {
        returnedSale = T.TRID();
        T.SetTRID(0);
    }
    // A database failure leaves TRID as set above (0 for a return) and ResponseGood as the card
    // answer set it, and only extends the message; other exceptions reach the caller's guarded.
    try {
        T.SetTRID(m_transTable->RecordCardTransaction(T, returnedSale, m_settings.laneID, currentTime()));
    } catch (const db::DbError &error) {
        // The card side has happened; the user must learn that it was not recorded.
        T.SetResponseMessage(
            T.ResponseMessage() + QStringLiteral("\rThe card transaction could not be recorded: ") + error.message());
    }
}

QString TzvCardServices::GetGiftNumberFromCard()
{
    // The read goes through SendCardRequest with its own record and merchant CardDevices::None, so
    // it replaces m_request and m_answer and is audited on its own.
    TCardTransaction read;
    read.SetActionCode(cacGetPrepaidStripe);
    read.SetMerchantNumber(CardDevices::None);
    SendCardRequest(read);
    m_lastGiftNumber.clear();
    // A manual-entry choice made during the read returns "M" whatever the read gave; a failed read
    // puts its message as m_answer's only line for the caller to show and returns an empty number.
    if (m_cardWindow && m_cardWindow->DoManualCard())
        return QStringLiteral("M");
    if (read.ResponseGood())
        return read.CardNumber();
    m_answer.setLines(QStringList { read.ResponseMessage() });
    return {};
}

// ---------------------------------------------------------------- card server

QString TzvCardServices::GetServerIP()
{
    return m_server.address();
}

bool TzvCardServices::SetServerIP(const QString &sTransType)
{
    return m_server.point(sTransType);
}

bool TzvCardServices::IsServerOnLine()
{
    return m_server.isOnLine();
}

void TzvCardServices::ClearServerInfo()
{
    m_server.forgetDescription();
}

QString TzvCardServices::NETePayVersion()
{
    return m_server.version();
}

QString TzvCardServices::NETePayProcessor()
{
    return m_server.processor();
}

QString TzvCardServices::NETePayName()
{
    return m_server.name();
}

QString TzvCardServices::NETePayType()
{
    return m_server.type();
}

// ---------------------------------------------------------------- batch

void TzvCardServices::RunCardBatch(TCardTransaction &T)
{
    // Merchant numbers come joined by '.', and the loop stops at the first empty piece: "111.222"
    // runs two batches, "111..222" runs one and ".111" runs none.
    const QString merchants = T.MerchantNumber();
    bool allGood = true;
    QString firstFailure;
    for (const QString &merchant : merchants.split(QLatin1Char('.'))) {
        if (merchant.isEmpty())
            break;
        // Each merchant's batch gets a row of its own, carrying its own merchant number.
        T.SetMerchantNumber(merchant);
        T.SetTRID(0);
        m_answerRefused = false;
        SendBatchRequest(T);
        if (!m_answerRefused)
            RecordCardTransaction(T);
        if (!T.ResponseGood() && allGood) {
            allGood = false;
            firstFailure = T.ResponseMessage();
        }
    }
    // The full list is put back; ResponseGood and the message stay those of the last batch unless
    // one of them failed.
    T.SetMerchantNumber(merchants);
    // One merchant's failed batch is not hidden by the next one's success.
    if (!allGood) {
        T.SetResponseGood(false);
        T.SetResponseMessage(firstFailure);
    }
}

bool TzvCardServices::sendBatchDocument(TCardTransaction &T, const QString &tranCode, const QStringList &batchValues)
{
    // Each batch document goes out through the shared m_request, and its answer is read like a
    // card answer, which sets the refused flag that RunCardBatch checks.
    requestBuilder().writeBatch(T, tranCode, batchValues);
    sendRequestDocument();
    T.SetResponseGood(ReadCardResponse(T));
    return T.ResponseGood();
}

void TzvCardServices::SendBatchRequest(TCardTransaction &T)
{
    guarded(T, [&] {
        if (!CreateDSIClient()) {
            T.SetResponseMessage(QStringLiteral("Cannot initialize Card ActiveX. "));
            T.SetResponseGood(false);
            return;
        }
        // The summary comes first; a failed summary ends the batch without a close.
        SetServerIP(QStringLiteral("Batch"));
        if (!sendBatchDocument(T, QStringLiteral("BatchSummary"), {}))
            return;
        QStringList values;
        // Values are read from the summary answer in batchValueNames order and sent back unchanged
        // with the close, which goes out only when the second value is non-empty.
        for (const QString &name : CardRequestBuilder::batchValueNames())
            values << GetResponseValue(name);
        // An inquiry only asks for the summary; only a settlement closes the batch.
        if (T.ActionCode() == cacBatchSettle && !values[1].isEmpty())
            sendBatchDocument(T, QStringLiteral("BatchClose"), values);
    });
}

// ---------------------------------------------------------------- gift-card library

bool TzvCardServices::ProcessAdaptGiftCard(TCardTransaction &aCardTransaction)
{
    TCardTransaction &T = aCardTransaction;
    // A gift void return is refused outright, and an action with no library code returns false
    // without touching T.
    if (T.ActionCode() == cacGiftVoidReturn) {
        T.SetResponseMessage(QStringLiteral("Action is not suppored."));
        T.SetResponseGood(false);
        return false;
    }
    const int action = CardRequestBuilder::giftLibraryAction(T.ActionCode());
    if (action < 0)
        return false;
    m_answerRefused = false;
    guarded(T, [&] { runGiftCardLibrary(T, action); });
    return T.ResponseGood();
}

void TzvCardServices::runGiftCardLibrary(TCardTransaction &T, int action)
{
    // The gift-card label is mapped here too, because the gpBrisel route in ProcessCardTransaction
    // returns before chooseMerchant.
    if (T.MerchantNumber() == QLatin1String("Gift Card"))
        T.SetMerchantNumber(m_settings.giftNumber);
    const payment::GiftCardRequest request = CardRequestBuilder::giftLibraryRequest(T, action, m_settings.testMode);

    m_audit.start(T, m_settings.doCardTransAudit);
    // A set factory supplies the library; otherwise it is loaded from its file.
    std::unique_ptr<payment::GiftCardLibrary> library = giftFactory()
        ? giftFactory()()
        : std::make_unique<payment::LoadedGiftCardLibrary>(payment::giftCardLibraryFile());
    // Start, send and stop run only when loading worked and give no value otherwise. Later
    // messages overwrite earlier ones, so a failed stop replaces the message an answer set.
    const bool loaded = library && library->load();
    const std::optional<int> started = loaded ? library->startGiftCard() : std::nullopt;
    if (!started)
        T.SetResponseMessage(QStringLiteral("Wrenfield.dll is not found"));
    else if (*started == 0)
        T.SetResponseMessage(QStringLiteral("Cannot Start Gift Card DLL"));
    // A library that did not start is still asked: its answer decides.
    const std::optional<QString> answer = loaded ? library->sendRequest(request) : std::nullopt;
    // The answer is kept both as m_answer and as the record's ResponseXML; a refused answer is not
    // recorded.
    if (answer) {
        m_answer.setText(*answer);
        T.SetResponseXML(*answer);
        m_answerRefused = readGiftCardAnswer(*answer, T);
        if (!m_answerRefused)
            RecordCardTransaction(T);
    }
    const std::optional<int> stopped = loaded ? library->stopGiftCard() : std::nullopt;
    if (stopped && *stopped == 0)
        T.SetResponseMessage(QStringLiteral("Cannot Stop GiftCard DLL"));
    // Unloaded whenever a library object exists, whether or not it loaded, and the audit is
    // finished after that.
    if (library)
        library->unload();
    m_audit.finish(T, m_settings.doCardTransAudit);
}
