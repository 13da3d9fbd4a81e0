#pragma once

#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "setup/ConversionBackup.h"
#include "setup/ConversionRun.h"
#include "setup/SetupProgress.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace setup {

// What importing the waiting report files did.
struct WaitingReportsImport
{
    int imported = 0;
    QStringList problems; // one line each: files skipped, the store that could not be opened, ...
    QStringList notes; // what the log should say besides (reports whose SQL needs correcting)
};

// What a setup run uses beyond the database layer: the program gives the discovery, the
// server's folders, the report import and its windows (or none, when it runs silently);
// tests give their own.
struct SetupServices
{
    // Finds the database server in setup mode and opens the session to it (the programs'
    // discovery). Answers false with the reason in message; isLocal tells whether the server
    // is this computer.
    std::function<bool(const QString &appCode, bool setupMode, QString &serverName, db::Session &session, bool &isLocal,
        QString &message)>
        connect;
    // The database of a folder below the server root, made when missing and `create` is set.
    std::function<db::Database(db::Session &session, const QString &folder, bool create)> openFolder;
    // Imports report files into the report store of the system database, each report into
    // the folder its file names, `folder` otherwise, deleting each file once imported.
    std::function<WaitingReportsImport(const QStringList &files, const db::Database &systemDatabase, int folder)>
        importReports;
    // Shows a warning (the window run); the text is logged in any case.
    std::function<void(const QString &text)> warn;
    // Makes the conversion backup (with its window in the window run). Empty: BackupDataFolder.
    std::function<ConversionBackupResult(
        const QString &dataName, const db::Database &data, const QString &backupFolder)>
        backup;
    // Asks whether to convert without a backup after it failed (the window run); empty: go on.
    std::function<bool(const QString &failure)> proceedWithoutBackup;
    // The conversion statement running, an empty text when it is done (its progress window).
    std::function<void(const QString &action)> conversionStep;
    // Each table as it is made or upgraded.
    SetupProgress progress;
    // Every line of the log as it is added (the window's log, the log file, stderr).
    std::function<void(const QString &line)> log;
    // The local clock, for the backup file's name.
    std::function<QDateTime()> now;
};

// One run of the setup utility: it finds the database server on this computer, registers the
// application there, has the data set up, creates or upgrades the inventory tables in the data
// folder (backing the data up before the first change) and imports the report files waiting
// in the server's "Report Import" folder, keeping a log of what happened.
class SetupRun
{
public:
    explicit SetupRun(SetupServices services);

    static constexpr const char *AppCode = "RIX";
    static constexpr const char *SameComputerText
        = "This program can only be run on the same computer as the Database Server (quaymind.exe).";
    // The folder of the report store, and the folder the waiting reports go into when their
    // file names none.
    static constexpr const char *SystemDataFolder = "System Data";
    static constexpr const char *ReportImportFolder = "Report Import";
    static constexpr const char *BackupFolder = "Backup";
    static constexpr int DefaultReportFolder = 6;

    // Finds the server and opens the session; true only for a server on this computer.
    bool ConnectLocalServer();

    // The whole setup of one data set. True when every step succeeded. A step that fails
    // without stopping the others (registration, the data set-up, a report file) is logged and
    // answers false; an error that ends the run (bad data name or path, damaged data already in
    // the folder, a connection to the server lost while those data are checked, the tables, the
    // report store) is logged and put into `error`, which the window shows.
    bool CreateDatabase(const QString &dataName, const QString &dataPath, QString *error = nullptr);

    // "RegApp": true when the application is (or already was) registered.
    bool RegisterApplication();
    // "SetupDB": true when the server made the data set available.
    bool SetupDatabase(const QString &dataName, const QString &dataPath);
    // Imports the waiting report files; false when any could not be imported.
    bool ImportNewReports();

    void AddToLog(const QString &text);
    const QStringList &log() const { return m_log; }
    // Where the window shows the log as it grows; empty: nowhere besides the services' log.
    void setLogView(std::function<void(const QString &line)> view) { m_logView = std::move(view); }

    db::Session &session() { return m_session; }
    const ConversionRun &conversion() const { return m_conversion; }

private:
    ConversionBackupResult backUp();
    QString folderProblem(const QString &dataPath, QString &folder);
    QString dataProblem(const QString &folder);

    SetupServices m_services;
    db::Session m_session;
    ConversionRun m_conversion;
    QStringList m_log;
    std::function<void(const QString &line)> m_logView;
    QString m_dataName;
    db::Database m_data;
};

} // namespace setup
