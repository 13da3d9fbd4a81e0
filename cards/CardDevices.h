#pragma once

#include "cards/CardMessages.h"
#include "cards/TzvCardDeviceList.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace payment {
class ChipControl;
class StripeControl;
} // namespace payment

// The workstation's two payment controls and the card devices behind them: the stripe control
// drives readers, PIN pads and the card server, the chip control the chip devices. Creates the
// controls when first needed, reads what devices each reports, keeps the devices chosen by name
// and which control the transaction in progress goes through.
class CardDevices
{
public:
    // The device identifier that means no device.
    inline static const QString None = QStringLiteral("NONE");

    CardDevices();
    ~CardDevices();
    CardDevices(const CardDevices &) = delete;
    CardDevices &operator=(const CardDevices &) = delete;

    // Creates the controls not created yet. False when the stripe control is missing or does
    // not start; a workstation without the chip control simply has no chip device in use.
    bool create();
    void free();
    payment::StripeControl *stripe() const { return m_stripe.get(); }
    payment::ChipControl *chip() const { return m_chip.get(); }
    // Asks the stripe control to end the request in progress.
    void cancelRequest();

    // Fills both device lists from the controls, the "None" entry first; with boShowAll false
    // only the devices isListedDevice accepts. Each control's device document passes through
    // `answer` as the last exchange. False, with listError(), when a list cannot be read.
    bool readLists(bool boShowAll, CardAnswerDocument &answer);
    QString listError() const { return m_listError; }
    static bool isListedDevice(const QString &sDescription);
    const TzvCardDeviceList &pdcDevices() const { return m_pdcDevices; }
    const TzvCardDeviceList &emvDevices() const { return m_emvDevices; }

    // Chooses the stripe and the chip device by name from the lists (none for a name the list
    // lacks) and answers the status text: which of the two is in use.
    QString choose(const QString &pdcName, const QString &emvName);
    QString padType() const { return m_padType; }
    QString pdcSecureDeviceID() const { return m_pdcSecureDeviceID; }
    QString emvSecureDeviceID() const { return m_emvSecureDeviceID; }
    bool haveEMVDevice() const { return m_emvSecureDeviceID != None; }

    // The control the transaction in progress goes through: the chip control or the stripe one.
    void useChipControl(bool chip) { m_useChip = chip; }
    bool usingChipControl() const { return m_useChip; }
    // The secure-device identifier of the control in use.
    QString secureDeviceIDInUse() const { return m_useChip ? m_emvSecureDeviceID : m_pdcSecureDeviceID; }

    // Sends a request document to the control in use and answers its answer; throws
    // payment::ControlError when that control is missing.
    QString send(const QString &document, int showDialogs) const;
    // Sends a request document to the stripe control, which must exist.
    QString sendToStripe(const QString &document, int showDialogs) const;

private:
    // Reads one device document into a list; false (with m_listError) when malformed.
    bool readDeviceDocument(const QStringList &lines, TzvCardDeviceList &list, bool withPadTypes, bool boShowAll);

    std::unique_ptr<payment::StripeControl> m_stripe;
    std::unique_ptr<payment::ChipControl> m_chip;
    TzvCardDeviceList m_pdcDevices;
    TzvCardDeviceList m_emvDevices;
    QString m_listError;
    QString m_padType;
    QString m_pdcSecureDeviceID = QStringLiteral("NONE");
    QString m_emvSecureDeviceID = QStringLiteral("NONE");
    bool m_useChip = false;
};
