#pragma once

#include <QLibrary>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace payment {

// One request to the gift-card library: the action number, the two flags and the texts in
// the order the library takes them (amounts already formatted).
struct GiftCardRequest
{
    int action = 0;
    bool forceDuplicate = false;
    bool testMode = false;
    QString merchantNumber;
    QString cardNumber;
    QString purchaseAmount;
    QString gratuityAmount;
    QString invoiceNumber;
    QString cashier;
    QString referenceNumber;
};

// The gift-card library as the card services call it: loaded for one request and unloaded
// after it. Each call answers nothing when the library lacks the function.
class GiftCardLibrary
{
public:
    virtual ~GiftCardLibrary() = default;

    // False when the library cannot be loaded.
    virtual bool load() = 0;
    // Non-zero when the library is ready.
    virtual std::optional<int> startGiftCard() = 0;
    // The library's answer: a JSON object as text.
    virtual std::optional<QString> sendRequest(const GiftCardRequest &request) = 0;
    // Non-zero when the library stopped cleanly.
    virtual std::optional<int> stopGiftCard() = 0;
    virtual void unload() = 0;
};

// The library file loaded by name through QLibrary. Its functions take and answer
// zero-terminated UTF-16 texts:
//   int StartGiftCard();  int StopGiftCard();
//   const char16_t *SendRequest(int action, int forceDuplicate, int testMode,
//       merchant, card, purchase, gratuity, invoice, cashier, reference);
// The answer text belongs to the library and is copied before any further call.
class LoadedGiftCardLibrary : public GiftCardLibrary
{
public:
    explicit LoadedGiftCardLibrary(const QString &fileName);
    ~LoadedGiftCardLibrary() override;

    bool load() override;
    std::optional<int> startGiftCard() override;
    std::optional<QString> sendRequest(const GiftCardRequest &request) override;
    std::optional<int> stopGiftCard() override;
    void unload() override;

private:
    QLibrary m_library;
};

// Makes the library object for one request.
using GiftCardLibraryFactory = std::function<std::unique_ptr<GiftCardLibrary>()>;

// The library file the card services load: "Wrenfield" beside the program unless set.
QString giftCardLibraryFile();
void setGiftCardLibraryFile(const QString &fileName);

} // namespace payment
