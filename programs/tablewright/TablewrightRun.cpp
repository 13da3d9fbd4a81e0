/*
 * Builds the callbacks a setup run works with and drives that run, either at once without a window
 * or through the create-data window. standardSetupServices fills a setup::SetupServices:
 * connecting through server discovery, opening the server's folder databases and importing the
 * waiting report files. Only the window run also gets the warning, backup, no-backup question and
 * conversion-step callbacks. Whichever way the reports are imported, describeWaitingReportsImport
 * turns the outcome into problems and notes. RunSetup hands the services to a setup::SetupRun,
 * connects to the local server and then either creates the database or shows TformCreateData.
 * Where no window can be seen, the discovery dialog gives up instead of waiting for an answer.
 */
#include "programs/tablewright/TablewrightRun.h"

#include "app/common/Messages.h"
#include "app/discovery/ServerDiscovery.h"
#include "app/discovery/ui/FindDatabaseServer.h"
#include "app/discovery/ui/TformFindDatabaseServer.h"
#include "reports/files/ReportImport.h"
#include "reports/files/ui/TformReportImport.h"
#include "server/FolderDatabase.h"
#include "setup/ui/TformBackupData.h"
#include "setup/ui/TformConvertData.h"
#include "setup/ui/TformCreateData.h"

#include <QDir>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Whether anybody can see a window: not on the platforms that draw into memory.
bool windowsAreSeen()
{
    // Qt's "offscreen" and "minimal" platforms draw into memory; any other platform name counts as
    // seen.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Where nobody can answer the discovery dialog (a silent run without a screen), a search that
// would wait for the user to choose or retype a server gives up instead of waiting forever.
void giveUpWhereTheUserMustChoose(TformFindDatabaseServer &dialog)
{
    ServerDiscovery *search = &dialog.discovery();
    // changed fires at each step of the search. The handler ignores it while the dialog is hidden
    // or still on the Searching page, so only a page that waits for the user leads to the abort.
    QObject::connect(search, &ServerDiscovery::changed, &dialog, [search, &dialog] {
        if (!search->view().visible || search->view().page == ServerDiscovery::Page::Searching)
            return;
        // The abort runs from the event loop after the current signal has returned, and only if
        // the search has not finished by then.
        QTimer::singleShot(0, &dialog, [search] {
            if (!search->finished())
                search->abortConnection();
        });
    });
}

} // namespace

setup::WaitingReportsImport describeWaitingReportsImport(const ReportImportOutcome &outcome)
{
    setup::WaitingReportsImport result;
    result.imported = outcome.imported;
    // A failure to open the tables adds one problem with the error text; the per-file lists below
    // are still read.
    if (!outcome.tablesOpened)
        result.problems << QStringLiteral("The reports could not be imported: the report tables cannot be opened: %1")
                               .arg(outcome.error);
    for (const QString &skipped : outcome.skipped)
        result.problems << QStringLiteral("Not imported, left in place: %1").arg(skipped);
    // A file an earlier run imported stays a note, not a failure, also when it cannot be
    // deleted now: every later install would fail on it otherwise.
    for (const QString &file : outcome.alreadyImported)
        result.notes << (outcome.notDeleted.contains(file)
                ? QStringLiteral("Not imported again, already imported; it could not be deleted: %1").arg(file)
                : QStringLiteral("Not imported again, already imported: %1").arg(file));
    // A file that is both already imported and not deleted was noted above and is skipped here.
    // Only a fresh import whose file stays behind counts as a problem.
    for (const QString &file : outcome.notDeleted)
        if (!outcome.alreadyImported.contains(file))
            result.problems << QStringLiteral("Imported but not deleted: %1").arg(file);
    // Listed, then taken away before its turn: by another install running at the same time.
    for (const QString &file : outcome.gone)
        result.notes << QStringLiteral("Not imported, no longer there (another run may have taken it): %1").arg(file);
    // A positive needFixing adds fixSqlMessage's text as a single note, its line breaks turned
    // into spaces.
    if (outcome.needFixing > 0)
        result.notes << fixSqlMessage(outcome.needFixing).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

setup::SetupServices standardSetupServices(bool silent, QWidget *owner)
{
    setup::SetupServices services;
    services.connect = [silent](const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
                           bool &isLocal, QString &message) {
        DiscoveryEnvironment environment = standardDiscoveryEnvironment();
        // Only a silent run on a platform without visible windows gets the hook; a silent run that
        // has a screen still leaves the dialog to the user.
        if (silent && !windowsAreSeen())
            environment.dialogCreated = &giveUpWhereTheUserMustChoose;
        return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message, environment);
    };
    services.openFolder = &server::openFolderDatabase;
    // The silent run returns here with only connect, openFolder and importReports set; warn,
    // backup, proceedWithoutBackup and conversionStep keep their defaults.
    if (silent) {
        services.importReports = [](const QStringList &files, const db::Database &systemDatabase, int folder) {
            ReportImport import(systemDatabase);
            return describeWaitingReportsImport(
                import.ImportFiles(files, true, folder, true, QDateTime::currentDateTime()));
        };
        return services;
    }
    services.importReports = [owner](const QStringList &files, const db::Database &systemDatabase, int folder) {
        ReportImportOutcome outcome;
        // The window import fills outcome through the pointer, so it is judged the same way as the
        // silent import.
        ImportReportFiles(owner, systemDatabase, &files, folder, true, &outcome);
        return describeWaitingReportsImport(outcome);
    };
    services.warn = [](const QString &text) { Messages::warning(text); };
    services.backup = [owner](const QString &dataName, const db::Database &data, const QString &backupFolder) {
        return RunConversionBackup(owner, dataName, data, backupFolder);
    };
    // The failure text is put before the user, and the answer decides whether the conversion goes
    // on without a backup.
    services.proceedWithoutBackup = [](const QString &failure) {
        return Messages::confirm(QStringLiteral("No backup of the data could be made before they are converted:\n\n%1"
                                                "\n\nDo you want to convert the data without a backup?")
                                     .arg(failure));
    };
    services.conversionStep = [owner](const QString &action) { ShowConversionStep(owner, action); };
    return services;
}

int RunSetup(const setup::SetupArguments &arguments, setup::SetupServices services)
{
    setup::SetupRun run(std::move(services));
    if (arguments.silent()) {
        // In the silent run a failed connection ends with 1 before anything is created. After
        // that, only the result of creating the database from the arguments' name and path decides
        // between 0 and 1.
        if (!run.ConnectLocalServer())
            return 1;
        return run.CreateDatabase(arguments.dataName, arguments.dataPath) ? 0 : 1;
    }
    // The form is made before the connection is tried. The window run answers 1 only when the
    // connection fails, and 0 whatever happens in the form.
    TformCreateData form(run, arguments);
    if (!run.ConnectLocalServer())
        return 1;
    form.exec();
    return 0;
}
