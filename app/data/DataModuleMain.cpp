/*
 * Opens and holds the program's link to the database server: the application and system databases,
 * the record-level services built on them, and the server's clock. OpenDatabase sets the order of
 * steps. OpenAppConnection first closes whatever is open, then connects through the environment,
 * opens both databases and checks that two tables can be read. It then reads the server's time and
 * builds AppDataServices, after which an install database decides whether an installer is started.
 * The free functions at the end reach the module through the DataModuleMain pointer and fall back
 * when it is null.
 */
#include "app/data/DataModuleMain.h"

#include "app/common/Messages.h"
#include "talvenmark/Version.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

// A QPointer, so it becomes null once the module is destroyed, which the free functions below
// test.
QPointer<TDataModuleMain> DataModuleMain;

namespace {

const QString AppCode = QStringLiteral("RIX");
const QString SystemDatabaseName = QStringLiteral("RIX System Data");
const QString InstallDatabaseName = QStringLiteral("Install");

// Opening a table as a test that it is there and readable: throws DbError when it is not.
void testTable(const db::Database &database, const QString &table)
{
    // The condition returns no rows, but the statement still fails when the table is missing or
    // cannot be read.
    database.exec(QStringLiteral("SELECT * FROM ") + db::quoteIdent(table) + QStringLiteral(" WHERE 1 = 0"));
}

QString inProgramFolder(const QString &folder, const QString &file)
{
    return QDir(folder).filePath(file);
}

} // namespace

DataModuleEnvironment DataModuleEnvironment::standard()
{
    DataModuleEnvironment environment;
    environment.setClock = os::systemClockSetter();
    environment.startProgram = os::detachedProgramStarter();
    environment.arguments = QCoreApplication::arguments();
    environment.programFolder = QCoreApplication::applicationDirPath();
    environment.programFile = QCoreApplication::applicationFilePath();
    environment.versionText = QString::fromLatin1(talvenmark::version::Text);
    return environment;
}

TDataModuleMain::TDataModuleMain(DataModuleEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_sesAppSession(QStringLiteral("RemoteSession"))
{
    // The session starts closed. OpenAppConnection hands it to the environment's connect.
    m_sesAppSession.close();
    // Records whether a particular library file lies in the program folder.
    m_productionTemplateAdded
        = QFileInfo::exists(inProgramFolder(m_environment.programFolder, QStringLiteral("Mossbrook.dll")));
}

TDataModuleMain::~TDataModuleMain()
{
    CloseAppConnections();
}

QString TDataModuleMain::DataNameFor(const QStringList &arguments)
{
    // Case does not matter, and a missing argument reads as empty and never matches: for arguments
    // ["prog", "SAMPLE"] the name is "RIX Sample".
    if (arguments.value(2).toLower() == QLatin1String("demo")
        || arguments.value(1).toLower() == QLatin1String("sample"))
        return QStringLiteral("RIX Sample");
    return QStringLiteral("RIX Data");
}

QString TDataModuleMain::GetDataName() const
{
    return DataNameFor(m_environment.arguments);
}

void TDataModuleMain::CloseAppConnections()
{
    // The services go first, before the database handles they were built on and the session are
    // released.
    m_dataServices.reset();
    m_databaseApp = db::Database();
    m_databaseSystem = db::Database();
    m_sesAppSession.close();
}

bool TDataModuleMain::OpenAppConnection()
{
    CloseAppConnections();
    m_sesAppSession.address.clear();

    QString serverName;
    QString message;
    bool isLocal = false;
    const bool connected = m_environment.connect(AppCode, false, serverName, m_sesAppSession, isLocal, message);
    // ServerName holds the server's name on success, or connect's message otherwise. OpenDatabase
    // shows it when the open fails.
    ServerName = connected && !serverName.isEmpty() ? serverName : message;
    if (!connected)
        return false;
    m_serverIsLocal = isLocal;

    // What is being opened, for the message when it fails. A database that cannot be opened
    // is named too, rather than leaving the message without a name.
    QString opening;
    try {
        DataAlias = GetDataName();
        opening = DataAlias;
        m_databaseApp = m_sesAppSession.openDatabase(DataAlias);
        opening = SystemDatabaseName;
        m_databaseSystem = m_sesAppSession.openDatabase(SystemDatabaseName);
        opening = QStringLiteral("ProgramOptions");
        testTable(m_databaseApp, opening);
        opening = QStringLiteral("Audit");
        testTable(m_databaseApp, opening);
        const QDateTime serverTime = GetServerDateTime();
        // The server's clock is this computer's own when the server runs here.
        if (!m_serverIsLocal)
            SetClockFromServer(serverTime);
        // The audit's clock calls back into this module, so each audit stamp is read from the
        // server when it is written.
        m_dataServices = std::make_unique<AppDataServices>(m_databaseApp, [this] { return GetServerDateTime(); });
    } catch (const db::DbError &error) {
        Messages::plain(
            QStringLiteral("Database error when attempting to open ") + opening + QStringLiteral(" table."));
        // The connection error that follows gives the database layer's reason.
        ServerName = error.message();
        return false;
    }
    return true;
}

bool TDataModuleMain::OpenDatabase()
{
    // A database still valid here is reported but not kept: OpenAppConnection closes it first.
    if (m_databaseApp.isValid())
        Messages::plain(QStringLiteral("WARNING: sesAppSession is not DISABLED! Contact support."));
    if (!OpenAppConnection()) {
        Messages::error(QStringLiteral("Data connection error: \n") + ServerName + QStringLiteral("\n")
            + QStringLiteral("Check database server log for more information."));
        return false;
    }
    if (!IsNewerVersionAvailable())
        return true;

    // The installer replaces this program: "u" and the program's full path.
    m_launchErrorMessage
        = m_environment.startProgram(inProgramFolder(m_environment.programFolder, QStringLiteral("Lanternrig.exe")),
            { QStringLiteral("u"), QDir::toNativeSeparators(m_environment.programFile) });
    QCoreApplication::processEvents();
    // An empty message means the installer was started, and the open then reports false, just as a
    // failed connection does.
    if (m_launchErrorMessage.isEmpty())
        return false;
    Messages::error(QStringLiteral("A newer version of this software is available to be automatically installed, "
                                   "\r\nbut the installation (Lanternrig.exe) program could not be run.\r\n(")
        + m_launchErrorMessage + QStringLiteral(")\r\n\r\n")
        + QStringLiteral("This program will continue to run now without updating."));
    return true;
}

bool TDataModuleMain::IsNewerVersionAvailable()
{
    const QString version = m_environment.versionText;
    const qsizetype dot = version.lastIndexOf(QLatin1Char('.'));
    // A version text without a dot, or whose last part is not a number, skips the check and no
    // query is made: "3.2.145" gives build 145.
    if (dot < 0)
        return false;
    bool isNumber = false;
    const int build = version.mid(dot + 1).toInt(&isNumber);
    if (!isNumber)
        return false;

    // A separate session to the same server, computer and port as the application session, opened
    // with its own fixed account.
    db::Session sessionInstall(QStringLiteral("AppInstall"));
    sessionInstall.address = m_sesAppSession.address;
    sessionInstall.port = m_sesAppSession.port;
    sessionInstall.thisComputer = m_sesAppSession.thisComputer;
    sessionInstall.encrypted = false;
    sessionInstall.encryptionPassword = QStringLiteral("wahtukel37");
    sessionInstall.user = QStringLiteral("SUser");
    sessionInstall.password = QStringLiteral("quobrax");
    try {
        sessionInstall.open();
        const db::Database dbSoftware = sessionInstall.openDatabase(InstallDatabaseName);
        const QVariant newest = dbSoftware.scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE UPPER(%3) = UPPER(?)")
                .arg(db::quoteIdent(QStringLiteral("Build Number")), db::quoteIdent(QStringLiteral("Installables")),
                    db::quoteIdent(QStringLiteral("Program Name"))),
            { QFileInfo(m_environment.programFile).fileName() });
        sessionInstall.close();
        // Newer only when the program's row exists and its number is larger: build 145 against 150
        // is true, against 145 it is false.
        return newest.isValid() && !newest.isNull() && build < newest.toInt();
    } catch (const db::DbError &error) {
        // Without the install database there is nothing newer to offer; the program runs on.
        qWarning().noquote() << "Version check skipped:" << error.message();
        // The session is closed on both paths, so a failed check leaves no connection open.
        sessionInstall.close();
        return false;
    }
}

