#pragma once

#include "app/login/CardReaderAccess.h"

#include <QString>
#include <functional>

// The workstation's card settings and the employee-card read, as the main window's start-up
// and the login window use them: the settings come from the registry key
// "\Software\Talvenmark\Workstation", everything is gated by the program option
// "Use Card Server", and a card read hands back the digits of the card as the PIN.
class WorkstationCards : public CardReaderAccess
{
public:
    static const QString WorkstationKey;

    // useCardServer answers the program option "Use Card Server" (false when it cannot be
    // read); without one it is read from the program's data module.
    explicit WorkstationCards(std::function<bool()> useCardServer = {});

    // Fills the six settings from the registry; a missing key or value changes nothing.
    void ReadWorkstationCardSettings();
    // Whether this workstation reads employee cards; hands the com port and lane to the card
    // services until the devices are started.
    bool UseEmployeeCardReader() override;
    // Starts the card devices; the result and the status text stay in CardDevicesInitialized
    // and CardServicesMessage.
    bool InitializeCardDevices(const QString &sDevice, const QString &sEMVDevice, bool boEMVCompatible);
    void InitializeCardDevices() override;
    // Reads one card; true with its digits (at most 30, at least 3) in CardNumberRead, false
    // with the reason in CardServicesMessage.
    bool ReadEmployeeCard(bool boEmployeeCard);
    bool ReadEmployeeCard(QString *cardNumberRead) override;

    QString CreditCardDevice() override { return m_creditCardDevice; }
    QString EMVCreditCardDevice() const { return m_emvCreditCardDevice; }
    QString CardDeviceComPort() const { return m_cardDeviceComPort; }
    QString CardDeviceLaneID() const { return m_cardDeviceLaneID; }
    bool UseCardReaderForEmployeeCards() const { return m_useCardReaderForEmployeeCards; }
    bool EMVCompatible() const { return m_emvCompatible; }
    bool CardDevicesInitialized() override { return m_cardDevicesInitialized; }
    QString CardServicesMessage() override { return m_cardServicesMessage; }
    QString CardNumberRead() const { return m_cardNumberRead; }
    bool CardReadCancelled() const { return m_cardReadCancelled; }
    QString LastCardSwipe() const { return m_lastCardSwipe; }

    // The system's beep; the program installs the real one.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

private:
    bool useCardServer() const;
    void beep() const;

    std::function<bool()> m_useCardServer;
    std::function<void()> m_beep;
    QString m_creditCardDevice;
    QString m_emvCreditCardDevice;
    QString m_cardDeviceComPort;
    QString m_cardDeviceLaneID;
    bool m_useCardReaderForEmployeeCards = false;
    bool m_emvCompatible = false;
    bool m_cardDevicesInitialized = false;
    QString m_cardServicesMessage;
    QString m_cardNumberRead;
    bool m_cardReadCancelled = false;
    QString m_lastCardSwipe;
};
