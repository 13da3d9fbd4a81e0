/*
 * Builds the simulated reader's answers as TStream XML text and drives one card read through a
 * CardEntry. SimulatedCardReader only holds the entry and the length of a second, and hands both
 * to each SimulatedStripe it creates, so all its stripe controls share one entry. Requests are
 * inspected by plain text search for a few elements. A GetPrePaidStripe request opens the entry
 * and waits in a nested event loop until the entry answers, cancelRequest() quits the loop, or the
 * deadline fires. The outcome is then turned into a Success or Error document.
 */
#include "platform/payment/SimulatedCardReader.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

namespace payment {

const QString SimulatedCardReader::DeviceDescription = QStringLiteral("IDTech MSR Encrypted");
const QString SimulatedCardReader::CancelledText = QStringLiteral("Cancelled by the user.");

namespace {

// Escapes only &, < and >, which is enough for element text. The & goes first so that the entities
// added afterwards are not escaped again.
QString escaped(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
}

QString element(const QString &name, const QString &value)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + escaped(value) + QStringLiteral("</") + name + QLatin1Char('>');
}

// Finds the first <name> and the first </name> after it, and returns the raw text between them
// without unescaping. A missing opening or closing tag gives an empty text.
QString valueOf(const QString &name, const QString &document)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const qsizetype start = document.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    const qsizetype end = document.indexOf(QStringLiteral("</") + name + QLatin1Char('>'), from);
    return end < 0 ? QString() : document.mid(from, end - from);
}

