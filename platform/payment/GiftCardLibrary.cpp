/*
 * Wraps a gift-card shared library: each call resolves its exported function by name only when
 * made, answering nullopt when it is missing. Texts cross as UTF-16 pointers; the file name
 * defaults to one in the program's folder.
 */
#include "platform/payment/GiftCardLibrary.h"

#include <QCoreApplication>
#include <QDir>

namespace payment {

namespace {

using StartFunction = int (*)();
using StopFunction = int (*)();
using SendFunction = const char16_t *(*)(int, int, int, const char16_t *, const char16_t *, const char16_t *,
    const char16_t *, const char16_t *, const char16_t *, const char16_t *);

// The name set by setGiftCardLibraryFile; empty means the default beside the program.
QString &libraryFile()
{
    static QString file;
    return file;
}

// Points at the text's own UTF-16 buffer, valid only while the QString lives unchanged.
const char16_t *wide(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

} // namespace

LoadedGiftCardLibrary::LoadedGiftCardLibrary(const QString &fileName)
    : m_library(fileName)
{
}

LoadedGiftCardLibrary::~LoadedGiftCardLibrary()
{
    unload();
}

bool LoadedGiftCardLibrary::load()
{
    return m_library.load();
}

std::optional<int> LoadedGiftCardLibrary::startGiftCard()
{
    auto start = reinterpret_cast<StartFunction>(m_library.resolve("StartGiftCard"));
    if (!start)
        return std::nullopt;
    return start();
}

std::optional<QString> LoadedGiftCardLibrary::sendRequest(const GiftCardRequest &request)
{
    auto send = reinterpret_cast<SendFunction>(m_library.resolve("SendRequest"));
    if (!send)
        return std::nullopt;
    // Flags go as 1 or 0 and texts as pointers into the request's strings, which outlive the call.
    const char16_t *answer
        = send(request.action, request.forceDuplicate ? 1 : 0, request.testMode ? 1 : 0, wide(request.merchantNumber),
            wide(request.cardNumber), wide(request.purchaseAmount), wide(request.gratuityAmount),
            wide(request.invoiceNumber), wide(request.cashier), wide(request.referenceNumber));
    // A null answer becomes an empty text, still a value, unlike a missing function's nullopt.
    return answer ? QString::fromUtf16(answer) : QString();
}

std::optional<int> LoadedGiftCardLibrary::stopGiftCard()
{
    auto stop = reinterpret_cast<StopFunction>(m_library.resolve("StopGiftCard"));
    if (!stop)
        return std::nullopt;
    return stop();
}

void LoadedGiftCardLibrary::unload()
{
    // Guarded so the destructor's unload after an explicit one does nothing.
    if (m_library.isLoaded())
        m_library.unload();
}

QString giftCardLibraryFile()
{
    if (!libraryFile().isEmpty())
        return libraryFile();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Wrenfield"));
}

void setGiftCardLibraryFile(const QString &fileName)
{
    libraryFile() = fileName;
}

} // namespace payment
