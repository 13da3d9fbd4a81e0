/*
 * Owns the stripe and chip payment controls, creates them on demand, and turns each control's
 * device-info document into a device list. readLists calls create, then parses the stripe document
 * (with pad types) into m_pdcDevices and the chip document (without) into m_emvDevices. choose
 * then picks one entry from each list by name and records its pad type and secure-device IDs. send
 * routes a request to whichever control useChipControl selected. Parse failures leave their text
 * in m_listError.
 */
#include "cards/CardDevices.h"

#include "platform/payment/ControlProvider.h"

namespace {

// Handed to the stripe control as client-server password and user trace data; no password is
// configured on this system.
const QString Placeholder = QStringLiteral("*");

bool sameIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

CardDevices::CardDevices() = default;

CardDevices::~CardDevices() = default;

bool CardDevices::create()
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
                // A provider that returns no stripe control fails create just as a throw does.
                ok = false;
            }
        } catch (...) {
            // If configuring the new control threw, the control is discarded, so the next create
            // builds and configures it again.
            m_stripe.reset();
            ok = false;
        }
    }
    // A workstation without the chip control simply has no chip device in use.
    if (!m_chip) {
        try {
            // Null or a throw both leave m_chip empty without changing the result.
            m_chip = provider.createChipControl();
        } catch (...) {
            m_chip.reset();
        }
    }
    return ok;
}

void CardDevices::free()
{
    m_stripe.reset();
    m_chip.reset();
}

void CardDevices::cancelRequest()
{
    try {
        if (m_stripe)
            m_stripe->cancelRequest();
    } catch (...) {
        // A control that cannot cancel leaves the request to end by itself.
    }
}

bool CardDevices::isListedDevice(const QString &sDescription)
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

bool CardDevices::readDeviceDocument(
    const QStringList &lines, TzvCardDeviceList &list, bool withPadTypes, bool boShowAll)
{
    // Joined into one text so the device count can be found wherever it lies; the per-device
    // fields are then read from the separate lines.
    const QString document = lines.join(QStringLiteral("\r\n"));
    bool ok = false;
    const int count = elementValue(QStringLiteral("NumSecureDevices"), document).trimmed().toInt(&ok);
    // A missing or non-numeric count fails. Zero is accepted and yields a list holding only the
    // None entry.
    if (!ok || count < 0) {
        m_listError = QStringLiteral("The card device list could not be read: it does not say how many "
                                     "devices there are.");
        return false;
    }
    // The None entry goes in first, so a later parse failure still leaves it, plus any devices
    // already added, in the list.
    list.AddDevice(QStringLiteral("None"), QString(), None, None, QString());
    qsizetype cursor = 0;
    // Each search starts at cursor, just past the previous device's fields, so blocks must appear
    // in ascending order; an out-of-order block is treated as missing.
    for (int n = 1; n <= count; ++n) {
        const QString number = QString::number(n);
        const QString header = QStringLiteral("<SecureDevice") + number + QLatin1Char('>');
        qsizetype at = cursor;
        while (at < lines.size() && lines[at].trimmed() != header)
            ++at;
        const qsizetype needed = withPadTypes ? 5 : 3;
        // Fields sit on fixed lines after the header: Description, Interface, SecureDeviceID, then
        // NumPadTypes and PadType1. For example, with the header at index 10 and pad types, index
        // 15 must exist.
        if (at + needed >= lines.size()) {
            m_listError = QStringLiteral("The card device list could not be read: device %1 of %2 is "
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
            // Only the exact text "2" reads a second pad type; any other count reads just the
            // first.
            if (padCount == QLatin1String("2")) {
                if (at + 6 >= lines.size()) {
                    m_listError
                        = QStringLiteral("The card device list could not be read: device %1 of %2 is incomplete.")
                              .arg(n)
                              .arg(count);
                    return false;
                }
                padType2 = value(6, QStringLiteral("SecureDevice") + number + QStringLiteral("PadType2"));
                cursor = at + 6;
            }
        }
        // Filtering happens after parsing, so hidden devices still advance the cursor.
        if (boShowAll || isListedDevice(description))
            list.AddDevice(description, deviceInterface, deviceID, padType1, padType2);
    }
    return true;
}

bool CardDevices::readLists(bool boShowAll, CardAnswerDocument &answer)
{
    m_listError.clear();
    try {
        // A stripe control that cannot be created fails here with listError left empty.
        if (!create())
            return false;
        answer.setText(m_stripe->getDevicesInfo());
        m_pdcDevices.Clear();
        if (!readDeviceDocument(answer.lines(), m_pdcDevices, true, boShowAll))
            return false;
        // Cleared between the two reads, so without a chip control the answer ends empty instead
        // of holding the stripe document.
        answer.clear();
        // Emptied even when there is no chip control, so the chip list never keeps devices from an
        // earlier read.
        m_emvDevices.Clear();
        if (m_chip) {
            answer.setText(m_chip->getDevicesInfo());
            if (!readDeviceDocument(answer.lines(), m_emvDevices, false, boShowAll))
                return false;
        }
        return true;
    } catch (const std::exception &error) {
        m_listError = QStringLiteral("The card device list could not be read: ") + QString::fromLocal8Bit(error.what());
    } catch (...) {
        m_listError = QStringLiteral("The card device list could not be read.");
    }
    return false;
}

QString CardDevices::choose(const QString &pdcName, const QString &emvName)
{
    QString message;
    if (const TzvCardDevice *device = m_pdcDevices.FindItemByName(pdcName)) {
        m_padType = device->PadType1;
        m_pdcSecureDeviceID = device->SecureDeviceID;
        message = QStringLiteral("PDCX is initialized");
    } else {
        // The mixed-case "None" still matches None below because the comparison ignores case.
        m_padType = QStringLiteral("None");
        m_pdcSecureDeviceID = None;
    }
    if (sameIgnoringCase(m_padType, None) && sameIgnoringCase(m_pdcSecureDeviceID, None))
        message = QStringLiteral("No PDCX device in use");

    // For example, a listed stripe device and an unknown chip name give "PDCX is initialized and
    // No EMVX device in use".
    const QString joint = message.isEmpty() ? QString() : QStringLiteral(" and ");
    if (const TzvCardDevice *device = m_emvDevices.FindItemByName(emvName)) {
        m_emvSecureDeviceID = device->SecureDeviceID;
        message += joint + QStringLiteral("EMVX is initialized");
    } else {
        m_emvSecureDeviceID = None;
        message += joint + QStringLiteral("No EMVX device in use");
    }
    return message;
}

QString CardDevices::send(const QString &document, int showDialogs) const
{
    // The choice made by useChipControl decides the route; the chip control takes no dialog flag.
    if (m_useChip) {
        if (!m_chip)
            throw payment::ControlError("Cannot initialize Card ActiveX. ");
        return m_chip->processTransaction(document);
    }
    if (!m_stripe)
        throw payment::ControlError("Cannot initialize Card ActiveX. ");
    return sendToStripe(document, showDialogs);
}

QString CardDevices::sendToStripe(const QString &document, int showDialogs) const
{
    // Placeholder fills both the password and the trace-data arguments.
    return m_stripe->processTransaction(document, showDialogs, Placeholder, Placeholder);
}
