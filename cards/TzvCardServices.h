#pragma once

#include "cards/CardAudit.h"
#include "cards/CardMessages.h"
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

namespace payment {
class ChipControl;
class StripeControl;
} // namespace payment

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

// The one object through which the program drives the workstation's card devices: it owns the
// two payment controls (the stripe control for readers, PIN pads and the card server, the chip
// control for chip devices), keeps the device and merchant configuration, the device and
// processor lists, and the request and response documents of the last exchange. Every request
// reports through its TCardTransaction; no exception leaves these operations.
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
    TzvProcessor Processor() const { return m_processor; }
    // Sets the connection and token types that go with the processor, then the live server.
    void SetProcessor(TzvProcessor value);
    TzvGiftProcessor GiftProcessor() const { return m_giftProcessor; }
    void SetGiftProcessor(TzvGiftProcessor value) { m_giftProcessor = value; }
    TzvConnectionType ConnectionType() const { return m_connectionType; }
    void SetConnectionType(TzvConnectionType value) { m_connectionType = value; }
    TzvTokenType TokenType() const { return m_tokenType; }
    void SetTokenType(TzvTokenType value) { m_tokenType = value; }
    TzvCardServerType CardServerType() const { return m_cardServerType; }
    // With a direct connection also sets the server lists of the chosen server type.
    void SetCardServerType(TzvCardServerType value);
    const TzvCardDeviceList &PDCDeviceList() const { return m_pdcDeviceList; }
    const TzvCardDeviceList &EMVDeviceList() const { return m_emvDeviceList; }
    QString PDCDeviceName() const { return m_pdcDeviceName; }
    void SetPDCDeviceName(const QString &value) { m_pdcDeviceName = value; }
    QString EMVDeviceName() const { return m_emvDeviceName; }
    void SetEMVDeviceName(const QString &value) { m_emvDeviceName = value; }
    const TzvCardProcessorList &ProcessorList() const { return m_processorList; }
    // The response document of the last exchange, one line each.
    const QStringList &XMLResponse() const { return m_xmlResponse; }
    // "TextResponse" of XMLResponse.
    QString ResponseMessage() const;
    bool UseEMVXThisTrans() const { return m_useEMVX; }
    int EMVDefaultResetCount() const { return m_emvDefaultResetCount; }
    void SetEMVDefaultResetCount(int value) { m_emvDefaultResetCount = value; }
    QString ServerList() const { return m_serverList; }
    void SetServerList(const QString &value) { m_serverList = value; }
    QString GiftServerList() const { return m_giftServerList; }
    void SetGiftServerList(const QString &value) { m_giftServerList = value; }
    QString InStoreNumber() const { return m_inStoreNumber; }
    void SetInStoreNumber(const QString &value) { m_inStoreNumber = value; }
    QString MOTONumber() const { return m_motoNumber; }
    void SetMOTONumber(const QString &value) { m_motoNumber = value; }
    QString InternetNumber() const { return m_internetNumber; }
    void SetInternetNumber(const QString &value) { m_internetNumber = value; }
    QString GiftNumber() const { return m_giftNumber; }
    void SetGiftNumber(const QString &value) { m_giftNumber = value; }
    QString TerminalID() const { return m_terminalID; }
    void SetTerminalID(const QString &value) { m_terminalID = value; }
    QString LaneID() const { return m_laneID; }
    void SetLaneID(const QString &value) { m_laneID = value; }
    QString ComPort() const { return m_comPort; }
    void SetComPort(const QString &value) { m_comPort = value; }
    // The stored version followed by " EMVX" or " PDCX", by the control of this transaction.
    QString SoftwareVersion() const;
    void SetSoftwareVersion(const QString &value) { m_softwareVersion = value; }
    // The card server's own description, asked for on the first read while empty.
    QString NETePayVersion();
    QString NETePayProcessor();
    QString NETePayName();
    QString NETePayType();
    bool CanDoTips() const { return m_canDoTips; }
    void SetCanDoTips(bool value) { m_canDoTips = value; }
    // Whether the server's processor allows bar tabs.
    bool CanDoBarTabs();
    bool HaveEMVDevice() const;
    bool BigButtonMode() const { return m_bigButtonMode; }
    void SetBigButtonMode(bool value) { m_bigButtonMode = value; }
    int ShowDialogs() const { return m_showDialogs; }
    void SetShowDialogs(int value) { m_showDialogs = value; }
    bool TestMode() const { return m_testMode; }
    void SetTestMode(bool value) { m_testMode = value; }
    CardTransactionTable *TransTable() const { return m_transTable.get(); }
    void SetTransTable(std::shared_ptr<CardTransactionTable> value) { m_transTable = std::move(value); }
    bool DoCardTransAudit() const { return m_doCardTransAudit; }
    void SetDoCardTransAudit(bool value) { m_doCardTransAudit = value; }
    bool AskOKAmount() const { return m_askOKAmount; }
    void SetAskOKAmount(bool value) { m_askOKAmount = value; }

    // The secure-device identifiers chosen by the last InitializeDevices ("NONE": no device).
    QString PDCSecureDeviceID() const { return m_pdcSecureDeviceID; }
    QString EMVSecureDeviceID() const { return m_emvSecureDeviceID; }
    QString PadType() const { return m_padType; }
    // The time the card services stamp requests and records with; the clock by default.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Where the audit files go; the program's data folder by default.
    void SetAuditFolder(const QString &folder) { m_auditFolder = folder; }
    QString AuditFolder() const;

    // Device start-up: reads the device lists, selects the devices by name and starts the
    // stripe device when no chip device is chosen. False when the controls are missing or
    // their device lists cannot be read; the device status text goes to sMessage either way.
    bool InitializeDevices(QString &sMessage);
    // Fills both device lists from the controls, the "None" entry first; with boShowAll false
    // only the devices IsListedDevice accepts.
    bool GetDevicesLists(bool boShowAll);
    // Why the last GetDevicesLists failed; empty when it did not.
    QString DeviceListError() const { return m_deviceListError; }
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

    bool CreateDSIClient();
    // Reads one device document into a list; false (with m_deviceListError) when malformed.
    bool readDeviceDocument(const QStringList &lines, TzvCardDeviceList &list, bool withPadTypes, bool boShowAll);
    void setXMLResponse(const QString &text);
    QString xmlResponseText() const;
    QString now() const;
    QDateTime currentTime() const;
    // The secure-device identifier of the control this transaction uses.
    QString secureDeviceIDInUse() const;
    // Sends a document to the control of this transaction; the answer becomes XMLResponse.
    void sendRequestDocument(const QString &text);
    bool addActionElements(TCardTransaction &T);
    void addCreditSaleElements(TCardTransaction &T);
    void addVoidSaleElements(TCardTransaction &T);
    void addReturnElements(TCardTransaction &T);
    void addVoidReturnElements(TCardTransaction &T);
    void addCaptureElements(TCardTransaction &T);
    void addGratuityAdjustElements(TCardTransaction &T);
    void addPurchaseAdjustElements(TCardTransaction &T);
    void addGiftElements(TCardTransaction &T);
    // "RecordNo": the token, or "RecordNumberRequested" when the record has none.
    void addRecordNo(const TCardTransaction &T);
    void addFrequency(const TCardTransaction &T);
    // A transaction without a customer code gets the time it is sent, "yyMMddHHmm".
    void giveCustomerCode(TCardTransaction &T) const;
    QString emvTranCode(const QString &name) const;
    // Looks the card server's address up; false when the control could not.
    bool lookUpServer(QString *answer);
    // What every request to the chip device carries: the server list, the merchant (`noMerchant`
    // when the store has none), the terminal, the test trace on the test server, `tranCode`, the
    // device, its port and the sequence number.
    void addDeviceElements(CardRequestDocument &request, const QString &tranCode, const QString &noMerchant) const;
    void queryServerInfo();
    // One of the server's descriptions (a member queryServerInfo fills), asked for when unknown.
    QString serverInfo(const QString &value);
    bool sendBatchDocument(TCardTransaction &T, const QString &tranCode, const QStringList &batchValues);
    void startAudit(const TCardTransaction &T);
    void finishAudit(const TCardTransaction &T);
    // Runs an operation with every exception turned into a failed record.
    void guarded(TCardTransaction &T, const std::function<void()> &operation);

    TzvProcessor m_processor = prNone;
    TzvGiftProcessor m_giftProcessor = gpNone;
    TzvConnectionType m_connectionType = cpNone;
    TzvTokenType m_tokenType = ttNone;
    TzvCardServerType m_cardServerType = stLive;
    TzvCardDeviceList m_pdcDeviceList;
    TzvCardDeviceList m_emvDeviceList;
    QString m_pdcDeviceName;
    QString m_emvDeviceName;
    TzvCardProcessorList m_processorList;
    QStringList m_xmlResponse;
    bool m_useEMVX = false;
    int m_emvDefaultResetCount = -1;
    QString m_serverList;
    QString m_giftServerList;
    QString m_inStoreNumber;
    QString m_motoNumber;
    QString m_internetNumber;
    QString m_giftNumber;
    QString m_terminalID;
    QString m_laneID;
    QString m_comPort;
    QString m_softwareVersion;
    QString m_netePayVersion;
    QString m_netePayProcessor;
    QString m_netePayName;
    QString m_netePayType;
    bool m_canDoTips = false;
    bool m_bigButtonMode = false;
    int m_showDialogs = 1;
    bool m_testMode = false;
    std::shared_ptr<CardTransactionTable> m_transTable;
    bool m_doCardTransAudit = false;
    bool m_askOKAmount = true;

    CardRequestDocument m_request;
    std::unique_ptr<CardAudit> m_audit;
    QString m_padType;
    QString m_pdcSecureDeviceID = QStringLiteral("NONE");
    QString m_emvSecureDeviceID = QStringLiteral("NONE");
    std::unique_ptr<payment::StripeControl> m_stripe;
    std::unique_ptr<payment::ChipControl> m_chip;
    QString m_lastServerTransType;
    bool m_serverTransTypeSet = false;
    // The card number of the last prepaid-stripe read, for a gift action without one.
    QString m_lastGiftNumber;
    // The last answer read carried an amount its request cannot have produced.
    bool m_answerRefused = false;
    CardWindow *m_cardWindow = nullptr;
    QString m_deviceListError;
    std::function<QDateTime()> m_clock;
    QString m_auditFolder;
};
