#pragma once

#include "cards/CardAuditTrail.h"
#include "cards/CardDevices.h"
#include "cards/CardMessages.h"
#include "cards/CardRequestBuilder.h"
#include "cards/CardServerLink.h"
#include "cards/CardServiceSettings.h"
#include "cards/CardTransactionTable.h"
#include "cards/CardTypes.h"
#include "cards/CardWindow.h"
#include "cards/TCardTransaction.h"
#include "cards/TzvCardDeviceList.h"
#include "cards/TzvCardProcessorList.h"
#include "platform/payment/GiftCardLibrary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

// The card server's hosts for a direct connection, by server type; entries of a list are
// joined by ";". They are the deployment's configuration.
struct DirectServerHosts
{
    QStringList liveCredit; // primary, then backup
    QStringList liveGift;
    QStringList testCredit;
    QStringList testGift;
    QString standInCredit;
};

// Raised when the card services are created other than through CardService().
class ECardServices : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// The one object through which the program drives the workstation's card devices: it keeps the
// device and merchant configuration, the processor list and the request and response documents
// of the last exchange, and runs each card transaction from the card window to its record. The
// pieces it is made of each keep one concern: the controls and devices (CardDevices), writing
// requests (CardRequestBuilder), reading answers (ReadCardAnswer.h), the card server
// (CardServerLink) and the audit (CardAuditTrail). Every request reports through its
// TCardTransaction; no exception leaves these operations.
class TzvCardServices
{
public:
    // Only CardService() may construct; anything else raises ECardServices.
    TzvCardServices();
    ~TzvCardServices();
    TzvCardServices(const TzvCardServices &) = delete;
    TzvCardServices &operator=(const TzvCardServices &) = delete;

    // The one object, created on first use; it lives to the end of the run.
    static TzvCardServices &CardService();
    // The object when it exists, without creating it.
    static TzvCardServices *existingInstance();
    // Frees the object (and its controls); the next CardService() creates a new one.
    static void FreeCardService();

    // The card window the program shows; answers the presenter it replaces.
    static std::shared_ptr<CardWindowPresenter> setCardWindowPresenter(std::shared_ptr<CardWindowPresenter> presenter);
    // Makes the gift-card library for each request; the default loads giftCardLibraryFile().
    static void setGiftCardLibraryFactory(payment::GiftCardLibraryFactory factory);
    static void setDirectServerHosts(const DirectServerHosts &hosts);

