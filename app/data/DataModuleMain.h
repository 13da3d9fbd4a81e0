#pragma once

#include "app/data/AppDataServices.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/os/ProgramStarter.h"
#include "platform/os/SystemClock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the data module uses of the world; the program takes standard() with the server
// discovery as its connect (OpenDatabase of app/data/ui/OpenDatabase.h), tests replace parts.
struct DataModuleEnvironment
{
    // Finds the server and opens the session to it (the server discovery).
    std::function<bool(const QString &appCode, bool setupMode, QString &serverName, db::Session &session, bool &isLocal,
        QString &message)>
        connect;
    os::ClockSetter setClock;
    os::ProgramStarter startProgram;
    // The command line, the program first.
    QStringList arguments;
    QString programFolder;
    // The running program file, full path.
    QString programFile;
    // The program's version text; the part after its last "." is the build number.
    QString versionText;

    // This program's world, all but connect: finding the server opens a window.
    static DataModuleEnvironment standard();
};

// The program's one data module: the session with the database server, the application and
// system databases every window works on, the server's clock and the check for a newer
// build on the server.
class TDataModuleMain : public QObject
{
    Q_OBJECT
public:
    explicit TDataModuleMain(DataModuleEnvironment environment, QObject *parent = nullptr);
    ~TDataModuleMain() override;

    // The start-up road: connect, then offer a newer build. False: the program must end.
    bool OpenDatabase();
    bool OpenAppConnection();
    void CloseAppConnections();

    // "RIX Sample" for a first argument "sample" or a second "demo" (any case), else "RIX Data".
    QString GetDataName() const;
    static QString DataNameFor(const QStringList &arguments);

    // The server's current local date and time, asked anew on every call.
    QDateTime GetServerDateTime();
    QDateTime GetADSServerDateTime();
    // Sets this computer's clock to the server time plus one second, milliseconds 0; a refusal
    // by the system is ignored.
    void SetClockFromServer(const QDateTime &serverTime);
    static QDateTime ClockTimeFor(const QDateTime &serverTime);

    db::Database GetAppDatabase() const { return m_databaseApp; }
    db::Database GetSystemDatabase() const { return m_databaseSystem; }
    db::Session &session() { return m_sesAppSession; }

    // Options, permissions, login check and audit of the application database; null until
    // a connect succeeded. Their clock is the server's.
    AppDataServices *DataServices() const { return m_dataServices.get(); }
    // The logged-in user; empty (group 0) until a login succeeded.
    QString UserID() const { return m_dataServices ? m_dataServices->user().UserID : QString(); }
    QString UserName() const { return m_dataServices ? m_dataServices->user().UserName : QString(); }
    int UserGroup() const { return m_dataServices ? m_dataServices->user().UserGroup : 0; }

    // The chosen server's name after a connect; after a failed one the reason.
    QString ServerName;
    // The server name of the application database ("RIX Data" or "RIX Sample").
    QString DataAlias;
    bool ProductionTemplateAdded() const { return m_productionTemplateAdded; }
    bool ServerIsLocal() const { return m_serverIsLocal; }
    // The error text of the installer's start, empty when it started or was not started.
    QString LaunchErrorMessage() const { return m_launchErrorMessage; }

private:
    bool IsNewerVersionAvailable();

    DataModuleEnvironment m_environment;
    db::Session m_sesAppSession;
    db::Database m_databaseApp;
    db::Database m_databaseSystem;
    std::unique_ptr<AppDataServices> m_dataServices;
    bool m_productionTemplateAdded = false;
    bool m_serverIsLocal = false;
    QString m_launchErrorMessage;
};

// The program's module, created by OpenDatabase and owned by the application.
extern QPointer<TDataModuleMain> DataModuleMain;

db::Database GetAppDatabase();
db::Database GetSystemDatabase();
QDateTime GetServerDateTime();
QString GetDataName();
void SetClockFromServer(const QDateTime &serverTime);
