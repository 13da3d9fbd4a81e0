#include "cards/TzvCardServices.h"

#include "app/common/RixCommon.h"
#include "platform/db/DbError.h"
#include "platform/payment/ControlProvider.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QString None = QStringLiteral("NONE");
const QString SequenceNo = QStringLiteral("0010010010");
const QString TestUserTrace = QStringLiteral("Quorvel Card Service");
// Handed to the stripe control as client-server password and user trace data; no password is
// configured on this system.
const QString Placeholder = QStringLiteral("*");

TzvCardServices *&instance()
{
    static TzvCardServices *object = nullptr;
    return object;
}

bool &creating()
{
    static bool flag = false;
    return flag;
}

// Runs the request at once, with nobody to press a button: where no window is installed.
class ImmediateCardWindow : public CardWindow
{
public:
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
        ImmediateCardWindow window;
        services.SetOpenCardWindow(&window);
        services.CardWindowTimer(window, T);
        services.SetOpenCardWindow(nullptr);
    }
};

std::shared_ptr<CardWindowPresenter> &presenter()
{
    static std::shared_ptr<CardWindowPresenter> current = std::make_shared<ImmediatePresenter>();
    return current;
}

payment::GiftCardLibraryFactory &giftFactory()
{
    static payment::GiftCardLibraryFactory factory;
    return factory;
}

DirectServerHosts &directHosts()
{
    static DirectServerHosts hosts;
    return hosts;
}

QString amount(Money value)
{
    return cardAmountText(value);
}

// The most a request for the purchase (and the tip) can have approved; none when it asked for no
// amount (a balance or a card read).
std::optional<Money> mostApproved(Money purchase, Money gratuity)
{
    if (purchase <= Money())
        return std::nullopt;
    const Money tip = std::max(gratuity, Money());
    return purchase > Money::highest() - tip ? Money::highest() : purchase + tip;
}

bool sameIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The values a batch summary answers and a batch close hands back, in their order.
const QStringList BatchValueNames { QStringLiteral("BatchNo"), QStringLiteral("BatchItemCount"),
    QStringLiteral("NetBatchTotal"), QStringLiteral("CreditPurchaseCount"), QStringLiteral("CreditPurchaseAmount"),
    QStringLiteral("CreditReturnCount"), QStringLiteral("CreditReturnAmount"), QStringLiteral("DebitPurchaseCount"),
    QStringLiteral("DebitPurchaseAmount"), QStringLiteral("DebitReturnCount"), QStringLiteral("DebitReturnAmount") };

} // namespace

// ---------------------------------------------------------------- object

TzvCardServices::TzvCardServices()
{
    if (instance())
        throw ECardServices("TzvCardServices class is already initialized.");
    if (!creating())
        throw ECardServices("Call the CardService function to reference this class.");
    PrepareProcessorList();
}

TzvCardServices::~TzvCardServices()
{
    FreeDSIClient();
    if (instance() == this)
        instance() = nullptr;
}