    // Configuration.
    TzvProcessor Processor() const { return m_settings.processor; }
    // Sets the connection and token types that go with the processor, then the live server.
    void SetProcessor(TzvProcessor value);
    TzvGiftProcessor GiftProcessor() const { return m_settings.giftProcessor; }
    void SetGiftProcessor(TzvGiftProcessor value) { m_settings.giftProcessor = value; }
    TzvConnectionType ConnectionType() const { return m_settings.connectionType; }
    void SetConnectionType(TzvConnectionType value) { m_settings.connectionType = value; }
    TzvTokenType TokenType() const { return m_settings.tokenType; }
    void SetTokenType(TzvTokenType value) { m_settings.tokenType = value; }
    TzvCardServerType CardServerType() const { return m_settings.cardServerType; }
    // With a direct connection also sets the server lists of the chosen server type.
    void SetCardServerType(TzvCardServerType value);
    const TzvCardDeviceList &PDCDeviceList() const { return m_devices.pdcDevices(); }
    const TzvCardDeviceList &EMVDeviceList() const { return m_devices.emvDevices(); }
    QString PDCDeviceName() const { return m_settings.pdcDeviceName; }
    void SetPDCDeviceName(const QString &value) { m_settings.pdcDeviceName = value; }
    QString EMVDeviceName() const { return m_settings.emvDeviceName; }
    void SetEMVDeviceName(const QString &value) { m_settings.emvDeviceName = value; }
    const TzvCardProcessorList &ProcessorList() const { return m_processorList; }
    // The response document of the last exchange, one line each.
    const QStringList &XMLResponse() const { return m_answer.lines(); }
    // "TextResponse" of XMLResponse.
    QString ResponseMessage() const;
    bool UseEMVXThisTrans() const { return m_devices.usingChipControl(); }
    int EMVDefaultResetCount() const { return m_settings.emvDefaultResetCount; }
    void SetEMVDefaultResetCount(int value) { m_settings.emvDefaultResetCount = value; }
    QString ServerList() const { return m_settings.serverList; }
    void SetServerList(const QString &value) { m_settings.serverList = value; }
    QString GiftServerList() const { return m_settings.giftServerList; }
    void SetGiftServerList(const QString &value) { m_settings.giftServerList = value; }
    QString InStoreNumber() const { return m_settings.inStoreNumber; }
    void SetInStoreNumber(const QString &value) { m_settings.inStoreNumber = value; }
    QString MOTONumber() const { return m_settings.motoNumber; }
    void SetMOTONumber(const QString &value) { m_settings.motoNumber = value; }
    QString InternetNumber() const { return m_settings.internetNumber; }
    void SetInternetNumber(const QString &value) { m_settings.internetNumber = value; }
    QString GiftNumber() const { return m_settings.giftNumber; }
    void SetGiftNumber(const QString &value) { m_settings.giftNumber = value; }
    QString TerminalID() const { return m_settings.terminalID; }
    void SetTerminalID(const QString &value) { m_settings.terminalID = value; }
    QString LaneID() const { return m_settings.laneID; }
    void SetLaneID(const QString &value) { m_settings.laneID = value; }
    QString ComPort() const { return m_settings.comPort; }
    void SetComPort(const QString &value) { m_settings.comPort = value; }
    // The stored version followed by " EMVX" or " PDCX", by the control of this transaction.
    QString SoftwareVersion() const;
    void SetSoftwareVersion(const QString &value) { m_settings.softwareVersion = value; }
    // The card server's own description, asked for on the first read while empty.
    QString NETePayVersion();
    QString NETePayProcessor();
    QString NETePayName();
    QString NETePayType();
    bool CanDoTips() const { return m_settings.canDoTips; }
    void SetCanDoTips(bool value) { m_settings.canDoTips = value; }
    // Whether the server's processor allows bar tabs.
    bool CanDoBarTabs();
    bool HaveEMVDevice() const;
    bool BigButtonMode() const { return m_settings.bigButtonMode; }
    void SetBigButtonMode(bool value) { m_settings.bigButtonMode = value; }
    int ShowDialogs() const { return m_settings.showDialogs; }
    void SetShowDialogs(int value) { m_settings.showDialogs = value; }
    bool TestMode() const { return m_settings.testMode; }
    void SetTestMode(bool value) { m_settings.testMode = value; }
    CardTransactionTable *TransTable() const { return m_transTable.get(); }
    void SetTransTable(std::shared_ptr<CardTransactionTable> value) { m_transTable = std::move(value); }
    bool DoCardTransAudit() const { return m_settings.doCardTransAudit; }
    void SetDoCardTransAudit(bool value) { m_settings.doCardTransAudit = value; }
    bool AskOKAmount() const { return m_settings.askOKAmount; }
    void SetAskOKAmount(bool value) { m_settings.askOKAmount = value; }

    // The secure-device identifiers chosen by the last InitializeDevices ("NONE": no device).
    QString PDCSecureDeviceID() const { return m_devices.pdcSecureDeviceID(); }
    QString EMVSecureDeviceID() const { return m_devices.emvSecureDeviceID(); }
    QString PadType() const { return m_devices.padType(); }
    // The time the card services stamp requests and records with; the clock by default.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Where the audit files go; the program's data folder by default.
    void SetAuditFolder(const QString &folder) { m_audit.setFolder(folder); }
    QString AuditFolder() const;

    // Device start-up: reads the device lists, selects the devices by name and starts the
    // stripe device when no chip device is chosen. False when the controls are missing or
    // their device lists cannot be read; the device status text goes to sMessage either way.
    bool InitializeDevices(QString &sMessage);
    // Fills both device lists from the controls, the "None" entry first; with boShowAll false
    // only the devices IsListedDevice accepts.
    bool GetDevicesLists(bool boShowAll);
    // Why the last GetDevicesLists failed; empty when it did not.
    QString DeviceListError() const { return m_devices.listError(); }
    static bool IsListedDevice(const QString &sDescription);
    void FreeDSIClient();
    // Asks the stripe control to end the request in progress.
    void CancelRequest();
    void PrepareProcessorList();

