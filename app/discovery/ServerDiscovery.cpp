/*
 * Runs the broadcast search for database servers and keeps its dialog's state in m_view, which the
 * window reads on each changed signal. sendBroadcast resets the results, listens, sends and starts
 * the timer; each answer restarts the timer. When the timer runs out, closeTimerElapsed either
 * broadcasts again, raising the meter by 10, or evaluates the collected entries. evaluateResponses
 * takes the single or default server, shows the list for a choice or reports that none was found;
 * close ends the search through closeQuery. An exception in a timer or answer step ends the search
 * through runGuarded, which keeps its text in m_failure.
 */
#include "app/discovery/ServerDiscovery.h"

#include "app/common/Messages.h"
#include "app/discovery/DiscoveryTimer.h"
#include "app/discovery/DiscoveryTransport.h"

#include <QFile>
#include <QSettings>
#include <QTextStream>
#include <QTime>
#include <exception>

namespace {

// Keys of the search's ini file, in section/name form for QSettings.
const QString KeyLocalServer = QStringLiteral("Database/LocalServer");
const QString KeyClearAppRegistries = QStringLiteral("Database/ClearAppRegistries");
const QString KeyServerName = QStringLiteral("Database/ServerName");
const QString KeyLastServerName = QStringLiteral("Database/LastServerName");
const QString KeyServerIp = QStringLiteral("Database/ServerIP");
const QString KeyAdapter = QStringLiteral("Network/Adapter");

const QString LocalHostAddress = QStringLiteral("127.0.0.1");

} // namespace

ServerEntry ServerEntry::parse(const QString &entry)
{
    ServerEntry parsed;
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    parsed.address = equals < 0 ? entry : entry.left(equals);
    // The answer's fields are looked for after the address: an IPv6 sender has colons of its own.
    const qsizetype answer = equals < 0 ? 0 : equals + 1;
    const qsizetype colon = entry.indexOf(QLatin1Char(':'), answer);
    const qsizetype backquote = entry.indexOf(QLatin1Char('`'), answer);
    const qsizetype tilde = entry.indexOf(QLatin1Char('~'), answer);
    // A missing or out-of-order delimiter leaves only the address filled, and isServer then
    // rejects the entry.
    if (colon < 0 || backquote < 0 || tilde < 0 || backquote < colon || tilde < backquote)
        return parsed;
    parsed.name = entry.mid(colon + 1, backquote - colon - 1);
    parsed.mainPort = entry.mid(backquote + 1, tilde - backquote - 1).toInt();
    const qsizetype hash = entry.indexOf(QLatin1Char('#'), tilde);
    if (hash < 0) {
        parsed.adminPort = entry.mid(tilde + 1).toInt();
    } else {
        parsed.adminPort = entry.mid(tilde + 1, hash - tilde - 1).toInt();
        parsed.version = entry.mid(hash + 1);
    }
    return parsed;
}

bool ServerEntry::isServer() const
{
    // Ports count only within 1 to 65535; a field that is not a number reads as 0 and fails.
    const auto isPort = [](int port) { return port >= 1 && port <= 65535; };
    return !name.isEmpty() && isPort(mainPort) && isPort(adminPort);
}

QString ServerDiscovery::traceText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            // Other control characters become \x followed by at least two hex digits, e.g. U+0007
            // gives \x07.
            if (c.category() == QChar::Other_Control)
                escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    return escaped;
}

ServerDiscovery::ServerDiscovery(const QString &appCode, bool setupMode, std::unique_ptr<DiscoveryTransport> transport,
    std::unique_ptr<DiscoveryTimer> timer, QObject *parent)
    : QObject(parent)
    , m_appCode(appCode)
    , m_setupMode(setupMode)
    , m_transport(std::move(transport))
    , m_timer(std::move(timer))
{
    // Both inputs go through runGuarded, so an exception in a step ends the search instead of
    // leaving the slot.
    connect(m_transport.get(), &DiscoveryTransport::answerReceived, this,
        [this](const QString &answer, const QString &sender) { runGuarded([&] { answerReceived(answer, sender); }); });
    connect(m_timer.get(), &DiscoveryTimer::timeout, this, [this] { runGuarded([this] { closeTimerElapsed(); }); });
}

