#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DiscoveryTimer;
class DiscoveryTransport;
class QSettings;

// One server's answer, parsed from its entry (sender address, "=", answer text).
struct ServerEntry
{
    QString address;
    QString name;
    int mainPort = 0;
    int adminPort = 0;
    QString version;

    static ServerEntry parse(const QString &entry);
    // A server can be connected to: it has a name, and its ports are 1 to 65535.
    bool isServer() const;
};

// The search for the database server behind the discovery dialog: broadcasts, collects and
// judges the answers, retries, and keeps everything the dialog shows. It runs without any
// window; the dialog only mirrors it (changed()) and becomes visible when a page is shown.
class ServerDiscovery : public QObject
{
    Q_OBJECT
public:
    enum class Page { Searching, ServerList, Adapter };

    static constexpr int SearchInterval = 10000; // ms to wait for the first answer of a broadcast
    static constexpr int MoreAnswersInterval = 750; // ms to wait for further answers

    ServerDiscovery(const QString &appCode, bool setupMode, std::unique_ptr<DiscoveryTransport> transport,
        std::unique_ptr<DiscoveryTimer> timer, QObject *parent = nullptr);
    ~ServerDiscovery() override;

    // The request datagram for an application code.
    static QByteArray requestPayload(const QString &appCode);
    // A trace text with its backslashes and control characters escaped ("\\", "\r", "\n",
    // "\t", "\x1b"), so that every event stays one line of the trace file.
    static QString traceText(const QString &text);

    // RIXDS.ini. localComputerName is the default server in setup mode.
    void loadSettings(QSettings &ini, const QString &localComputerName);
    // Everything but LastServerName, which is saved only once the user keeps the server.
    void saveSettings(QSettings &ini) const;
    static void saveLastServerName(QSettings &ini, const QString &name);

    // The search itself.
    void sendBroadcast();
    void closeTimerElapsed();
    bool evaluateResponses();
    // Asks to close; answers false (and stays open) when a server must still be chosen.
    bool closeQuery();
    void close();

    // Dialog commands.
    void chooseLine(int line);
    void doubleClickLine(int line);
    void connectToServer();
    void abortConnection();
    void searchAgain();
    void stopSearching();
    void selectNetworkAdapter();
    void chooseAdapter(int line);
    void continueWithAdapter();
    void toggleServerIpPanel();
    void toggleCheckBoxes();
    void setServerIp(const QString &text);
    void setDoNotClear(bool ticked);
    void setSaveDefault(bool ticked);

    void showPage(Page page);

    // Runs a step from an event (timer, answer, button): an error that would end the search
    // (the answer port cannot be opened) is kept in failure() and closes the search, since it
    // cannot travel through the event loop.
    void runGuarded(const std::function<void()> &step);
    QString failure() const { return m_failure; }

    // What the search found and chose.
    QString appCode() const { return m_appCode; }
    bool setupMode() const { return m_setupMode; }
    const QStringList &serverList() const { return m_serverList; }
    int serverIndex() const { return m_serverIndex; }
    void setServerIndex(int index) { m_serverIndex = index; }
    QString serverName() const { return m_serverName; }
    void setServerName(const QString &name) { m_serverName = name; }
    QString defaultServer() const { return m_defaultServer; }
    QString lastServerName() const { return m_lastServerName; }
    bool clearAppRegistries() const { return m_clearAppRegistries; }
    QString adapterMac() const { return m_adapterMac; }
    bool aborted() const { return m_abort; }
    bool messageVisible() const { return m_messageVisible; }
    int responseCount() const { return m_responseCount; }
    int localServer() const { return m_localServer; }
    int broadcastsSent() const { return m_broadcastsSent; }
    bool finished() const { return m_finished; }
    const QStringList &traceLog() const { return m_traceLog; }
    void setTraceFile(const QString &path) { m_traceFile = path; }

    // What the dialog shows.
    struct View
    {
        QString caption = QStringLiteral("Data Server Discovery");
        Page page = Page::Searching;
        bool visible = false; // a page has been shown and the dialog not hidden again
        int meter = 0;
        QString message1;
        QString message2;
        QStringList serverLines;
        bool serverListVisible = true;
        bool connectVisible = false;
        bool selectAdapterVisible = false;
        bool serverIpPanelVisible = false;
        QString serverIp;
        bool checkBoxesVisible = false;
        bool doNotClear = false;
        bool saveDefault = false;
        QStringList adapters;
        QString adapterName;
        QString adapterIp;
        QString adapterMac;
        bool continueEnabled = false;
    };
    const View &view() const { return m_view; }
    void setAdapters(const QStringList &lines);
    void setSelectAdapterVisible(bool visible);

signals:
    // The view changed; the dialog redraws from view().
    void changed();
    // The search is over: a server is determined, or the user aborted.
    void closed();

private:
    void answerReceived(const QString &answer, const QString &sender);
    void trace(const QString &text);
    void writeTrace() const;
    void fillServerLines();

    QString m_appCode;
    bool m_setupMode;
    std::unique_ptr<DiscoveryTransport> m_transport;
    std::unique_ptr<DiscoveryTimer> m_timer;
    int m_timerInterval = SearchInterval;

    QStringList m_serverList;
    QList<int> m_lineEntries; // the entry behind each line of the server list
    int m_serverIndex = -1; // -1 none, -2 ambiguous
    QString m_serverName;
    QString m_defaultServer;
    QString m_lastServerName;
    bool m_clearAppRegistries = true;
    QString m_adapterMac;
    bool m_abort = false;
    bool m_messageVisible = false;
    bool m_finished = false;
    int m_responseCount = 0;
    int m_localServer = 0;
    int m_broadcastsSent = 0;
    QStringList m_traceLog;
    QString m_traceFile;
    QString m_failure;
    View m_view;
};
