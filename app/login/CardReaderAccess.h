#pragma once

#include <QString>

// The employee-card side of the card devices as the start-up and the login window need it.
// The program hands the card subsystem's to the main window (MainWindowEnvironment::cards);
// without one no card reader is in use.
class CardReaderAccess
{
public:
    virtual ~CardReaderAccess() = default;

    // Whether this workstation reads employee cards at login.
    virtual bool UseEmployeeCardReader() = 0;
    virtual bool CardDevicesInitialized() = 0;
    // Starts the devices with the workstation's credit-card device, EMV device and EMV setting.
    virtual void InitializeCardDevices() = 0;
    // The workstation's credit-card device name ("None" when it has none).
    virtual QString CreditCardDevice() = 0;
    // Reads an employee card; on success the card number is the PIN to log in with.
    virtual bool ReadEmployeeCard(QString *cardNumberRead) = 0;
    // Why the devices did not start or the last read failed.
    virtual QString CardServicesMessage() = 0;
};

// No card reader in use: the login offers no "Employee Card" button.
class NoCardReader : public CardReaderAccess
{
public:
    bool UseEmployeeCardReader() override { return false; }
    bool CardDevicesInitialized() override { return false; }
    void InitializeCardDevices() override { }
    QString CreditCardDevice() override { return QStringLiteral("None"); }
    bool ReadEmployeeCard(QString *) override { return false; }
    QString CardServicesMessage() override { return QStringLiteral("No card reader is in use."); }
};
