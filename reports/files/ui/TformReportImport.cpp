/*
 * Shows a small progress window while ReportImport reads a list of report files, then tells what
 * happened. ImportReportFiles fills the window's F fields and calls startImport, which sets the
 * bar and starts a single-shot timer. exec then runs the event loop, so the window is on screen
 * before the timer fires ImportFiles. ImportFiles runs the whole import in one call, pumping
 * events from the progress callback so the bar repaints, keeps the outcome, shows its messages and
 * closes the window with accept.
 */
#include "reports/files/ui/TformReportImport.h"

#include "app/common/Messages.h"
#include "app/common/ui/WaitCursor.h"
#include "reports/files/ui/ReportFileDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TformReportImport::TformReportImport(const db::Database &systemDatabase, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_systemDatabase(systemDatabase)
{
    setObjectName(QStringLiteral("TformReportImport"));
    setWindowTitle(QStringLiteral("Import Reports"));
    buildWindow();
    m_timerImport = new QTimer(this);
    m_timerImport->setObjectName(QStringLiteral("TimerImport"));
    m_timerImport->setSingleShot(true);
    // The delay lets exec show the window before the import holds the event loop.
    m_timerImport->setInterval(ImportDelayMs);
    connect(m_timerImport, &QTimer::timeout, this, &TformReportImport::ImportFiles);
}

void TformReportImport::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    m_labText = new QLabel(QStringLiteral("Importing reports. Please Wait....."), this);
    QFont bold = m_labText->font();
    bold.setBold(true);
    m_labText->setFont(bold);
    layout->addWidget(m_labText);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setMinimumWidth(320);
    layout->addWidget(m_progressBar);
}

void TformReportImport::startImport()
{
    // The range runs from 0 to the file count because the callback passes the number of files
    // done: 0 before the first file, files.size() after the last.
    m_progressBar->setRange(0, int(FFileList.size()));
    m_progressBar->setValue(0);
    m_timerImport->start();
}

void TformReportImport::ImportFiles()
{
    m_timerImport->stop();
    m_progressBar->setRange(0, int(FFileList.size()));
    WaitCursor wait;
    ReportImport import(m_systemDatabase);
    // FUseDefaultFolder goes in as headerFolders. For a list handed in it is true, so each report
    // goes into the folder its file names. For files the user chose it is false, so every report
    // goes into FFolderNumber.
    m_outcome = import.ImportFiles(FFileList, FUseDefaultFolder, FFolderNumber, FDeleteFilesAfterImport,
        QDateTime::currentDateTime(), [this](int done) {
            m_progressBar->setValue(done);
            // Excluding user input lets the bar and label repaint while clicks and keys stay
            // unprocessed until the import ends.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    wait.restore();
    FImportedSomething = m_outcome.importedSomething();
    FBadReportCount = m_outcome.needFixing;
    showOutcome();
    // accept ends exec in ImportReportFiles, which then reads the outcome and FImportedSomething.
    accept();
}

void TformReportImport::showOutcome()
{
    // When the tables could not be opened, nothing else in the outcome was filled, so only this
    // error is shown.
    if (!m_outcome.tablesOpened) {
        Messages::error(QStringLiteral("The reports cannot be imported: the report tables cannot be opened.\n\n%1")
                            .arg(m_outcome.error));
        return;
    }
    if (!m_outcome.skipped.isEmpty())
        Messages::error(QStringLiteral("These files were not imported; they were left where they are:\n\n%1")
                            .arg(m_outcome.skipped.join(QLatin1Char('\n'))));
    // notDeleted also holds already-imported files. They are left out here and marked in the
    // message below instead, so such a file is listed only once.
    QStringList importedNotDeleted;
    for (const QString &file : m_outcome.notDeleted)
        if (!m_outcome.alreadyImported.contains(file))
            importedNotDeleted << file;
    if (!importedNotDeleted.isEmpty())
        Messages::warning(QStringLiteral("These files were imported but could not be deleted:\n\n%1")
                              .arg(importedNotDeleted.join(QLatin1Char('\n'))));
    if (!m_outcome.alreadyImported.isEmpty()) {
        QStringList files;
        for (const QString &file : m_outcome.alreadyImported)
            files << (m_outcome.notDeleted.contains(file) ? file + QStringLiteral(" (it could not be deleted)") : file);
        Messages::information(QStringLiteral("These files were imported before; their reports are already there:\n\n%1")
                                  .arg(files.join(QLatin1Char('\n'))));
    }
    if (!m_outcome.gone.isEmpty())
        Messages::information(QStringLiteral("These files were no longer there when their turn came:\n\n%1")
                                  .arg(m_outcome.gone.join(QLatin1Char('\n'))));
    if (FBadReportCount > 0)
        Messages::information(fixSqlMessage(FBadReportCount));
}

bool ImportReportFiles(QWidget *owner, const db::Database &systemDatabase, const QStringList *files, int folder,
    bool deleteFiles, ReportImportOutcome *outcome, const ReportFileDialogHooks &dialogs)
{
    TformReportImport window(systemDatabase, owner);
    window.FImportedSomething = false;
    window.FFolderNumber = folder;
    window.FUseDefaultFolder = false;
    window.FDeleteFilesAfterImport = deleteFiles;
    // A list handed in is imported with header folders. Without a list the user picks files, but
    // only when a folder is given. Folder 0 leaves the list empty.
    if (files) {
        window.FFileList = *files;
        window.FUseDefaultFolder = true;
    } else if (folder != 0) {
        window.FFileList = chooseImportFiles(owner, dialogs);
    }
    // With no files, no window is shown and the answer is false.
    if (window.FFileList.isEmpty())
        return false;
    window.startImport();
    window.exec();
    if (outcome)
        *outcome = window.outcome();
    return window.FImportedSomething;
}
