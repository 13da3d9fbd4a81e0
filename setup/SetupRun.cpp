#include "setup/SetupRun.h"

#include "platform/db/DatabaseBackup.h"
#include "platform/db/DiskSpace.h"
#include "platform/db/ServerRoot.h"
#include "setup/InventoryTables.h"
#include "setup/TablesTurn.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace setup {

namespace {

QString appCode()
{
    return QString::fromLatin1(SetupRun::AppCode);
}

} // namespace

SetupRun::SetupRun(SetupServices services)
    : m_services(std::move(services))
    , m_session(QStringLiteral("SuserSession"))
    , m_conversion(ConversionHooks { [this] { return backUp(); }, m_services.proceedWithoutBackup,
          m_services.conversionStep, [this](const QString &line) { AddToLog(line); } })
{
    m_session.address = QStringLiteral("127.0.0.1");
    m_session.encryptionPassword = QStringLiteral("mirdunhakop");
}

void SetupRun::AddToLog(const QString &text)
{
    m_log << text;
    if (m_services.log)
        m_services.log(text);
    if (m_logView)
        m_logView(text);
}

bool SetupRun::ConnectLocalServer()
{
    QString serverName;
    QString message;
    bool isLocal = false;
    const bool connected
        = m_services.connect && m_services.connect(appCode(), true, serverName, m_session, isLocal, message);
    if (!message.isEmpty())
        AddToLog(message);
    if (!isLocal) {
        const QString text = QString::fromLatin1(SameComputerText);
        AddToLog(text);
        if (m_services.warn)
            m_services.warn(text);
        m_session.close();
        return false;
    }
    return connected;
}

bool SetupRun::RegisterApplication()
{
    // Each call gets a list of its own: no input of an earlier call can be taken for its own.
    db::RemoteParams &params = m_session.remoteParams();
    params.clear();
    params.add(QStringLiteral("Code"), appCode());
    params.add(QStringLiteral("Description"), QStringLiteral("Talvenmark"));
    params.add(QStringLiteral("Root Directory"), QStringLiteral("c:\\Talvenmark"));
    params.add(QStringLiteral("Backup Directory"), QString::fromLatin1(BackupFolder));
    params.add(QStringLiteral("System Data Directory"), QString::fromLatin1(SystemDataFolder));
    params.add(QStringLiteral("Sample Data Directory"), QStringLiteral("Sample Data"));
    try {
        m_session.callProcedure(QStringLiteral("RegApp"));
    } catch (const db::DbError &error) {
        AddToLog(error.message());
        return false;
    }
    const QVariant answer = params.value(QStringLiteral("Result"));
    bool isNumber = false;
    const int result = answer.toInt(&isNumber);
    switch (isNumber ? result : -1) {
    case 0:
        AddToLog(QStringLiteral("Remote call to register application RIX failed"));
        return false;
    case 1:
        AddToLog(QStringLiteral("RIX was registered."));
        return true;
    case 2:
        AddToLog(QStringLiteral("Cannot create applicaton registry"));
        return false;
    case 3:
        AddToLog(QStringLiteral("Application is already registered"));
        return true;
    default:
        AddToLog(
            QStringLiteral("Registering the application RIX gave the unknown answer \"%1\".").arg(answer.toString()));
        return false;
    }
}

bool SetupRun::SetupDatabase(const QString &dataName, const QString &dataPath)
{
    bool result = false;
    if (!dataName.isEmpty() && !dataPath.isEmpty()) {
        db::RemoteParams &params = m_session.remoteParams();
        params.clear();
        params.add(QStringLiteral("Code"), appCode());
        params.add(QStringLiteral("Description"), QStringLiteral("Talvenmark Data"));
        params.add(QStringLiteral("DataName"), dataName);
        params.add(QStringLiteral("Directory"), dataPath);
        try {
            m_session.callProcedure(QStringLiteral("SetupDB"));
            result = params.value(QStringLiteral("Result")).toBool();
        } catch (const db::DbError &error) {
            AddToLog(error.message());
            return false;
        }
    }
    if (!result)
        AddToLog(
            QStringLiteral("The server did not set up the data \"%1\" in the folder \"%2\".").arg(dataName, dataPath));
    return result;
}

QString SetupRun::folderProblem(const QString &dataPath, QString &folder)
{
    folder = db::serverFolderBelow(m_session.serverConfig().root, dataPath);
    if (folder.isEmpty())
        return QStringLiteral("The data path \"%1\" must name a folder below the server's folder: it cannot be an "
                              "absolute path or lead out of it.")
            .arg(dataPath);
    return {};
}