ServerDiscovery::~ServerDiscovery()
{
    // Stopping both first keeps a pending timeout or answer from reaching the object while it is
    // destroyed.
    m_timer->stop();
    m_transport->close();
}

QByteArray ServerDiscovery::requestPayload(const QString &appCode)
{
    if (appCode.isEmpty())
        return QByteArrayLiteral("Helloooo quaymind");
    return QByteArrayLiteral("Helloooo quaymind:") + appCode.toLatin1();
}

void ServerDiscovery::runGuarded(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &error) {
        // The failure is kept, timer and socket are stopped, and the search is marked finished, so
        // a later close does nothing.
        m_failure = QString::fromUtf8(error.what());
        m_timer->stop();
        m_transport->close();
        m_finished = true;
        emit closed();
    }
}

void ServerDiscovery::loadSettings(QSettings &ini, const QString &localComputerName)
{
    m_localServer = ini.value(KeyLocalServer, 0).toInt();
    // Setup mode ignores the stored choices: it never clears app registries, and its default
    // server is this computer's name.
    if (m_setupMode) {
        m_clearAppRegistries = false;
        m_defaultServer = localComputerName;
    } else {
        m_clearAppRegistries = ini.value(KeyClearAppRegistries, true).toBool();
        m_defaultServer = ini.value(KeyServerName).toString();
        m_lastServerName = ini.value(KeyLastServerName).toString();
        m_view.serverIp = ini.value(KeyServerIp).toString();
        m_adapterMac = ini.value(KeyAdapter).toString();
    }
    m_view.doNotClear = !m_clearAppRegistries;
    // LocalServer=1 forces the loopback address and the name LocalHost, overriding any stored IP.
    if (m_localServer == 1) {
        m_view.serverIp = LocalHostAddress;
        m_serverName = QStringLiteral("LocalHost");
    }
}

void ServerDiscovery::saveSettings(QSettings &ini) const
{
    // Setup mode writes nothing back.
    if (m_setupMode)
        return;
    if (!m_view.serverIp.isEmpty() && !m_serverName.startsWith(QLatin1String("127")))
        ini.setValue(KeyServerIp, m_view.serverIp);
    // These two options are written only when their check boxes were shown. ClearAppRegistries is
    // stored as 0 when the box is ticked and removed otherwise, so the next load falls back to
    // true.
    if (m_view.checkBoxesVisible) {
        if (m_view.doNotClear)
            ini.setValue(KeyClearAppRegistries, 0);
        else
            ini.remove(KeyClearAppRegistries);
        if (m_view.saveDefault && !m_serverName.isEmpty())
            ini.setValue(KeyServerName, m_serverName);
        else
            ini.remove(KeyServerName);
    }
    if (m_adapterMac.isEmpty())
        ini.remove(KeyAdapter);
    else
        ini.setValue(KeyAdapter, m_adapterMac);
}

void ServerDiscovery::saveLastServerName(QSettings &ini, const QString &name)
{
    // An empty name leaves the stored last server name in place.
    if (!name.isEmpty())
        ini.setValue(KeyLastServerName, name);
}

void ServerDiscovery::trace(const QString &text)
{
    // What a datagram carries is escaped: a line break in an answer must not forge trace lines.
    m_traceLog.append(QTime::currentTime().toString(QStringLiteral("H:mm  ss:zzz")) + QStringLiteral(" - ")
        + traceText(text) + QStringLiteral("<<"));
}