TzvCardServices &TzvCardServices::CardService()
{
    if (!instance()) {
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
    delete instance();
    instance() = nullptr;
}

std::shared_ptr<CardWindowPresenter> TzvCardServices::setCardWindowPresenter(std::shared_ptr<CardWindowPresenter> value)
{
    auto previous = presenter();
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
    m_processor = value;
    switch (value) {
    case prNone:
        m_connectionType = cpNone;
        m_tokenType = ttNone;
        break;
    case prWorldPay:
        m_connectionType = cpNETePay;
        m_tokenType = ttMercury;
        break;
    case prBrisel:
        m_connectionType = cpNETePay;
        m_tokenType = ttDatacap;
        m_emvDefaultResetCount = 1;
        break;
    case prOther:
        m_connectionType = cpNETePay;
        m_tokenType = ttDatacap;
        break;
    }
    SetCardServerType(stLive);
}

void TzvCardServices::SetCardServerType(TzvCardServerType value)
{
    m_cardServerType = value;
    if (m_connectionType != cpMercuryDirect)
        return;
    const DirectServerHosts &hosts = directHosts();
    const QString separator = QStringLiteral(";");
    switch (value) {
    case stLive:
        m_serverList = hosts.liveCredit.join(separator);
        m_giftServerList = hosts.liveGift.join(separator);
        break;
    case stTest:
        m_serverList = hosts.testCredit.join(separator);
        m_giftServerList = hosts.testGift.join(separator);
        break;
    case stTestStandIn:
        m_serverList = hosts.standInCredit;
        m_giftServerList = hosts.testGift.join(separator);
        break;
    }
}

QString TzvCardServices::ResponseMessage() const
{
    return GetResponseValue(QStringLiteral("TextResponse"));
}

QString TzvCardServices::SoftwareVersion() const
{
    return m_softwareVersion + (m_useEMVX ? QStringLiteral(" EMVX") : QStringLiteral(" PDCX"));
}

bool TzvCardServices::HaveEMVDevice() const
{
    return m_emvSecureDeviceID != None;
}

bool TzvCardServices::CanDoBarTabs()
{
    const TzvCardProcessor *processor = m_processorList.FindItemByName(NETePayProcessor());
    return processor && processor->AllowBarTabs;
}

void TzvCardServices::PrepareProcessorList()
{
    if (m_processorList.Count() > 0)
        return;
    m_processorList.AddProcessor(QStringLiteral("Mercury"), QStringLiteral("Host"), true, true);
    m_processorList.AddProcessor(QStringLiteral("Vital"), QStringLiteral("Terminal"), true, false);
}

QDateTime TzvCardServices::currentTime() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString TzvCardServices::now() const
{
    return CardTransactionTable::historyTime(currentTime());
}

QString TzvCardServices::AuditFolder() const
{
    return m_auditFolder.isEmpty() ? GetAppPath() : m_auditFolder;
}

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

bool TzvCardServices::CreateDSIClient()
{
    bool ok = true;
    payment::ControlProvider &provider = payment::installedControls();
    if (!m_stripe) {
        try {
            m_stripe = provider.createStripeControl();
            if (m_stripe) {
                m_stripe->setResponseTimeout(60);
                m_stripe->setConnectTimeout(10);
            } else {
                ok = false;
            }
        } catch (...) {
            m_stripe.reset();
            ok = false;
        }
    }
    // A workstation without the chip control simply has no chip device in use.
    if (!m_chip) {
        try {
            m_chip = provider.createChipControl();
        } catch (...) {
            m_chip.reset();
        }
    }
    return ok;
}

void TzvCardServices::FreeDSIClient()
{
    m_stripe.reset();
    m_chip.reset();
}

void TzvCardServices::CancelRequest()
{
    try {
        if (m_stripe)
            m_stripe->cancelRequest();
    } catch (...) {
        // A control that cannot cancel leaves the request to end by itself.
    }
}

void TzvCardServices::setXMLResponse(const QString &text)
{
    m_xmlResponse.clear();
    if (text.isEmpty())
        return;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    m_xmlResponse = lines;
}

QString TzvCardServices::xmlResponseText() const
{
    QString text;
    for (const QString &line : m_xmlResponse)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool TzvCardServices::IsListedDevice(const QString &sDescription)
{
    static const QStringList listed { QStringLiteral("IDTech MSR Encrypted"),
        QStringLiteral("Verifone Vx805 PIN pad running XPI with Contactless"),
        QStringLiteral("Verifone Vx805 Pinpad running XPI with Mercury E2E Encryption"),
        QStringLiteral("Verifone Vx805 XPI - Mercury"), QStringLiteral("Verifone Vx805 XPI - TSYS") };
    for (const QString &name : listed)
        if (sameIgnoringCase(name, sDescription))
            return true;
    return false;
}

bool TzvCardServices::readDeviceDocument(
    const QStringList &lines, TzvCardDeviceList &list, bool withPadTypes, bool boShowAll)
{
    const QString document = lines.join(QStringLiteral("\r\n"));
    bool ok = false;
    const int count = elementValue(QStringLiteral("NumSecureDevices"), document).trimmed().toInt(&ok);
    if (!ok || count < 0) {
        m_deviceListError = QStringLiteral("The card device list could not be read: it does not say how many "
                                           "devices there are.");
        return false;
    }
    list.AddDevice(QStringLiteral("None"), QString(), None, None, QString());
    qsizetype cursor = 0;
    for (int n = 1; n <= count; ++n) {
        const QString number = QString::number(n);
        const QString header = QStringLiteral("<SecureDevice") + number + QLatin1Char('>');
        qsizetype at = cursor;
        while (at < lines.size() && lines[at].trimmed() != header)
            ++at;
        const qsizetype needed = withPadTypes ? 5 : 3;
        if (at + needed >= lines.size()) {
            m_deviceListError = QStringLiteral("The card device list could not be read: device %1 of %2 is "
                                               "missing or incomplete.")
                                    .arg(n)
                                    .arg(count);
            return false;
        }
        const auto value
            = [&](qsizetype offset, const QString &name) { return elementValue(name, lines[at + offset]); };
        const QString description = value(1, QStringLiteral("Description") + number);
        const QString deviceInterface = value(2, QStringLiteral("Interface") + number);
        const QString deviceID = value(3, QStringLiteral("SecureDeviceID") + number);
        QString padType1;
        QString padType2;
        cursor = at + 3;
        if (withPadTypes) {
            const QString padCount = value(4, QStringLiteral("NumPadTypes") + number).trimmed();
            padType1 = value(5, QStringLiteral("SecureDevice") + number + QStringLiteral("PadType1"));
            cursor = at + 5;
            if (padCount == QLatin1String("2")) {
                if (at + 6 >= lines.size()) {
                    m_deviceListError
                        = QStringLiteral("The card device list could not be read: device %1 of %2 is incomplete.")
                              .arg(n)
                              .arg(count);
                    return false;
                }
                padType2 = value(6, QStringLiteral("SecureDevice") + number + QStringLiteral("PadType2"));
                cursor = at + 6;
            }
        }
        if (boShowAll || IsListedDevice(description))
            list.AddDevice(description, deviceInterface, deviceID, padType1, padType2);
    }
    return true;
}

bool TzvCardServices::GetDevicesLists(bool boShowAll)
{
    m_deviceListError.clear();
    try {
        if (!CreateDSIClient())
            return false;
        setXMLResponse(m_stripe->getDevicesInfo());
        m_pdcDeviceList.Clear();
        if (!readDeviceDocument(m_xmlResponse, m_pdcDeviceList, true, boShowAll))
            return false;
        m_xmlResponse.clear();
        m_emvDeviceList.Clear();
        if (m_chip) {
            setXMLResponse(m_chip->getDevicesInfo());
            if (!readDeviceDocument(m_xmlResponse, m_emvDeviceList, false, boShowAll))
                return false;
        }
        return true;
    } catch (const std::exception &error) {
        m_deviceListError
            = QStringLiteral("The card device list could not be read: ") + QString::fromLocal8Bit(error.what());
    } catch (...) {
        m_deviceListError = QStringLiteral("The card device list could not be read.");
    }
    return false;
}

bool TzvCardServices::InitializeDevices(QString &sMessage)
{
    sMessage.clear();
    if (!GetDevicesLists(true)) {
        sMessage = m_deviceListError;
        return false;
    }
    try {
        if (const TzvCardDevice *device = m_pdcDeviceList.FindItemByName(m_pdcDeviceName)) {
            m_padType = device->PadType1;
            m_pdcSecureDeviceID = device->SecureDeviceID;
            sMessage = QStringLiteral("PDCX is initialized");
        } else {
            m_padType = QStringLiteral("None");
            m_pdcSecureDeviceID = None;
        }
        if (sameIgnoringCase(m_padType, None) && sameIgnoringCase(m_pdcSecureDeviceID, None))
            sMessage = QStringLiteral("No PDCX device in use");

        const QString joint = sMessage.isEmpty() ? QString() : QStringLiteral(" and ");
        if (const TzvCardDevice *device = m_emvDeviceList.FindItemByName(m_emvDeviceName)) {
            m_emvSecureDeviceID = device->SecureDeviceID;
            sMessage += joint + QStringLiteral("EMVX is initialized");
        } else {
            m_emvSecureDeviceID = None;
            sMessage += joint + QStringLiteral("No EMVX device in use");
        }

        if (m_emvSecureDeviceID == None && m_pdcSecureDeviceID != None && m_stripe) {
            m_xmlResponse.clear();
            m_request.start(CardRequestDocument::Kind::Administrative);
            m_request.add(QStringLiteral("TranType"), QStringLiteral("Setup"));
            m_request.add(QStringLiteral("TranCode"), QStringLiteral("SecureDeviceInit"));
            m_request.add(QStringLiteral("PadType"), m_padType);
            m_request.add(QStringLiteral("SecureDevice"), m_pdcSecureDeviceID);
            m_request.add(QStringLiteral("ComPort"), m_comPort);
            m_request.finish();
            setXMLResponse(m_stripe->processTransaction(m_request.text(), m_showDialogs, Placeholder, Placeholder));
            const QString returnCode = GetResponseValue(QStringLiteral("DSIXReturnCode"));
            const QString text = GetResponseValue(QStringLiteral("TextResponse"));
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

// ---------------------------------------------------------------- documents

void TzvCardServices::AddRequestElement(const QString &sName, const QString &sValue, bool boOptional)
{
    m_request.add(sName, sValue, boOptional);
}

QString TzvCardServices::GetResponseValue(const QString &sName, const QString &sDocument) const
{
    return elementValue(sName, sDocument.isEmpty() ? xmlResponseText() : sDocument);
}

QString TzvCardServices::secureDeviceIDInUse() const
{
    return m_useEMVX ? m_emvSecureDeviceID : m_pdcSecureDeviceID;
}

QString TzvCardServices::emvTranCode(const QString &name) const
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

void TzvCardServices::sendRequestDocument(const QString &text)
{
    if (m_useEMVX) {
        if (!m_chip)
            throw payment::ControlError("Cannot initialize Card ActiveX. ");
        setXMLResponse(m_chip->processTransaction(text));
    } else {
        if (!m_stripe)
            throw payment::ControlError("Cannot initialize Card ActiveX. ");
        setXMLResponse(m_stripe->processTransaction(text, m_showDialogs, Placeholder, Placeholder));
    }
}

void TzvCardServices::startAudit(const TCardTransaction &T)
{
    if (!m_doCardTransAudit)
        return;
    m_audit = std::make_unique<CardAudit>();
    m_audit->Start(T);
}

void TzvCardServices::finishAudit(const TCardTransaction &T)
{
    if (!m_doCardTransAudit || !m_audit)
        return;
    m_audit->Finish(T, AuditFolder());
    m_audit.reset();
}

bool TzvCardServices::SendCardRequest(TCardTransaction &T)
{
    startAudit(T);
    m_request.start(CardRequestDocument::Kind::Transaction);
    if (m_useEMVX) {
        AddRequestElement(QStringLiteral("HostOrIP"), m_serverList);
        AddRequestElement(QStringLiteral("SequenceNo"), SequenceNo);
        AddRequestElement(QStringLiteral("CollectData"), QStringLiteral("CardholderName"));
        if (m_cardServerType == stTest)
            AddRequestElement(QStringLiteral("UserTrace"), TestUserTrace);
    }
    AddRequestElement(QStringLiteral("MerchantID"), T.MerchantNumber());
    AddRequestElement(QStringLiteral("TerminalID"), m_terminalID, true);
    AddRequestElement(QStringLiteral("OperatorID"), T.Cashier(), true);
    if (!m_askOKAmount)
        AddRequestElement(QStringLiteral("OKAmount"), QStringLiteral("Disallow"));
    const QString tranCode = m_useEMVX ? emvTranCode(T.ActionCodeName()) : T.ActionCodeName();
    AddRequestElement(QStringLiteral("TranCode"), tranCode);
    AddRequestElement(QStringLiteral("InvoiceNo"), T.InvoiceNumber());
    const QString deviceID = secureDeviceIDInUse();
    AddRequestElement(
        QStringLiteral("SecureDevice"), (T.HaveToken() || T.HaveCardNumber()) && !m_useEMVX ? None : deviceID);
    AddRequestElement(QStringLiteral("ComPort"), m_comPort);
    if (sameIgnoringCase(deviceID, None))
        T.SetPromptForNumber(true);
    AddRequestElement(QStringLiteral("LaneID"), m_laneID, true);
    AddRequestElement(QStringLiteral("Memo"), SoftwareVersion());
    if (!m_useEMVX) {
        AddRequestElement(QStringLiteral("TranType"), T.TransactionType());
        m_request.addLine(QStringLiteral("<Account>"));
        AddRequestElement(QStringLiteral("AcctNo"),
            T.HaveCardNumber()        ? T.CardNumber()
                : T.PromptForNumber() ? QStringLiteral("Prompt")
                                      : QStringLiteral("SecureDevice"));
        m_request.addLine(QStringLiteral("</Account>"));
        if (T.TransactionType() == QLatin1String("PrePaid"))
            AddRequestElement(QStringLiteral("IpPort"), QStringLiteral("9100"));
        else
            AddRequestElement(QStringLiteral("LastFourCheck"), T.LastFourCheck(), true);
    } else if (T.PromptForNumber()) {
        m_request.addLine(QStringLiteral("<Account>"));
        AddRequestElement(QStringLiteral("AcctNo"), QStringLiteral("Prompt"));
        m_request.addLine(QStringLiteral("</Account>"));
    }
    if (!addActionElements(T)) {
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(QStringLiteral("Invalid Transaction Type"));
        T.SetResponseGood(false);
        m_audit.reset();
        return false;
    }
    m_request.finish();

    m_xmlResponse.clear();
    const bool emvRequest = tranCode.startsWith(QLatin1String("EMV"));
    if (emvRequest && !EMVResetPad()) {
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(QStringLiteral("Remove card from device"));
        T.SetResponseGood(false);
        finishAudit(T);
        return false;
    }
    sendRequestDocument(m_request.text());
    if (emvRequest)
        EMVResetPad();
    T.SetResponseGood(ReadCardResponse(T));
    finishAudit(T);
    return T.ResponseGood();
}

bool TzvCardServices::addActionElements(TCardTransaction &T)
{
    switch (T.ActionCode()) {
    case cacGetPrepaidStripe:
        AddRequestElement(QStringLiteral("MinLen"), QStringLiteral("10"));
        AddRequestElement(QStringLiteral("MaxLen"), QStringLiteral("30"));
        AddRequestElement(QStringLiteral("PrePaidStripeTimeout"), QStringLiteral("20"));
        return true;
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
    case cacAuthOnly:
        AddRequestElement(QStringLiteral("RefNo"), T.InvoiceNumber());
        m_request.addLine(QStringLiteral("<Amount>"));
        AddRequestElement(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
        AddRequestElement(QStringLiteral("Authorize"), amount(T.PurchaseAmount()));
        m_request.addLine(QStringLiteral("</Amount>"));
        return true;
    case cacZeroAuth:
        AddRequestElement(QStringLiteral("RefNo"), T.InvoiceNumber());
        m_request.addLine(QStringLiteral("<Amount>"));
        AddRequestElement(QStringLiteral("Purchase"), QStringLiteral("0.00"));
        m_request.addLine(QStringLiteral("</Amount>"));
        return true;
    default:
        if (isGiftAction(T.ActionCode())) {
            addGiftElements(T);
            return true;
        }
        return false;
    }
}

void TzvCardServices::addRecordNo(const TCardTransaction &T)
{
    AddRequestElement(
        QStringLiteral("RecordNo"), T.Token().isEmpty() ? QStringLiteral("RecordNumberRequested") : T.Token());
}

void TzvCardServices::addFrequency(const TCardTransaction &T)
{
    AddRequestElement(QStringLiteral("Frequency"),
        T.Frequency() == frtRecurring ? QStringLiteral("Recurring") : QStringLiteral("OneTime"));
}

void TzvCardServices::addCreditSaleElements(TCardTransaction &T)
{
    AddRequestElement(QStringLiteral("RefNo"), T.InvoiceNumber());
    AddRequestElement(QStringLiteral("PartialAuth"), QStringLiteral("Allow"));
    if (T.ForceDuplicate())
        AddRequestElement(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    if (m_tokenType == ttMercury) {
        addFrequency(T);
        addRecordNo(T);
    }
    m_request.addLine(QStringLiteral("<Amount>"));
    AddRequestElement(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    if (!m_useEMVX) {
        if (T.ActionCode() == cacPreAuth || T.ActionCode() == cacBarTabStart)
            AddRequestElement(QStringLiteral("Authorize"), amount(T.PurchaseAmount()));
    } else if (T.PromptForGratuity()) {
        AddRequestElement(QStringLiteral("Gratuity"), QStringLiteral("Prompt"));
    } else if (!T.GratuityAmount().isZero()) {
        AddRequestElement(QStringLiteral("Gratuity"), amount(T.GratuityAmount()));
    }
    if (!T.TaxAmount().isZero())
        AddRequestElement(QStringLiteral("Tax"), amount(T.TaxAmount()));
    m_request.addLine(QStringLiteral("</Amount>"));
    giveCustomerCode(T);
    m_request.addLine(QStringLiteral("<TranInfo>"));
    AddRequestElement(QStringLiteral("CustomerCode"), T.CustomerCode());
    m_request.addLine(QStringLiteral("</TranInfo>"));
    if (!m_useEMVX) {
        if (!T.CardPostalCode().isEmpty() || !T.CardStreet().isEmpty()) {
            m_request.addLine(QStringLiteral("<AVS>"));
            AddRequestElement(QStringLiteral("Address"), T.CardStreet(), true);
            AddRequestElement(QStringLiteral("Zip"), T.CardPostalCode(), true);
            m_request.addLine(QStringLiteral("</AVS>"));
        }
        AddRequestElement(QStringLiteral("CVVData"), T.CardCVV(), true);
    }
}

void TzvCardServices::addVoidSaleElements(TCardTransaction &T)
{
    const QString name = T.ActionCodeName();
    if (m_useEMVX)
        AddRequestElement(QStringLiteral("TranType"), T.TransactionType());
    if (m_tokenType == ttMercury && T.ReferenceNumber().isEmpty())
        AddRequestElement(QStringLiteral("RefNo"), T.InvoiceNumber());
    else
        AddRequestElement(QStringLiteral("RefNo"), T.ReferenceNumber(), true);
    if ((m_tokenType == ttMercury || m_tokenType == ttNone)
        && (!T.AcqReferenceNumber().isEmpty() || !T.ProcessData().isEmpty() || !T.AuthorizationCode().isEmpty())) {
        if (!m_useEMVX)
            m_request.addLine(QStringLiteral("<TranInfo>"));
        AddRequestElement(QStringLiteral("AuthCode"), T.AuthorizationCode(), true);
        AddRequestElement(QStringLiteral("AcqRefData"), T.AcqReferenceNumber(), true);
        if (m_tokenType == ttMercury || m_useEMVX)
            AddRequestElement(QStringLiteral("ProcessData"), T.ProcessData(), true);
        if (!m_useEMVX)
            m_request.addLine(QStringLiteral("</TranInfo>"));
    }
    if (m_useEMVX) {
        if (name == QLatin1String("VoidSaleByRecordNo")) {
            if (m_tokenType == ttDatacap) {
                AddRequestElement(QStringLiteral("PartialAuth"), QStringLiteral("Allow"));
                AddRequestElement(QStringLiteral("RecordNo"), T.Token(), true);
                AddRequestElement(QStringLiteral("AuthCode"), T.AuthorizationCode(), true);
                AddRequestElement(QStringLiteral("AcqRefData"), T.AcqReferenceNumber(), true);
            }
            addFrequency(T);
            addRecordNo(T);
        }
        m_request.addLine(QStringLiteral("<Amount>"));
        AddRequestElement(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
        if (!T.GratuityAmount().isZero())
            AddRequestElement(QStringLiteral("Gratuity"), amount(T.GratuityAmount()));
        m_request.addLine(QStringLiteral("</Amount>"));
        return;
    }
    if (m_tokenType == ttMercury && T.MIDType() != mitInternet) {
        addFrequency(T);
        addRecordNo(T);
    } else if (m_tokenType == ttDatacap && name == QLatin1String("VoidSaleByRecordNo")) {
        addFrequency(T);
        AddRequestElement(QStringLiteral("RecordNo"), T.Token(), true);
    }
    m_request.addLine(QStringLiteral("<Amount>"));
    AddRequestElement(QStringLiteral("Purchase"),
        amount(m_tokenType == ttMercury ? T.PurchaseAmount() + T.GratuityAmount() : T.PurchaseAmount()));
    m_request.addLine(QStringLiteral("</Amount>"));
}

void TzvCardServices::addReturnElements(TCardTransaction &T)
{
    if (T.ForceDuplicate())
        AddRequestElement(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    AddRequestElement(QStringLiteral("RefNo"), T.InvoiceNumber());
    if (m_useEMVX) {
        if (m_tokenType == ttMercury) {
            addFrequency(T);
            AddRequestElement(QStringLiteral("RecordNo"), QStringLiteral("RecordNumberRequested"));
        }
        m_request.addLine(QStringLiteral("<Amount>"));
        AddRequestElement(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
        m_request.addLine(QStringLiteral("</Amount>"));
        return;
    }
    if (m_tokenType == ttMercury && T.MIDType() != mitInternet) {
        addFrequency(T);
        addRecordNo(T);
    }
    m_request.addLine(QStringLiteral("<Amount>"));
    AddRequestElement(QStringLiteral("Purchase"),
        amount(m_tokenType == ttMercury ? T.PurchaseAmount() + T.GratuityAmount() : T.PurchaseAmount()));
    m_request.addLine(QStringLiteral("</Amount>"));
}

void TzvCardServices::addVoidReturnElements(TCardTransaction &T)
{
    AddRequestElement(QStringLiteral("RefNo"), T.ReferenceNumber());
    AddRequestElement(QStringLiteral("AuthCode"), T.AuthorizationCode());
    if (m_useEMVX && T.ActionCodeName() == QLatin1String("VoidReturnByRecordNo")) {
        if (m_tokenType == ttMercury)
            AddRequestElement(QStringLiteral("TranType"), T.TransactionType());
        AddRequestElement(QStringLiteral("PartialAuth"), QStringLiteral("Allow"));
        addFrequency(T);
        AddRequestElement(QStringLiteral("RecordNo"), T.Token());
    } else if (!m_useEMVX && m_tokenType == ttMercury) {
        addFrequency(T);
        addRecordNo(T);
    }
    if (!T.AcqReferenceNumber().isEmpty() && !T.ProcessData().isEmpty()) {
        m_request.addLine(QStringLiteral("<TranInfo>"));
        AddRequestElement(QStringLiteral("AcqRefData"), T.AcqReferenceNumber());
        AddRequestElement(QStringLiteral("ProcessData"), T.ProcessData());
        m_request.addLine(QStringLiteral("</TranInfo>"));
    }
    m_request.addLine(QStringLiteral("<Amount>"));
    AddRequestElement(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    m_request.addLine(QStringLiteral("</Amount>"));
}

void TzvCardServices::addCaptureElements(TCardTransaction &T)
{
    if (T.ForceDuplicate())
        AddRequestElement(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    AddRequestElement(QStringLiteral("PartialAuth"), QStringLiteral("Allow"));
    AddRequestElement(QStringLiteral("RefNo"), T.ReferenceNumber());
    if (m_tokenType == ttMercury) {
        AddRequestElement(QStringLiteral("RecordNo"), T.Token());
        addFrequency(T);
    }
    m_request.addLine(QStringLiteral("<Amount>"));
    AddRequestElement(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    AddRequestElement(QStringLiteral("Authorize"), amount(T.PurchaseAmount()));
    if (!T.GratuityAmount().isZero())
        AddRequestElement(QStringLiteral("Gratuity"), amount(T.GratuityAmount()));
    if (!T.TaxAmount().isZero())
        AddRequestElement(QStringLiteral("Tax"), amount(T.TaxAmount()));
    m_request.addLine(QStringLiteral("</Amount>"));
    giveCustomerCode(T);
    m_request.addLine(QStringLiteral("<TranInfo>"));
    AddRequestElement(QStringLiteral("AuthCode"), T.AuthorizationCode());
    AddRequestElement(QStringLiteral("AcqRefData"), T.AcqReferenceNumber());
    AddRequestElement(QStringLiteral("CustomerCode"), T.CustomerCode(), true);
    m_request.addLine(QStringLiteral("</TranInfo>"));
}

void TzvCardServices::addGratuityAdjustElements(TCardTransaction &T)
{
    const QString name = T.ActionCodeName();
    if (T.ForceDuplicate() && !m_useEMVX)
        AddRequestElement(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    AddRequestElement(QStringLiteral("RefNo"), T.ReferenceNumber());
    m_request.addLine(QStringLiteral("<Amount>"));
    AddRequestElement(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    AddRequestElement(QStringLiteral("Gratuity"), amount(T.GratuityAmount()));
    m_request.addLine(QStringLiteral("</Amount>"));
    if (m_useEMVX) {
        AddRequestElement(QStringLiteral("TranType"), T.TransactionType());
        AddRequestElement(QStringLiteral("AuthCode"), T.AuthorizationCode());
        AddRequestElement(QStringLiteral("PartialAuth"), QStringLiteral("Allow"));
        AddRequestElement(QStringLiteral("RecordNo"), T.Token());
        addFrequency(T);
        AddRequestElement(QStringLiteral("AcqRefData"), T.AcqReferenceNumber());
        AddRequestElement(QStringLiteral("ProcessData"), T.ProcessData());
        return;
    }
    if (m_tokenType == ttMercury) {
        addFrequency(T);
        addRecordNo(T);
    } else if (m_tokenType == ttDatacap) {
        addFrequency(T);
        if (name == QLatin1String("AdjustByRecordNo"))
            AddRequestElement(QStringLiteral("RecordNo"), T.Token(), true);
    }
    if (!T.AuthorizationCode().isEmpty() || (!T.AcqReferenceNumber().isEmpty() && name == QLatin1String("Adjust"))) {
        m_request.addLine(QStringLiteral("<TranInfo>"));
        AddRequestElement(QStringLiteral("AuthCode"), T.AuthorizationCode(), true);
        if (name == QLatin1String("Adjust"))
            AddRequestElement(QStringLiteral("AcqRefData"), T.AcqReferenceNumber(), true);
        m_request.addLine(QStringLiteral("</TranInfo>"));
    }
}

void TzvCardServices::addPurchaseAdjustElements(TCardTransaction &T)
{
    if (T.ForceDuplicate())
        AddRequestElement(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    AddRequestElement(QStringLiteral("RefNo"), T.ReferenceNumber());
    m_request.addLine(QStringLiteral("<Amount>"));
    AddRequestElement(QStringLiteral("OriginalAuthorized"), amount(T.OriginalAuthorizedAmount()));
    AddRequestElement(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    AddRequestElement(QStringLiteral("Gratuity"), amount(T.GratuityAmount()));
    m_request.addLine(QStringLiteral("</Amount>"));
    if (m_tokenType == ttMercury) {
        addFrequency(T);
        addRecordNo(T);
    } else if (T.ActionCodeName() == QLatin1String("AdjustByRecordNo")) {
        AddRequestElement(QStringLiteral("RecordNo"), T.Token(), true);
    }
    if (!T.AcqReferenceNumber().isEmpty() && !T.AuthorizationCode().isEmpty()) {
        m_request.addLine(QStringLiteral("<TranInfo>"));
        AddRequestElement(QStringLiteral("AuthCode"), T.AuthorizationCode());
        AddRequestElement(QStringLiteral("AcqRefData"), T.AcqReferenceNumber());
        m_request.addLine(QStringLiteral("</TranInfo>"));
    }
}

void TzvCardServices::addGiftElements(TCardTransaction &T)
{
    if (m_giftProcessor == gpNone)
        return;
    const TCCActionCode action = T.ActionCode();
    if (action == cacGiftBalance) {
        if (T.InvoiceNumber().isEmpty())
            T.SetInvoiceNumber(QStringLiteral("Balance Check"));
        AddRequestElement(QStringLiteral("InvoiceNo"), T.InvoiceNumber());
        AddRequestElement(QStringLiteral("RefNo"), T.InvoiceNumber());
        m_request.addLine(QStringLiteral("<Amount>"));
        AddRequestElement(QStringLiteral("Purchase"), QStringLiteral("0.00"));
        m_request.addLine(QStringLiteral("</Amount>"));
        return;
    }
    const bool isVoid = action == cacGiftVoidSale || action == cacGiftVoidReturn || action == cacGiftVoidReload;
    if (T.ForceDuplicate())
        AddRequestElement(QStringLiteral("Duplicate"), QStringLiteral("Override"));
    AddRequestElement(QStringLiteral("RefNo"), isVoid ? T.ReferenceNumber() : T.InvoiceNumber());
    m_request.addLine(QStringLiteral("<Amount>"));
    AddRequestElement(QStringLiteral("Purchase"), amount(T.PurchaseAmount()));
    m_request.addLine(QStringLiteral("</Amount>"));
    if (isVoid || action == cacGiftVoidActivation) {
        m_request.addLine(QStringLiteral("<TranInfo>"));
        AddRequestElement(QStringLiteral("AuthCode"), T.AuthorizationCode());
        m_request.addLine(QStringLiteral("</TranInfo>"));
    }
}

bool TzvCardServices::ReadCardResponse(TCardTransaction &T)
{
    const QString text = xmlResponseText();
    QString withoutTabs = text;
    withoutTabs.remove(QLatin1Char('\t'));
    T.SetResponseXML(withoutTabs);
    const auto value = [&](const char *name) { return elementValue(QString::fromLatin1(name), text); };

    T.SetRequestResult(value("CmdStatus"));
    T.SetAVSResponse(value("AVSResult"));
    T.SetCVVResponse(value("CVVResult"));

    const TCCActionCode action = T.ActionCode();
    if (action == cacGetPrepaidStripe) {
        const QString track = value("PrePaidTrack2");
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
        m_lastGiftNumber = number;
    } else if (action < cacGiftBalance || action > cacGetPrepaidStripe) {
        T.SetCardNumber(value("AcctNo"));
    } else if (isGiftAction(action) && T.CardNumber().isEmpty()) {
        if (!m_lastGiftNumber.isEmpty()) {
            T.SetCardNumber(m_lastGiftNumber);
            m_lastGiftNumber.clear();
        } else {
            T.SetCardNumber(value("AcctNo"));
        }
    }
    T.SetAuthorizationCode(value("AuthCode"));
    T.SetAcqReferenceNumber(value("AcqRefData"));
    T.SetToken(value("RecordNo"));
    T.SetIssuer(value("CardType"));

    const bool prePaid = T.TransactionType() == QLatin1String("PrePaid");
    const QString status = T.RequestResult().toUpper();
    const bool approved = status == QLatin1String("APPROVED") || status == QLatin1String("SUCCESS");
    const QString textResponse = value("TextResponse");

    // The amounts are read before any is taken: an answer with an amount the request cannot
    // have produced is refused whole, and nothing of it is recorded.
    const auto amountOf = [&](const char *name) {
        Money read;
        return readCardAmount(value(name), &read) ? std::optional<Money>(read) : std::nullopt;
    };
    const std::optional<Money> purchase = prePaid ? amountOf("Purchase") : std::nullopt;
    std::optional<Money> authorized;
    std::optional<Money> gratuity;
    std::optional<Money> balance;
    if (approved && (prePaid || textResponse.toUpper() == QLatin1String("PARTIAL AP") || action == cacSale)) {
        authorized = amountOf("Authorize");
        if (T.PromptForGratuity() && action == cacSale)
            gratuity = amountOf("Gratuity");
        balance = amountOf("Balance");
    }
    QString refusal;
    const auto refuse
        = [&refusal](const char *what, const std::optional<Money> &amount, std::optional<Money> asked = {}) {
              if (refusal.isEmpty() && amount)
                  refusal = refusedCardAmount(QString::fromLatin1(what), *amount, asked);
          };
    refuse("purchase amount", purchase);
    refuse("gratuity", gratuity);
    refuse("balance", balance);
    refuse("authorized amount", authorized,
        mostApproved(T.PurchaseAmount(), std::max(T.GratuityAmount(), gratuity.value_or(Money()))));
    m_answerRefused = !refusal.isEmpty();
    if (m_answerRefused) {
        T.SetRequestResult(QStringLiteral("Failed"));
        T.SetResponseMessage(refusal);
        T.SetCardReceipt(CardReceiptText());
        return false;
    }

    if (purchase)
        T.SetPurchaseAmount(*purchase);
    if (!approved) {
        const QString returnCode = value("DSIXReturnCode");
        if (text.trimmed().isEmpty()) {
            T.SetRequestResult(QStringLiteral("Failed"));
            T.SetResponseMessage(QStringLiteral("The card device gave no answer."));
        } else if (T.RequestResult().isEmpty() && textResponse.isEmpty()) {
            T.SetRequestResult(QStringLiteral("Failed"));
            T.SetResponseMessage(QStringLiteral("The card device's answer could not be read."));
        } else {
            const QString message = returnCode == QLatin1String("003360")
                ? QStringLiteral("Card stripe not read, please swipe the card again.")
                : textResponse;
            const QString codePart
                = returnCode == QLatin1String("000000") ? QString() : QStringLiteral(" #") + returnCode;
            T.SetResponseMessage(message + QStringLiteral("\r(Message Origin: ") + value("ResponseOrigin")
                + QLatin1Char(')') + codePart);
        }
    } else {
        T.SetResponseMessage(T.RequestResult() + QStringLiteral("  ") + textResponse);
        T.SetReferenceNumber(value("RefNo"));
        T.SetProcessData(value("ProcessData"));
        if (authorized)
            T.SetAuthorizedAmount(*authorized);
        if (gratuity)
            T.SetGratuityAmount(*gratuity);
        if (balance)
            T.SetBalanceAmount(*balance);
    }
    T.SetCardReceipt(CardReceiptText());
    return approved;
}

QString TzvCardServices::CardReceiptText() const
{
    QString receipt;
    bool inBlock = false;
    bool found = false;
    for (const QString &line : m_xmlResponse) {
        if (line.contains(QLatin1String("<PrintData>")))
            inBlock = true;
        if (line.contains(QLatin1String("</PrintData>"))) {
            inBlock = false;
            continue;
        }
        if (!inBlock)
            continue;
        found = true;
        const qsizetype dot = line.indexOf(QLatin1Char('.'));
        const qsizetype start = dot < 0 ? 0 : dot + 1;
        const qsizetype end = line.indexOf(QLatin1String("</Li"), start);
        QString text = end < 0 ? QString() : unescapeXmlText(line.mid(start, end - start));
        if (m_canDoTips) {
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
    if (found || !m_useEMVX
        || !sameIgnoringCase(GetResponseValue(QStringLiteral("TextResponse")), QStringLiteral("REVERSED")))
        return receipt;
    const auto v = [this](const char *name) { return GetResponseValue(QString::fromLatin1(name)); };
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

// ---------------------------------------------------------------- processing

bool TzvCardServices::ProcessCardTransaction(TCardTransaction &aCardTransaction)
{
    TCardTransaction &T = aCardTransaction;
    bool shown = false;
    guarded(T, [&] {
        if (m_processor != prWorldPay && isBarTabAction(T.ActionCode())) {
            T.SetResponseMessage(QStringLiteral("Bar Tabs are not suppored by this processor"));
            return;
        }
        ChooseCardControl(T);
        if (isGiftAction(T.ActionCode()) && m_giftProcessor == gpBrisel) {
            shown = true;
            ShowCardWindow(T);
            return;
        }
        if ((m_connectionType == cpNETePay && m_tokenType == ttDatacap) || m_useEMVX) {
            if (T.ActionCode() == cacPreAuth)
                T.SetActionCode(cacSale);
            else if (T.ActionCode() == cacPostAuth)
                T.SetActionCode(cacGratuityAdjust);
        }
        if (T.TRID() > 0) {
            if (!m_transTable) {
                T.SetResponseMessage(QStringLiteral("tblTransaction is nil - programmer error"));
                T.SetResponseGood(false);
                return;
            }
            const std::optional<CardTransactionRow> row = m_transTable->find(T.TRID());
            if (!row) {
                T.SetResponseMessage(QStringLiteral("Invalid Transaction ID"));
                T.SetResponseGood(false);
                return;
            }
            T.SetInvoiceNumber(row->invoice);
            T.SetMerchantNumber(row->merchantID);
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
                if (T.PurchaseAmount().isZero() && m_tokenType == ttMercury)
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
            if (T.Token().isEmpty())
                T.SetToken(row->token);
            T.SetReferenceNumber(row->referenceNumber);
            T.SetAuthorizationCode(row->authorizationCode);
            T.SetAcqReferenceNumber(row->acqReferenceNumber);
            T.SetProcessData(row->processData);
        }
        const QString merchant = T.MerchantNumber();
        if (merchant == QLatin1String("In-store")) {
            T.SetMerchantNumber(m_inStoreNumber);
            T.SetMIDType(mitInStore);
        } else if (merchant == QLatin1String("Phone Order")) {
            T.SetMerchantNumber(m_motoNumber);
            T.SetMIDType(mitPhoneOrder);
        } else if (merchant == QLatin1String("Internet")) {
            T.SetMerchantNumber(m_internetNumber);
            T.SetMIDType(mitInternet);
        } else if (merchant == QLatin1String("Gift Card")) {
            T.SetMerchantNumber(m_giftNumber);
            T.SetMIDType(mitGiftCard);
        } else {
            T.SetMIDType(mitUnknown);
        }
        shown = true;
        ShowCardWindow(T);
    });
    return shown;
}

void TzvCardServices::ChooseCardControl(TCardTransaction &T)
{
    m_useEMVX = false;
    if (!HaveEMVDevice())
        return;
    const QString type = T.TransactionType();
    m_useEMVX = (type == QLatin1String("Credit") || type == QLatin1String("Batch")) && !isBarTabAction(T.ActionCode());
    if (m_emvDefaultResetCount >= 0)
        T.SetEMVResetCount(m_emvDefaultResetCount);
}

void TzvCardServices::ShowCardWindow(TCardTransaction &T)
{
    const std::shared_ptr<CardWindowPresenter> shown = presenter();
    m_cardWindow = nullptr;
    shown->ShowCardWindow(*this, T);
    m_cardWindow = nullptr;
}

CardWindowLayout TzvCardServices::cardWindowLayout(const TCardTransaction &T) const
{
    CardWindowLayout layout;
    const QString processing = QStringLiteral("Processing... please wait.");
    if (m_useEMVX) {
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
    if (T.HaveToken() || T.HaveCardNumber() || T.PromptForNumber() || isBatchAction(T.ActionCode())
        || sameIgnoringCase(secureDeviceIDInUse(), None)) {
        layout.instructions = processing;
        layout.manualCardVisible = false;
        return layout;
    }
    layout.instructions = QStringLiteral("Swipe the card now...");
    layout.manualCardVisible = !(isGiftAction(T.ActionCode()) && m_giftProcessor == gpBrisel);
    return layout;
}

void TzvCardServices::CardWindowTimer(CardWindow &window, TCardTransaction &T)
{
    guarded(T, [&] {
        if (isGiftAction(T.ActionCode()) && m_giftProcessor == gpBrisel) {
            if (T.CardNumber().isEmpty())
                T.SetCardNumber(GetGiftNumberFromCard());
            if (!T.CardNumber().isEmpty()) {
                ProcessAdaptGiftCard(T);
            } else {
                T.SetResponseMessage(m_xmlResponse.isEmpty() ? QStringLiteral("Card number is required")
                                                             : m_xmlResponse.join(QLatin1Char('\n')));
                T.SetResponseGood(false);
            }
            return;
        }
        if (isBatchAction(T.ActionCode())) {
            RunCardBatch(T);
            return;
        }
        ProcessCardRequest(T);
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
    m_answerRefused = false;
    guarded(T, [&] {
        if (!CreateDSIClient()) {
            T.SetResponseMessage(QStringLiteral("Cannot initialize Card ActiveX. "));
            T.SetResponseGood(false);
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
        if (T.ActionCode() == cacVoidSale && !T.ProcessData().isEmpty() && !m_useEMVX) {
            copy.emplace();
            copy->Assign(T);
        }
        if (isGiftAction(T.ActionCode()) && m_tokenType == ttMercury && !HaveEMVDevice()) {
            m_lastGiftNumber.clear();
            if (T.CardNumber().isEmpty())
                T.SetCardNumber(GetGiftNumberFromCard());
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
                T.SetResponseMessage(text.isEmpty() ? m_xmlResponse.join(QLatin1Char('\n')) : text);
            }
        } else {
            SendCardRequest(T);
        }
        // A refused answer is not sent again and not recorded.
        if (m_answerRefused)
            return;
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
    int returnedSale = 0;
    if (T.ActionCode() == cacReturn) {
        returnedSale = T.TRID();
        T.SetTRID(0);
    }
    try {
        T.SetTRID(m_transTable->RecordCardTransaction(T, returnedSale, m_laneID, currentTime()));
    } catch (const db::DbError &error) {
        // The card side has happened; the user must learn that it was not recorded.
        T.SetResponseMessage(
            T.ResponseMessage() + QStringLiteral("\rThe card transaction could not be recorded: ") + error.message());
    }
}

QString TzvCardServices::GetGiftNumberFromCard()
{
    TCardTransaction read;
    read.SetActionCode(cacGetPrepaidStripe);
    read.SetMerchantNumber(None);
    SendCardRequest(read);
    m_lastGiftNumber.clear();
    if (m_cardWindow && m_cardWindow->DoManualCard())
        return QStringLiteral("M");
    if (read.ResponseGood())
        return read.CardNumber();
    m_xmlResponse = QStringList { read.ResponseMessage() };
    return {};
}

// ---------------------------------------------------------------- card server

bool TzvCardServices::lookUpServer(QString *answer)
{
    m_xmlResponse.clear();
    setXMLResponse(m_stripe->getIPAddressFromHostName(m_serverList, m_showDialogs));
    if (GetResponseValue(QStringLiteral("CmdStatus")) == QLatin1String("Success")) {
        *answer = GetResponseValue(QStringLiteral("IpAddress"));
        return true;
    }
    *answer = GetResponseValue(QStringLiteral("CmdStatus")) + QStringLiteral(": ")
        + GetResponseValue(QStringLiteral("TextResponse")) + QStringLiteral(" (")
        + GetResponseValue(QStringLiteral("DSIXReturnCode")) + QLatin1Char(')');
    return false;
}

QString TzvCardServices::GetServerIP()
{
    if (m_useEMVX)
        return m_serverList;
    try {
        if (!CreateDSIClient())
            return QStringLiteral("Cannot initialize Card ActiveX. ");
        QString answer;
        lookUpServer(&answer);
        return answer;
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("The card server could not be looked up.");
    }
}

bool TzvCardServices::SetServerIP(const QString &sTransType)
{
    if (m_useEMVX)
        return true;
    try {
        if (!CreateDSIClient())
            return false;
        if (m_connectionType != cpMercuryDirect) {
            if (m_serverList.isEmpty()) {
                QString address;
                // A failed look-up is no address: the list stays empty and is asked for again.
                if (!lookUpServer(&address))
                    return false;
                m_serverList = address;
            }
            setXMLResponse(m_stripe->serverIPConfig(m_serverList, m_showDialogs));
        } else if (!m_serverTransTypeSet || sTransType != m_lastServerTransType) {
            setXMLResponse(m_stripe->serverIPConfig(
                sTransType == QLatin1String("PrePaid") ? m_giftServerList : m_serverList, m_showDialogs));
            m_lastServerTransType = sTransType;
            m_serverTransTypeSet = true;
        }
        return GetResponseValue(QStringLiteral("CmdStatus")) == QLatin1String("Success");
    } catch (...) {
        return false;
    }
}

bool TzvCardServices::IsServerOnLine()
{
    try {
        SetServerIP(QStringLiteral("Credit"));
        if (!CreateDSIClient())
            return false;
        m_xmlResponse.clear();
        setXMLResponse(m_stripe->pingStoredServerList(QString(), m_showDialogs));
        if (GetResponseValue(QStringLiteral("CmdStatus")) != QLatin1String("Success"))
            return false;
        static const QRegularExpression count(QStringLiteral("^(\\d+) "));
        const QRegularExpressionMatch match = count.match(GetResponseValue(QStringLiteral("TextResponse")));
        if (!match.hasMatch())
            return false;
        // Any count of digits that is not all zeros is above 0, however long.
        return match.captured(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
    } catch (...) {
        return false;
    }
}

void TzvCardServices::ClearServerInfo()
{
    m_netePayVersion.clear();
    m_netePayProcessor.clear();
    m_netePayName.clear();
    m_netePayType.clear();
}

void TzvCardServices::addDeviceElements(
    CardRequestDocument &request, const QString &tranCode, const QString &noMerchant) const
{
    request.add(QStringLiteral("HostOrIP"), m_serverList);
    request.add(QStringLiteral("MerchantID"), m_inStoreNumber.isEmpty() ? noMerchant : m_inStoreNumber);
    request.add(QStringLiteral("TerminalID"), m_terminalID, true);
    if (m_cardServerType == stTest)
        request.add(QStringLiteral("UserTrace"), TestUserTrace);
    request.add(QStringLiteral("TranCode"), tranCode);
    request.add(QStringLiteral("SecureDevice"), m_emvSecureDeviceID);
    request.add(QStringLiteral("ComPort"), m_comPort);
    request.add(QStringLiteral("SequenceNo"), SequenceNo);
}

void TzvCardServices::queryServerInfo()
{
    try {
        if (!CreateDSIClient())
            return;
        if (HaveEMVDevice() && m_chip) {
            m_request.start(CardRequestDocument::Kind::Administrative);
            addDeviceElements(m_request, QStringLiteral("ServerVersion"), QStringLiteral("dummyvalue"));
            m_request.finish();
            setXMLResponse(m_chip->processTransaction(m_request.text()));
        } else {
            SetServerIP(QString());
            m_request.start(CardRequestDocument::Kind::Administrative);
            AddRequestElement(
                QStringLiteral("MerchantID"), m_inStoreNumber.isEmpty() ? QStringLiteral("none") : m_inStoreNumber);
            AddRequestElement(QStringLiteral("TerminalID"), m_terminalID, true);
            AddRequestElement(QStringLiteral("OperatorID"), QStringLiteral("Admin"));
            AddRequestElement(QStringLiteral("TranCode"), QStringLiteral("ServerVersion"));
            AddRequestElement(QStringLiteral("SecureDevice"), None);
            AddRequestElement(QStringLiteral("ComPort"), m_comPort);
            m_request.finish();
            setXMLResponse(m_stripe->processTransaction(m_request.text(), m_showDialogs, Placeholder, Placeholder));
        }
        m_netePayVersion = GetResponseValue(QStringLiteral("ProductVersion"));
        m_netePayProcessor = GetResponseValue(QStringLiteral("Provider"));
        m_netePayName = GetResponseValue(QStringLiteral("ProductName"));
        m_netePayType = GetResponseValue(QStringLiteral("ProductClass"));
    } catch (...) {
        // The server's description stays unknown and is asked for again on the next read.
    }
}

void TzvCardServices::giveCustomerCode(TCardTransaction &T) const
{
    if (T.CustomerCode().isEmpty())
        T.SetCustomerCode(QLocale::c().toString(currentTime(), QStringLiteral("yyMMddHHmm")));
}

QString TzvCardServices::serverInfo(const QString &value)
{
    if (value.isEmpty())
        queryServerInfo();
    return value;
}

QString TzvCardServices::NETePayVersion()
{
    return serverInfo(m_netePayVersion);
}

QString TzvCardServices::NETePayProcessor()
{
    return serverInfo(m_netePayProcessor);
}

QString TzvCardServices::NETePayName()
{
    return serverInfo(m_netePayName);
}

QString TzvCardServices::NETePayType()
{
    return serverInfo(m_netePayType);
}

// ---------------------------------------------------------------- EMV and batch

bool TzvCardServices::EMVResetPad()
{
    if (!HaveEMVDevice())
        return true;
    try {
        if (!CreateDSIClient() || !m_chip)
            return false;
        CardRequestDocument reset;
        reset.start(CardRequestDocument::Kind::Transaction);
        addDeviceElements(reset, QStringLiteral("EMVPadReset"), QStringLiteral("none"));
        reset.finish();
        return elementValue(QStringLiteral("CmdStatus"), m_chip->processTransaction(reset.text()))
            == QLatin1String("Success");
    } catch (...) {
        return false;
    }
}

bool TzvCardServices::EMVParamDownload()
{
    if (!HaveEMVDevice())
        return false;
    try {
        if (!CreateDSIClient() || !m_chip)
            return false;
        m_request.start(CardRequestDocument::Kind::Administrative);
        addDeviceElements(m_request, QStringLiteral("EMVParamDownload"), QStringLiteral("none"));
        m_request.finish();
        setXMLResponse(m_chip->processTransaction(m_request.text()));
        return GetResponseValue(QStringLiteral("CmdStatus")) == QLatin1String("Success");
    } catch (...) {
        return false;
    }
}

void TzvCardServices::RunCardBatch(TCardTransaction &T)
{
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
    T.SetMerchantNumber(merchants);
    // One merchant's failed batch is not hidden by the next one's success.
    if (!allGood) {
        T.SetResponseGood(false);
        T.SetResponseMessage(firstFailure);
    }
}

bool TzvCardServices::sendBatchDocument(TCardTransaction &T, const QString &tranCode, const QStringList &batchValues)
{
    m_request.start(CardRequestDocument::Kind::Administrative);
    if (m_useEMVX) {
        AddRequestElement(QStringLiteral("HostOrIP"), m_serverList);
        AddRequestElement(QStringLiteral("SequenceNo"), SequenceNo);
        AddRequestElement(QStringLiteral("TranType"), QStringLiteral("Administrative"));
    }
    AddRequestElement(QStringLiteral("MerchantID"), T.MerchantNumber());
    AddRequestElement(QStringLiteral("TerminalID"), m_terminalID, true);
    AddRequestElement(QStringLiteral("Memo"), SoftwareVersion());
    AddRequestElement(QStringLiteral("OperatorID"), T.Cashier(), true);
    AddRequestElement(QStringLiteral("TranCode"), tranCode);
    AddRequestElement(QStringLiteral("SecureDevice"), m_useEMVX ? m_emvSecureDeviceID : None);
    AddRequestElement(QStringLiteral("ComPort"), m_comPort);
    for (int i = 0; i < batchValues.size(); ++i)
        AddRequestElement(BatchValueNames[i], batchValues[i]);
    m_request.finish();
    sendRequestDocument(m_request.text());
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
        SetServerIP(QStringLiteral("Batch"));
        if (!sendBatchDocument(T, QStringLiteral("BatchSummary"), {}))
            return;
        QStringList values;
        for (const QString &name : BatchValueNames)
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
    int actionNumber = -1;
    switch (T.ActionCode()) {
    case cacGiftBalance:
        actionNumber = 0;
        break;
    case cacGiftSale:
    case cacGiftVoidReload:
        actionNumber = 1;
        break;
    case cacGiftActivation:
        actionNumber = 2;
        break;
    case cacGiftReturn:
        actionNumber = 3;
        break;
    case cacGiftReload:
    case cacGiftVoidSale:
        actionNumber = 4;
        break;
    case cacGiftVoidActivation:
        actionNumber = 5;
        break;
    case cacGiftVoidReturn:
        T.SetResponseMessage(QStringLiteral("Action is not suppored."));
        T.SetResponseGood(false);
        return false;
    default:
        return false;
    }
    m_answerRefused = false;
    guarded(T, [&] {
        if (T.MerchantNumber() == QLatin1String("Gift Card"))
            T.SetMerchantNumber(m_giftNumber);
        payment::GiftCardRequest request;
        request.action = actionNumber;
        request.forceDuplicate = T.ForceDuplicate();
        request.testMode = m_testMode;
        request.merchantNumber = T.MerchantNumber();
        request.cardNumber = T.CardNumber();
        request.purchaseAmount = amount(T.PurchaseAmount());
        request.gratuityAmount = amount(T.GratuityAmount());
        request.invoiceNumber = T.InvoiceNumber();
        request.cashier = T.Cashier();
        request.referenceNumber = T.ReferenceNumber();

        startAudit(T);
        std::unique_ptr<payment::GiftCardLibrary> library = giftFactory()
            ? giftFactory()()
            : std::make_unique<payment::LoadedGiftCardLibrary>(payment::giftCardLibraryFile());
        const bool loaded = library && library->load();
        const std::optional<int> started = loaded ? library->startGiftCard() : std::nullopt;
        if (!started)
            T.SetResponseMessage(QStringLiteral("Wrenfield.dll is not found"));
        else if (*started == 0)
            T.SetResponseMessage(QStringLiteral("Cannot Start Gift Card DLL"));
        // A library that did not start is still asked: its answer decides.
        const std::optional<QString> answer = loaded ? library->sendRequest(request) : std::nullopt;
        if (answer) {
            setXMLResponse(*answer);
            T.SetResponseXML(*answer);
            const CardJsonAnswer json(*answer);
            if (!json.readable()) {
                T.SetResponseGood(false);
                T.SetRequestResult(QStringLiteral("Error"));
                T.SetResponseMessage(QStringLiteral("The gift card answer could not be read."));
            } else {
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
                const bool haveFinal
                    = readCardAmount(json.value(QStringLiteral("FinalTransactionAmount")), &finalAmount);
                // An answer the request cannot have produced is refused whole and not recorded.
                QString refusal = haveBalance ? refusedCardAmount(QStringLiteral("balance"), balance) : QString();
                if (refusal.isEmpty() && haveFinal)
                    refusal = refusedCardAmount(QStringLiteral("final amount"), finalAmount,
                        mostApproved(T.PurchaseAmount(), T.GratuityAmount()));
                if (!refusal.isEmpty()) {
                    T.SetResponseGood(false);
                    T.SetRequestResult(QStringLiteral("Failed"));
                    T.SetResponseMessage(refusal);
                    m_answerRefused = true;
                } else {
                    if (haveBalance)
                        T.SetBalanceAmount(balance);
                    if (haveFinal)
                        T.SetAuthorizedAmount(finalAmount);
                    T.SetReferenceNumber(json.value(QStringLiteral("ReferenceCode")));
                }
            }
            if (!m_answerRefused)
                RecordCardTransaction(T);
        }
        const std::optional<int> stopped = loaded ? library->stopGiftCard() : std::nullopt;
        if (stopped && *stopped == 0)
            T.SetResponseMessage(QStringLiteral("Cannot Stop GiftCard DLL"));
        if (library)
            library->unload();
        finishAudit(T);
    });
    return T.ResponseGood();
}