QDateTime TDataModuleMain::GetADSServerDateTime()
{
    m_sesAppSession.callProcedure(QStringLiteral("GetDateTime"));
    // The procedure's answer is read back from the session's remote parameters under "Result".
    return m_sesAppSession.remoteParams().value(QStringLiteral("Result")).toDateTime();
}

QDateTime TDataModuleMain::GetServerDateTime()
{
    return GetADSServerDateTime();
}

QDateTime TDataModuleMain::ClockTimeFor(const QDateTime &serverTime)
{
    // Milliseconds are dropped and one second is added: a server time of 10:15:42.700 sets the
    // clock to 10:15:43.000.
    const QDateTime whole(serverTime.date(),
        QTime(serverTime.time().hour(), serverTime.time().minute(), serverTime.time().second()), serverTime.timeSpec());
    return whole.addSecs(1);
}

void TDataModuleMain::SetClockFromServer(const QDateTime &serverTime)
{
    // An environment without a clock setter leaves the clock alone.
    if (m_environment.setClock)
        m_environment.setClock(ClockTimeFor(serverTime)); // a refusal is ignored
}

db::Database GetAppDatabase()
{
    // Before the module exists, or after it is gone, this returns an invalid default Database.
    return DataModuleMain ? DataModuleMain->GetAppDatabase() : db::Database();
}

db::Database GetSystemDatabase()
{
    return DataModuleMain ? DataModuleMain->GetSystemDatabase() : db::Database();
}

QDateTime GetServerDateTime()
{
    if (!DataModuleMain)
        throw db::DbError(QStringLiteral("The server's time cannot be read before the database is opened."));
    return DataModuleMain->GetServerDateTime();
}

QString GetDataName()
{
    if (DataModuleMain)
        return DataModuleMain->GetDataName();
    // Without the module, the name is still worked out from the running application's own
    // arguments.
    return TDataModuleMain::DataNameFor(QCoreApplication::arguments());
}

void SetClockFromServer(const QDateTime &serverTime)
{
    if (DataModuleMain)
        DataModuleMain->SetClockFromServer(serverTime);
}