void ServerDiscovery::writeTrace() const
{
    // With no trace file set, the trace stays in memory only.
    if (m_traceFile.isEmpty())
        return;
    QFile file(m_traceFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return; // the trace is a help for support, never a reason to fail the search
    QTextStream out(&file);
    for (const QString &line : m_traceLog)
        out << line << '\n';
}

void ServerDiscovery::sendBroadcast()
{
    // Clears every result of a previous round, including the chosen index and the listening
    // socket, before sending a new request.
    m_timer->stop();
    m_responseCount = 0;
    m_serverList.clear();
    m_lineEntries.clear();
    m_view.serverLines.clear();
    m_serverIndex = -1;
    m_transport->close();

    QString localAddress;
    // With exactly one adapter no choice is needed, so any stored adapter is forgotten. With
    // several, the last line containing the saved hardware address supplies the local address.
    if (m_view.adapters.size() == 1) {
        m_adapterMac.clear();
    } else if (m_view.adapters.size() > 1 && !m_adapterMac.isEmpty()) {
        for (const QString &line : m_view.adapters) {
            if (!line.contains(m_adapterMac))
                continue;
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            const qsizetype slash = line.indexOf(QLatin1Char('/'), tab + 1);
            localAddress = tab >= 0 && slash > tab ? line.mid(tab + 1, slash - tab - 1) : QString();
        }
    }

    // The timer runs again even when the answer port cannot be opened, as after a failed send.
    struct RestartTimer
    {
        DiscoveryTimer &timer;
        int &interval;
        // Runs on a normal return and also when listen throws, resetting the interval to
        // SearchInterval before starting the wait.
        ~RestartTimer()
        {
            interval = SearchInterval;
            timer.start(SearchInterval);
        }
    } restart { *m_timer, m_timerInterval };

    // listen throws when the answer port cannot be opened; the exception then passes to the caller
    // after the timer has restarted.
    m_transport->listen(localAddress);
    trace(QStringLiteral("Send broadcast"));
    ++m_broadcastsSent;
    const QString error = m_transport->send(requestPayload(m_appCode), localAddress);
    // A failed send is only reported; the search still waits and will broadcast again when the
    // timer runs out.
    if (!error.isEmpty()) {
        Messages::plain(QStringLiteral("The server discovery message could not be sent. This computer must be connect "
                                       "to a network to run it in network mode.\r(")
            + m_serverName + QStringLiteral(":") + m_view.serverIp + QStringLiteral(")"));
    }
    trace(QStringLiteral("Broadcast sent"));
    emit changed();
}

void ServerDiscovery::answerReceived(const QString &answer, const QString &sender)
{
    // The timer is stopped here and started again at the end, so every answer extends the wait.
    m_timer->stop();
    ++m_responseCount;
    trace(QStringLiteral("Response %1: ").arg(m_responseCount) + answer + QStringLiteral("<>") + sender);
    if (answer.startsWith(QLatin1String("dbsFound"))) {
        // Once a server has answered, the rest of the wait uses MoreAnswersInterval.
        m_timerInterval = MoreAnswersInterval;
        // Outside setup mode a server that flags itself "X" is not offered.
        const bool taken = m_setupMode || answer.size() < 9 || answer.at(8) != QLatin1Char('X');
        // Duplicates are judged on the whole sender=answer text, so the same answer from another
        // address is a separate entry.
        const QString entry = sender + QLatin1Char('=') + answer;
        // The prefix marks an answer, but only a named server with usable ports can be connected to.
        if (taken && !ServerEntry::parse(entry).isServer()) {
            trace(QStringLiteral("Response %1 ignored: no server name and ports 1 to 65535").arg(m_responseCount));
        } else if (taken && !m_serverList.contains(entry)) {
            m_serverList.append(entry);
            // The default server is the one whose name is exactly the default name (computer
            // names ignore case); a name merely containing it ("POS10" for "POS1") is another
            // server. Two matches stay ambiguous and the user chooses.
            if (!m_defaultServer.isEmpty()
                && ServerEntry::parse(entry).name.compare(m_defaultServer, Qt::CaseInsensitive) == 0)
                m_serverIndex = m_serverIndex == -1 ? int(m_serverList.size()) - 1 : -2;
        }
    }
    // Ignored and non-server answers also restart the wait, with whatever interval is current.
    m_timer->start(m_timerInterval);
}

void ServerDiscovery::closeTimerElapsed()
{
    m_timer->stop();
    // With nothing found, no default and no typed IP, the search broadcasts again with the meter
    // 10 higher until the step passes 100. From a meter of 0 that gives ten more broadcasts, and
    // the eleventh empty timeout evaluates the responses.
    if (m_serverIndex < 0 && m_view.serverIp.isEmpty() && m_serverList.isEmpty()) {
        m_transport->close();
        const int meter = m_view.meter + 10;
        if (meter > 100) {
            evaluateResponses();
            return;
        }
        m_view.meter = meter;
        showPage(Page::Searching);
        sendBroadcast();
        return;
    }
    // A found default, or an empty list with a typed IP, closes at once. Several servers without a
    // default go to evaluateResponses, which returns true only for a single server or a default.
    if (m_serverList.isEmpty() || m_serverIndex >= 0)
        close();
    else if (evaluateResponses())
        close();
}

void ServerDiscovery::fillServerLines()
{
    for (int i = 0; i < m_serverList.size(); ++i) {
        const ServerEntry entry = ServerEntry::parse(m_serverList.at(i));
        // Lines read \\name  - address. Entries with the same name and address are shown once, and
        // m_lineEntries maps each shown line back to its index in m_serverList.
        const QString line = QStringLiteral("\\\\") + entry.name + QStringLiteral("  - ") + entry.address;
        if (m_view.serverLines.contains(line))
            continue;
        m_view.serverLines.append(line);
        m_lineEntries.append(i);
    }
}

bool ServerDiscovery::evaluateResponses()
{
    trace(QStringLiteral("No more responses"));
    trace(QString());
    // The trace file is rewritten on every evaluation, so it holds the whole log up to this point.
    writeTrace();

    if (m_serverList.isEmpty()) {
        m_view.message1 = QStringLiteral("A Database Server cannot be found on this network.");
        m_view.message2 = QStringLiteral(
            "To correct this problem:\r\n1. Make sure this computer is connected to a network with a database "
            "server\r\n"
            "2. Make sure the database server computer is running\r\n3. Make sure this computer's firewall is not "
            "blocking communication with the database server computer (port 22009, UDP)");
        m_view.serverListVisible = false;
        m_view.connectVisible = false;
        showPage(Page::ServerList);
        return false;
    }
    // A single server is taken without asking.
    if (m_serverList.size() == 1) {
        m_serverIndex = 0;
        return true;
    }
    m_view.serverIpPanelVisible = false;
    m_view.serverListVisible = true;
    m_view.connectVisible = true;
    m_view.caption = QStringLiteral("Select Data Server");
    fillServerLines();
    showPage(Page::ServerList);
    // A default server among several is taken, although the list has been filled and shown.
    if (m_serverIndex >= 0)
        return true;
    if (m_setupMode) {
        m_view.message1 = QStringLiteral("Multiple Database Servers Found.");
        m_view.message2 = QStringLiteral(
            "There is more than one computer running the Database Server. Only one computer can be used as the "
            "Database Server for this program. Select the correct computer below that should be used as your "
            "database server.");
    } else {
        m_view.message1 = QStringLiteral("Multiple databases for this program found.");
        m_view.message2 = QStringLiteral(
            "There is more than one computer with data for this program. Select the correct computer below that is "
            "your database server. The servers not selected will have their data connection removed. (The data will "
            "not be deleted.)");
    }
    emit changed();
    return false;
}

void ServerDiscovery::showPage(Page page)
{
    m_view.page = page;
    // Any page except Searching marks a message as shown, which closeQuery checks later.
    if (page != Page::Searching)
        m_messageVisible = true;
    m_view.visible = true;
    emit changed();
}

bool ServerDiscovery::closeQuery()
{
    // The socket is closed first, so no answers arrive while the user is asked.
    m_transport->close();
    if (m_abort)
        return true;
    // Once a page has been shown, closing needs a chosen line only when lines are listed; before
    // that, the responses are evaluated now.
    if (m_messageVisible) {
        if (!m_view.serverLines.isEmpty() && m_serverIndex < 0) {
            Messages::warning(QStringLiteral("A computer (database server) must be selected to continue."));
            return false;
        }
        return true;
    }
    return evaluateResponses();
}

void ServerDiscovery::close()
{
    // A finished search ignores further calls; a refused closeQuery keeps the search open.
    if (m_finished || !closeQuery())
        return;
    m_timer->stop();
    m_finished = true;
    emit closed();
}

void ServerDiscovery::chooseLine(int line)
{
    // An out-of-range line is ignored and keeps the previous choice.
    if (line >= 0 && line < m_lineEntries.size())
        m_serverIndex = m_lineEntries.at(line);
}

void ServerDiscovery::doubleClickLine(int line)
{
    chooseLine(line);
    close();
}

void ServerDiscovery::connectToServer()
{
    close();
}

void ServerDiscovery::abortConnection()
{
    // m_abort makes closeQuery accept without a chosen server.
    m_abort = true;
    close();
}

void ServerDiscovery::searchAgain()
{
    m_messageVisible = false;
    m_view.meter = 0;
    // Resets the meter and the shown-message flag, so closeTimerElapsed can start a fresh series
    // of broadcasts when nothing has been found.
    closeTimerElapsed();
}

void ServerDiscovery::stopSearching()
{
    // A meter of 100 makes the next empty step pass 100, so the responses are evaluated at once.
    m_view.meter = 100;
    closeTimerElapsed();
}

void ServerDiscovery::selectNetworkAdapter()
{
    showPage(Page::Adapter);
}

void ServerDiscovery::chooseAdapter(int line)
{
    // An out-of-range line clears the shown adapter and disables Continue, but keeps the stored
    // hardware address.
    if (line < 0 || line >= m_view.adapters.size()) {
        m_view.adapterName.clear();
        m_view.adapterIp.clear();
        m_view.adapterMac.clear();
        m_view.continueEnabled = false;
    } else {
        // The three tab-separated fields are description, addresses and hardware address; value()
        // yields an empty string for a missing field.
        const QStringList parts = m_view.adapters.at(line).split(QLatin1Char('\t'));
        m_view.adapterName = parts.value(0);
        m_view.adapterIp = parts.value(1);
        m_view.adapterMac = parts.value(2);
        m_adapterMac = m_view.adapterMac;
        m_view.continueEnabled = true;
    }
    emit changed();
}

void ServerDiscovery::continueWithAdapter()
{
    // Hides the dialog while the new broadcast runs from the chosen adapter.
    m_view.visible = false;
    emit changed();
    sendBroadcast();
}

void ServerDiscovery::toggleServerIpPanel()
{
    m_view.serverIpPanelVisible = !m_view.serverIpPanelVisible;
    // The Connect button is shown together with the IP panel and hidden with it.
    m_view.connectVisible = m_view.serverIpPanelVisible;
    emit changed();
}

void ServerDiscovery::toggleCheckBoxes()
{
    m_view.checkBoxesVisible = !m_view.checkBoxesVisible;
    emit changed();
}

void ServerDiscovery::setServerIp(const QString &text)
{
    // These setters only store the value and emit no changed signal.
    m_view.serverIp = text;
}

void ServerDiscovery::setDoNotClear(bool ticked)
{
    m_view.doNotClear = ticked;
}

void ServerDiscovery::setSaveDefault(bool ticked)
{
    m_view.saveDefault = ticked;
}

void ServerDiscovery::setAdapters(const QStringList &lines)
{
    m_view.adapters = lines;
    emit changed();
}

void ServerDiscovery::setSelectAdapterVisible(bool visible)
{
    m_view.selectAdapterVisible = visible;
    emit changed();
}
