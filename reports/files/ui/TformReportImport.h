#pragma once

#include "platform/db/Database.h"
#include "reports/files/ReportImport.h"
#include "reports/files/ui/ReportFileDialogs.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QTimer;

// "Import Reports": shows itself, imports the report files one second later and closes when
// they are in. What the import could not do is shown before it closes: the files it skipped,
// and how many reports need their SQL corrected.
class TformReportImport : public QDialog
{
    Q_OBJECT
public:
    TformReportImport(const db::Database &systemDatabase, QWidget *owner = nullptr);

    QStringList FFileList;
    int FFolderNumber = 0;
    bool FUseDefaultFolder = false;
    bool FDeleteFilesAfterImport = false;
    bool FImportedSomething = false;
    int FBadReportCount = 0;

    // Runs the import (what the timer does), shows what went wrong and closes the window.
    void ImportFiles();
    // Starts the timer; the modal window then imports after a second.
    void startImport();

    const ReportImportOutcome &outcome() const { return m_outcome; }
    QProgressBar *ProgressBar() const { return m_progressBar; }
    QTimer *TimerImport() const { return m_timerImport; }

    static constexpr int ImportDelayMs = 1000;

protected:
    // Escape does not close it: it closes itself once the files are in.
    void reject() override { }

private:
    void buildWindow();
    void showOutcome();

    db::Database m_systemDatabase;
    ReportImportOutcome m_outcome;
    QLabel *m_labText = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QTimer *m_timerImport = nullptr;
};

// Imports report files into the report store of the system database. With a list (the setup
// utility's waiting files) each report goes into the folder its file names, `folder` for a
// file that names none; without one the user chooses files (folder 0: nothing) and every report
// goes into `folder`. `deleteFiles` deletes each file once its report is written. True when at
// least one report was imported; `outcome`, when given, receives what the import did. The
// files are chosen in `dialogs`' file dialog when it has one.
bool ImportReportFiles(QWidget *owner, const db::Database &systemDatabase, const QStringList *files, int folder,
    bool deleteFiles, ReportImportOutcome *outcome = nullptr, const ReportFileDialogHooks &dialogs = {});