    // The single entry of a card transaction: false when it was refused before the card
    // window opened; else it ran and its outcome is in the record.
    bool ProcessCardTransaction(TCardTransaction &aCardTransaction);
    // Points the stripe control at the card server for a transaction type.
    bool SetServerIP(const QString &sTransType);
    QString GetServerIP();
    bool IsServerOnLine();
    void ClearServerInfo();
    // Reads a card as a prepaid stripe while the card window is open: its number, "M" when
    // the user chose to key the number in, or empty when the read failed.
    QString GetGiftNumberFromCard();
    bool ProcessAdaptGiftCard(TCardTransaction &aCardTransaction);
    bool EMVResetPad();
    bool EMVParamDownload();

    // The request document being written and the reading of answers.
    void AddRequestElement(const QString &sName, const QString &sValue, bool boOptional = false);
    // A value of a document, unescaped; an empty document means XMLResponse.
    QString GetResponseValue(const QString &sName, const QString &sDocument = {}) const;
    QString GetJSONValue(const QString &sKey, const QString &sText) const { return ::GetJSONValue(sKey, sText); }
    // The text of the last request document sent.
    QString RequestText() const { return m_request.text(); }
    // Builds the transaction request for the record, sends it and reads the answer into it.
    bool SendCardRequest(TCardTransaction &T);
    bool ReadCardResponse(TCardTransaction &T);
    QString CardReceiptText() const;

    // The request driver the card window's timer runs.
    void ProcessCardRequest(TCardTransaction &T);
    void ChooseCardControl(TCardTransaction &T);
    void RecordCardTransaction(TCardTransaction &T);
    void RunCardBatch(TCardTransaction &T);
    void SendBatchRequest(TCardTransaction &T);

    // The card window: shown for every transaction that ProcessCardTransaction lets through.
    void ShowCardWindow(TCardTransaction &T);
    // What the window shows when it opens for the record.
    CardWindowLayout cardWindowLayout(const TCardTransaction &T) const;
    // What the window's timer runs, once: the request, repeated with a prompt for the number
    // when "Enter Card Number" was pressed while the device waited for a swipe.
    void CardWindowTimer(CardWindow &window, TCardTransaction &T);
    CardWindow *OpenCardWindow() const { return m_cardWindow; }
    void SetOpenCardWindow(CardWindow *window) { m_cardWindow = window; }

private:
    friend class TCardTransaction;

    bool CreateDSIClient() { return m_devices.create(); }
    QString now() const;
    QDateTime currentTime() const;
    // The writer of request documents into the document of the last exchange.
    CardRequestBuilder requestBuilder();
    // The document written last goes to the control of this transaction; its answer becomes
    // XMLResponse.
    void sendRequestDocument();
    // Fills the record from the stored transaction it refers to (its TRID): invoice, merchant,
    // amounts as its action needs them, token and codes. False, with the reason in the record,
    // when there is no such transaction.
    bool takeStoredTransaction(TCardTransaction &T);
    // The merchant number and its kind, by the merchant the record names.
    void chooseMerchant(TCardTransaction &T) const;
    bool sendBatchDocument(TCardTransaction &T, const QString &tranCode, const QStringList &batchValues);
    // Sends the record to the gift-card library and reads its answer.
    void runGiftCardLibrary(TCardTransaction &T, int action);
    // Runs an operation with every exception turned into a failed record.
    void guarded(TCardTransaction &T, const std::function<void()> &operation);

    CardServiceSettings m_settings;
    CardDevices m_devices;
    TzvCardProcessorList m_processorList;
    CardRequestDocument m_request;
    CardAnswerDocument m_answer;
    CardServerLink m_server { m_settings, m_devices, m_answer, m_request };
    CardAuditTrail m_audit;
    std::shared_ptr<CardTransactionTable> m_transTable;
    // The card number of the last prepaid-stripe read, for a gift action without one.
    QString m_lastGiftNumber;
    // The last answer read carried an amount its request cannot have produced.
    bool m_answerRefused = false;
    CardWindow *m_cardWindow = nullptr;
    std::function<QDateTime()> m_clock;
};
