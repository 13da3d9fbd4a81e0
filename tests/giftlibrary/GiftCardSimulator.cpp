// The gift-card library for tests, loaded by name like the real one. What it answers comes
// from script.json in the folder named by TALVENMARK_GIFT_SIMULATOR ({"start": 1, "stop": 1,
// "answer": "..."}); every request it receives is appended to requests.jsonl there.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>

namespace {

QString folder()
{
    return qEnvironmentVariable("TALVENMARK_GIFT_SIMULATOR");
}

// Rereads script.json on every call, so a test can change the answers between calls. A file that
// cannot be opened gives an empty object, and then each key falls back to the default its caller
// passes.
QJsonObject script()
{
    QFile file(QDir(folder()).filePath(QStringLiteral("script.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Opens the file in append mode for each request, so requests.jsonl grows by one compact JSON
// object per line. When the file cannot be opened, the request is not recorded and no error is
// raised.
void record(const QJsonObject &request)
{
    QFile file(QDir(folder()).filePath(QStringLiteral("requests.jsonl")));
    if (file.open(QIODevice::Append))
        file.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
}

// Turns a null pointer into a null QString instead of reading through it, so any argument may be
// null.
QString text(const char16_t *value)
{
    return value ? QString::fromUtf16(value) : QString();
}

// A function-local static, so the pointer SendRequest returns still points at live text after it
// returns; the next call overwrites it.
std::u16string &answerBuffer()
{
    static std::u16string buffer;
    return buffer;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int StartGiftCard()
{
    // Without a "start" key the value is 1, the default given to toInt.
    return script().value(QStringLiteral("start")).toInt(1);
}

__attribute__((visibility("default"))) const char16_t *SendRequest(int action, int forceDuplicate, int testMode,
    const char16_t *merchant, const char16_t *card, const char16_t *purchase, const char16_t *gratuity,
    const char16_t *invoice, const char16_t *cashier, const char16_t *reference)
{
    record(QJsonObject { { QStringLiteral("action"), action }, { QStringLiteral("forceDuplicate"), forceDuplicate },
        { QStringLiteral("testMode"), testMode }, { QStringLiteral("merchant"), text(merchant) },
        { QStringLiteral("card"), text(card) }, { QStringLiteral("purchase"), text(purchase) },
        { QStringLiteral("gratuity"), text(gratuity) }, { QStringLiteral("invoice"), text(invoice) },
        { QStringLiteral("cashier"), text(cashier) }, { QStringLiteral("reference"), text(reference) } });
    // Without an "answer" key this stores and returns an empty string.
    answerBuffer() = script().value(QStringLiteral("answer")).toString().toStdU16String();
    return answerBuffer().c_str();
}

__attribute__((visibility("default"))) int StopGiftCard()
{
    // Without a "stop" key the value is 1, as in StartGiftCard.
    return script().value(QStringLiteral("stop")).toInt(1);
}
}