// Every element stands on its own line, and each line ends with CR LF, the last one included.
// TranResponse appears only when elements are given, so a plain answer carries only CmdResponse.
QString response(const QString &status, const QString &text, const QStringList &tranElements = {})
{
    QStringList lines { QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<TStream>"),
        QStringLiteral("<CmdResponse>"), element(QStringLiteral("ResponseOrigin"), QStringLiteral("Client")),
        element(QStringLiteral("DSIXReturnCode"), QStringLiteral("000000")),
        element(QStringLiteral("CmdStatus"), status), element(QStringLiteral("TextResponse"), text),
        QStringLiteral("</CmdResponse>") };
    if (!tranElements.isEmpty()) {
        lines << QStringLiteral("<TranResponse>") << tranElements << QStringLiteral("</TranResponse>");
    }
    lines << QStringLiteral("</TStream>");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The text ";6012345678=2512?" loses its sentinels and is answered as PrePaidTrack2
// "6012345678=2512". The text "6012345678" is answered as AcctNo. Both get Success, and an empty
// text gives an empty AcctNo.
QString cardAnswer(const QString &typed)
{
    const QString card = typed.trimmed();
    if (card.startsWith(QLatin1Char(';')) || card.contains(QLatin1Char('='))) {
        QString track = card;
        if (track.startsWith(QLatin1Char(';')))
            track.remove(0, 1);
        if (track.endsWith(QLatin1Char('?')))
            track.chop(1);
        return response(
            QStringLiteral("Success"), QStringLiteral("Success"), { element(QStringLiteral("PrePaidTrack2"), track) });
    }
    return response(QStringLiteral("Success"), QStringLiteral("Success"), { element(QStringLiteral("AcctNo"), card) });
}

class SimulatedStripe : public StripeControl
{
public:
    SimulatedStripe(std::shared_ptr<CardEntry> entry, std::chrono::milliseconds second)
        : m_entry(std::move(entry))
        , m_second(second)
    {
    }

    void setResponseTimeout(int seconds) override { m_responseTimeout = seconds; }
    void setConnectTimeout(int seconds) override { m_connectTimeout = seconds; }
    QString getDevicesInfo() override { return SimulatedCardReader::devicesDocument(); }
    // The dialog setting, the password and the trace data are ignored.
    QString processTransaction(const QString &request, int, const QString &, const QString &) override
    {
        const QString tranCode = valueOf(QStringLiteral("TranCode"), request);
        if (tranCode == QLatin1String("SecureDeviceInit"))
            return response(QStringLiteral("Success"), QStringLiteral("Success"));
        // Any other TranCode, or a missing entry to read from, is declined with an Error answer.
        if (tranCode != QLatin1String("GetPrePaidStripe") || !m_entry)
            return response(QStringLiteral("Error"), QStringLiteral("The card reader simulator only reads cards."));
        bool isNumber = false;
        // A missing, non-numeric or non-positive PrePaidStripeTimeout becomes 0, meaning no swipe
        // limit.
        const int swipeTimeout = valueOf(QStringLiteral("PrePaidStripeTimeout"), request).trimmed().toInt(&isNumber);
        // An AcctNo of exactly "Prompt" asks for a keyed number only.
        return readCard(valueOf(QStringLiteral("AcctNo"), request) == QLatin1String("Prompt"),
            isNumber && swipeTimeout > 0 ? swipeTimeout : 0);
    }
    void cancelRequest() override
    {
        // Outside a read there is nothing to cancel. The call then does nothing and is not
        // remembered for the next read.
        if (!m_waiting)
            return;
        m_cancelled = true;
        // The entry is closed before the loop is quit. With the window entry this drops its
        // callbacks, so the window's own cancel report calls nothing.
        m_entry->close();
        m_waiting->quit();
    }
    QString getIPAddressFromHostName(const QString &, int) override
    {
        return response(QStringLiteral("Success"), QStringLiteral("Success"),
            { element(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1")) });
    }
    QString pingStoredServerList(const QString &, int) override
    {
        return response(QStringLiteral("Success"), QStringLiteral("1 server online"));
    }
    QString serverIPConfig(const QString &, int) override
    {
        return response(QStringLiteral("Success"), QStringLiteral("Success"));
    }

private:
    // Waits, with the program's windows working, until the card comes, the read is cancelled on
    // the entry or through cancelRequest(), or the time allowed runs out: the swipe time (0:
    // none) or the response time-out, whichever ends first.
    QString readCard(bool keyedOnly, int swipeTimeout)
    {
        QEventLoop loop;
        bool finished = false;
        bool entered = false;
        bool timedOut = false;
        QString typed;
        m_cancelled = false;
        // Swipe 30 and response 60 give allowed 30, with swipeEndsFirst set. Swipe 0 and response
        // 60 give 60 and the response message. Both 0 give 0 and no deadline. A tie counts as the
        // swipe ending first.
        const bool swipeEndsFirst = swipeTimeout > 0 && (m_responseTimeout <= 0 || swipeTimeout <= m_responseTimeout);
        const int allowed = swipeEndsFirst ? swipeTimeout : m_responseTimeout;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        // open() may answer at once, before exec() runs. In that case finished is already true and
        // the loop is never entered.
        m_entry->open(
            keyedOnly,
            [&](const QString &text) {
                typed = text;
                entered = true;
                finished = true;
                loop.quit();
            },
            [&] {
                finished = true;
                loop.quit();
            });
        if (!finished) {
            if (allowed > 0)
                deadline.start(std::chrono::milliseconds(m_second.count() * allowed));
            m_waiting = &loop;
            loop.exec();
            m_waiting = nullptr;
        }
        // The entry is closed on every path, so none stays open once the read returns.
        m_entry->close();
        // The message names the limit that ran out, with its number of seconds.
        if (timedOut && !entered)
            return response(QStringLiteral("Error"),
                swipeEndsFirst ? QStringLiteral("No card was read within %1 seconds.").arg(allowed)
                               : QStringLiteral("The card reader gave no answer within %1 seconds.").arg(allowed));
        // Without a card, whether cancelled on the entry, through cancelRequest(), or by an entry
        // that ended with nothing, the answer is CancelledText.
        if (!entered || m_cancelled)
            return response(QStringLiteral("Error"), SimulatedCardReader::CancelledText);
        return cardAnswer(typed);
    }

    std::shared_ptr<CardEntry> m_entry;
    std::chrono::milliseconds m_second;
    int m_responseTimeout = 0; // seconds; 0: none
    int m_connectTimeout = 0; // seconds; kept for a connection the simulator never makes
    // Non-null only while readCard waits in exec(). cancelRequest() relies on this to tell whether
    // a read is running.
    QEventLoop *m_waiting = nullptr;
    // Reset at the start of each read.
    bool m_cancelled = false;
};

} // namespace

SimulatedCardReader::SimulatedCardReader(std::shared_ptr<CardEntry> entry, std::chrono::milliseconds second)
    : m_entry(std::move(entry))
    , m_second(second)
{
}

std::unique_ptr<StripeControl> SimulatedCardReader::createStripeControl()
{
    // Each control keeps its own time-outs but shares the one entry with the others.
    return std::make_unique<SimulatedStripe>(m_entry, m_second);
}

std::unique_ptr<ChipControl> SimulatedCardReader::createChipControl()
{
    // No chip device on this workstation.
    return nullptr;
}

// A fixed document listing the one stripe device under DeviceDescription. It does not depend on
// any control's settings.
QString SimulatedCardReader::devicesDocument()
{
    const QStringList lines { QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<TStream>"),
        QStringLiteral("<Devices>"), element(QStringLiteral("NumSecureDevices"), QStringLiteral("1")),
        QStringLiteral("<SecureDevice1>"), element(QStringLiteral("Description1"), DeviceDescription),
        element(QStringLiteral("Interface1"), QStringLiteral("USB")),
        element(QStringLiteral("SecureDeviceID1"), QStringLiteral("SIMULATED_MSR")),
        element(QStringLiteral("NumPadTypes1"), QStringLiteral("1")),
        element(QStringLiteral("SecureDevice1PadType1"), QStringLiteral("MSR")), QStringLiteral("</SecureDevice1>"),
        QStringLiteral("</Devices>"), QStringLiteral("</TStream>") };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace payment