// The data already in the folder, before anything is changed: damaged data would be backed up
// with their damage and then converted, and an empty file be given new, empty tables. SQLite's
// quick check reads the file without writing it; on PostgreSQL, pg_dump must read it all. A
// connection to the server that breaks off or cannot be made meanwhile (the server restarting)
// says nothing about the data: it is thrown, for the run to say so.
QString SetupRun::dataProblem(const QString &folder)
{
    const db::ServerConfig &config = m_session.serverConfig();
    try {
        if (config.engine == db::Engine::Sqlite) {
            const QString file = config.sqliteFile(folder);
            return QFileInfo::exists(file) ? db::sqliteFileProblem(file) : QString();
        }
        const bool exists
            = m_session.controlDatabase()
                  .scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), { config.pgDatabase(folder) })
                  .isValid();
        return exists ? db::databaseProblem(m_services.openFolder(m_session, folder, false)) : QString();
    } catch (const db::DbError &failure) {
        if (db::isConnectionLost(failure))
            throw;
        return failure.message();
    }
}

ConversionBackupResult SetupRun::backUp()
{
    const QString folder = QDir(m_session.serverConfig().root).filePath(QString::fromLatin1(BackupFolder));
    if (m_services.backup)
        return m_services.backup(m_dataName, m_data, folder);
    return BackupDataFolder(
        m_dataName, m_data, folder, m_services.now ? m_services.now() : QDateTime::currentDateTime());
}

bool SetupRun::CreateDatabase(const QString &dataName, const QString &dataPath, QString *error)
{
    const auto fail = [&](const QString &text) {
        AddToLog(text);
        if (error)
            *error = text;
        return false;
    };
    if (!m_session.isActive())
        return fail(QStringLiteral("There is no connection to the database server."));
    if (const QString problem = dataNameProblem(dataName); !problem.isEmpty())
        return fail(problem);
    QString folder;
    if (const QString problem = folderProblem(dataPath, folder); !problem.isEmpty())
        return fail(problem);
    // On SQLite the run takes its turn at the data before it looks at them: another run making
    // the data file meanwhile leaves it empty for a moment, which is no damage.
    std::optional<TablesTurn> turn;
    QString problem;
    try {
        if (m_session.serverConfig().engine == db::Engine::Sqlite)
            turn.emplace(m_session.serverConfig().sqliteFile(folder));
        problem = dataProblem(folder);
    } catch (const db::DbError &failure) {
        if (!db::isConnectionLost(failure))
            return fail(failure.message());
        // The engine's own words stay in the log; the user reads the cause.
        AddToLog(failure.fullText());
        return fail(db::connectionLostText());
    }
    if (!problem.isEmpty())
        return fail(QStringLiteral("Nothing was changed, since the data in \"%1\" cannot be used as they are: %2")
                        .arg(dataPath, problem));

    bool ok = RegisterApplication();
    if (ok)
        ok = SetupDatabase(dataName, dataPath);

    try {
        m_dataName = dataName;
        m_data = m_services.openFolder(m_session, folder, true);
        if (!turn)
            turn.emplace(m_data);
        CreateInventoryTables(m_services.progress, dataName, m_data, m_conversion);
        AddToLog(QStringLiteral("The inventory tables are ready in \"%1\".").arg(folder));
    } catch (const db::DbError &failure) {
        m_data = db::Database();
        // The engine's own words, with the statement and the database, stay in the log; the user
        // reads the cause, and where the data's disk is full (SQLite: the server is this
        // computer, and the run keeps nothing in the temporary folder) which disk that is.
        if (!failure.details().isEmpty())
            AddToLog(failure.fullText());
        const bool diskFull
            = m_session.serverConfig().engine == db::Engine::Sqlite && db::isDiskFullCode(failure.nativeCode());
        return fail(
            QStringLiteral("The inventory tables could not be created or converted: %1")
                .arg(diskFull ? db::diskFullText(m_session.serverConfig().sqliteFile(folder)) : failure.message()));
    }
    turn.reset();
    m_data = db::Database();

    if (!ImportNewReports())
        ok = false;
    return ok;
}

bool SetupRun::ImportNewReports()
{
    const QDir waiting(QDir(m_session.serverConfig().root).filePath(QString::fromLatin1(ReportImportFolder)));
    QStringList files;
    for (const QString &name : waiting.entryList(
             { QStringLiteral("*.rtm") }, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
        files << waiting.filePath(name);
    if (files.isEmpty())
        return true;

    db::Database systemDatabase;
    try {
        systemDatabase = m_services.openFolder(m_session, QString::fromLatin1(SystemDataFolder), false);
    } catch (const db::DbError &failure) {
        AddToLog(QStringLiteral("The reports could not be imported: %1").arg(failure.message()));
        return false;
    }
    const WaitingReportsImport outcome = m_services.importReports
        ? m_services.importReports(files, systemDatabase, DefaultReportFolder)
        : WaitingReportsImport { 0, { QStringLiteral("This program cannot import reports.") }, {} };
    if (outcome.imported > 0)
        AddToLog(QStringLiteral("%1 reports were imported").arg(outcome.imported));
    for (const QString &note : outcome.notes)
        AddToLog(note);
    for (const QString &problem : outcome.problems)
        AddToLog(problem);
    return outcome.problems.isEmpty();
}

} // namespace setup
