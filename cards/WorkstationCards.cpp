/*
 * Reads this workstation's card settings from the registry, starts the card devices through the
 * shared TzvCardServices object and reads an employee card as a prepaid-stripe transaction whose
 * digits become the PIN. Every entry point first checks the "Use Card Server" gate. The results of
 * each call stay in members that the next call and the getters rely on: the started flag, the
 * status text, the digits read, the cancel flag and the last swipe. The parameterless
 * InitializeCardDevices uses whatever ReadWorkstationCardSettings last stored.
 */
#include "cards/WorkstationCards.h"

#include "app/common/RixCommon.h"
#include "app/common/UserRegistry.h"
#include "app/data/DataModuleMain.h"
#include "cards/TzvCardServices.h"

const QString WorkstationCards::WorkstationKey = QStringLiteral("\\Software\\Talvenmark\\Workstation");

namespace {

const QString EmployeeCard = QStringLiteral("EMPLOYEECARD");
const QString OtherCard = QStringLiteral("OTHER");
constexpr int MaxCardDigits = 30;
constexpr int MinCardDigits = 3;

// An integer is true when it is nonzero; any other text is true only when it is "true" in any
// case. So " 2 " and "TRUE" give true, while "0" and "yes" give false.
bool readFlag(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number != 0 : text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

WorkstationCards::WorkstationCards(std::function<bool()> useCardServer)
    : m_useCardServer(std::move(useCardServer))
{
}

// An injected callback takes precedence over the data module. With no data module, or with any
// exception, the answer is false.
bool WorkstationCards::useCardServer() const
{
    try {
        if (m_useCardServer)
            return m_useCardServer();
        AppDataServices *data = DataModuleMain ? DataModuleMain->DataServices() : nullptr;
        return data && data->options().GetAppOptionBoolean(QStringLiteral("Use Card Server"), false);
    } catch (...) {
        return false;
    }
}

void WorkstationCards::beep() const
{
    if (m_beep)
        m_beep();
}

void WorkstationCards::ReadWorkstationCardSettings()
{
    // When the gate is off or the key is missing, the fields keep their earlier values.
    if (!useCardServer() || !UserRegistry::keyExists(WorkstationKey))
        return;
    const auto read
        = [](const char *name) { return UserRegistry::readValue(WorkstationKey, QString::fromLatin1(name)); };
    if (const QVariant v = read("Credit Card Device"); v.isValid())
        m_creditCardDevice = v.toString();
    if (const QVariant v = read("EMV Credit Card Device"); v.isValid())
        m_emvCreditCardDevice = v.toString();
    if (const QVariant v = read("Credit Card Device Com Port"); v.isValid())
        m_cardDeviceComPort = v.toString();
    if (const QVariant v = read("Lane ID"); v.isValid())
        m_cardDeviceLaneID = v.toString();
    if (const QVariant v = read("Use Card Reader For Employee Cards"); v.isValid())
        m_useCardReaderForEmployeeCards = readFlag(v);
    if (const QVariant v = read("EMV Compatible"); v.isValid())
        m_emvCompatible = readFlag(v);
}

bool WorkstationCards::UseEmployeeCardReader()
{
    if (!useCardServer())
        return false;
    ReadWorkstationCardSettings();
    if (!m_useCardReaderForEmployeeCards)
        return false;
    // Once the devices have started, the com port and lane are no longer pushed to the card
    // services.
    if (m_cardDevicesInitialized)
        return true;
    TzvCardServices &services = TzvCardServices::CardService();
    services.SetComPort(m_cardDeviceComPort);
    services.SetLaneID(m_cardDeviceLaneID);
    return true;
}

bool WorkstationCards::InitializeCardDevices(const QString &sDevice, const QString &sEMVDevice, bool boEMVCompatible)
{
    // The status text and the started flag are overwritten even when the gate is closed, which
    // leaves them empty and false.
    m_cardServicesMessage.clear();
    QString message;
    bool result = false;
    if (useCardServer() && m_useCardReaderForEmployeeCards) {
        try {
            TzvCardServices &services = TzvCardServices::CardService();
            // Without EMV compatibility the chip device name is blanked, so only the stripe device
            // is selected.
            services.SetEMVDeviceName(boEMVCompatible ? sEMVDevice : QString());
            services.SetPDCDeviceName(sDevice);
            result = services.InitializeDevices(message);
        } catch (const std::exception &error) {
            message = QString::fromLocal8Bit(error.what());
            result = false;
        }
    }
    m_cardServicesMessage = message;
    m_cardDevicesInitialized = result;
    return result;
}

void WorkstationCards::InitializeCardDevices()
{
    InitializeCardDevices(m_creditCardDevice, m_emvCreditCardDevice, m_emvCompatible);
}

bool WorkstationCards::ReadEmployeeCard(bool boEmployeeCard)
{
    m_cardServicesMessage.clear();
    // A zero-amount prepaid-stripe read; the merchant, invoice and cashier all carry the kind of
    // card.
    TCardTransaction T;
    T.SetActionCode(cacGetPrepaidStripe);
    T.SetPurchaseAmount(Money());
    const QString who = boEmployeeCard ? EmployeeCard : OtherCard;
    T.SetMerchantNumber(who);
    T.SetInvoiceNumber(who);
    T.SetCashier(who);
    try {
        TzvCardServices::CardService().ProcessCardTransaction(T);
    } catch (const std::exception &error) {
        T.SetResponseGood(false);
        T.SetResponseMessage(QString::fromLocal8Bit(error.what()));
    }

    if (!T.ResponseGood()) {
        m_cardServicesMessage = T.ResponseMessage();
        // A cancel is recognised only from the case-sensitive word "Cancel" in the response text.
        m_cardReadCancelled = m_cardServicesMessage.contains(QLatin1String("Cancel"), Qt::CaseSensitive);
        return false;
    }
    m_cardServicesMessage = T.ResponseMessage();
    m_cardNumberRead = DigitsOnly(T.CardNumber(), 0).left(MaxCardDigits);
    if (m_cardNumberRead.size() < MinCardDigits) {
        // Too few digits to be anybody's card: a failed read, never an empty PIN to try.
        beep();
        m_cardNumberRead.clear();
        m_cardReadCancelled = false;
        m_cardServicesMessage = QStringLiteral("Card number could not be read, please swipe the card again.");
        return false;
    }
    // When the stored swipe holds at least 8 characters, it is cleared rather than replaced. The
    // read after such a swipe therefore leaves LastCardSwipe empty.
    if (m_lastCardSwipe.size() >= 8) {
        beep();
        m_lastCardSwipe.clear();
    } else {
        m_lastCardSwipe = m_cardNumberRead;
    }
    return true;
}

// The pointer may be null; the number is written only when the read succeeds.
bool WorkstationCards::ReadEmployeeCard(QString *cardNumberRead)
{
    const bool read = ReadEmployeeCard(true);
    if (read && cardNumberRead)
        *cardNumberRead = m_cardNumberRead;
    return read;
}
