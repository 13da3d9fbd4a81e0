#pragma once

#include "cards/CardDevices.h"
#include "cards/CardMessages.h"
#include "cards/CardServiceSettings.h"
#include "cards/TCardTransaction.h"
#include "platform/payment/GiftCardLibrary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Writes the request documents the card services send: the elements each kind of request
// carries, in their order and under their conditions, from the configuration, the devices
// chosen (and the control the transaction goes through) and the record. Writing a record's
// request fills in what the request decides for it: its customer code, a prompt for the number
// where no device reads the card, the invoice of a balance check.
class CardRequestBuilder
{
public:
    // `clock` tells the time a request is sent.
    CardRequestBuilder(CardRequestDocument &request, const CardServiceSettings &settings, const CardDevices &devices,
        std::function<QDateTime()> clock = &QDateTime::currentDateTime);

    // The transaction code the record is sent with: the chip control has names of its own for
    // sales and returns.
    QString tranCode(const TCardTransaction &T) const;
    // The transaction request for the record. False, with the document left unfinished, when
    // the record's action has no request.
    bool writeTransaction(TCardTransaction &T);
    // A batch summary or close for the record's merchant; a close hands the summary's values back.
    void writeBatch(const TCardTransaction &T, const QString &tranCode, const QStringList &batchValues);
    // The values a batch summary answers and a batch close hands back, in their order.
    static QStringList batchValueNames();
    // Starts the stripe device chosen.
    void writeSecureDeviceInit(const QString &padType, const QString &secureDeviceID);
    // Asks the card server for its description through the stripe control.
    void writeServerVersion();
    // A request to the chip device into `document`: the server list, the merchant (`noMerchant`
    // when the store has none), the terminal, the test trace on the test server, `tranCode`,
    // the device, its port and the sequence number.
    void writeDeviceRequest(CardRequestDocument &document, CardRequestDocument::Kind kind, const QString &tranCode,
        const QString &noMerchant) const;

    // The action number the gift-card library knows the record's action by; -1 for an action
    // it does not take.
    static int giftLibraryAction(TCCActionCode action);
    // The gift-card library's request for the record.
    static payment::GiftCardRequest giftLibraryRequest(const TCardTransaction &T, int action, bool testMode);

private:
    bool chip() const { return m_devices.usingChipControl(); }
    void add(const QString &name, const QString &value, bool optional = false);
    void addLine(const QString &line);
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

    CardRequestDocument &m_request;
    const CardServiceSettings &m_settings;
    const CardDevices &m_devices;
    std::function<QDateTime()> m_clock;
};
