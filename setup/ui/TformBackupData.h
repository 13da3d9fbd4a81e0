#pragma once

#include "platform/db/Database.h"
#include "setup/ConversionBackup.h"

#include <QDialog>
#include <QString>

class QTimer;

// "Backup Data": shown while the data folder is backed up before its first conversion. It
// starts the backup a second after it shows and closes when the backup is done.
class TformBackupData : public QDialog
{
    Q_OBJECT
public:
    explicit TformBackupData(QWidget *owner = nullptr);

    static constexpr const char *NoticeText
        = "A backup is being made before it is converted. Make sure you regularly make backups of your data. "
          "This backup is provided as a convenence only. You are responsible for the safety of your data.";
    static constexpr int StartDelayMs = 1000;

    QString FDataName;
    db::Database FDataPath;
    QString FBackupFolder;
    setup::ConversionBackupResult FBackupResult;

    QTimer *TimerStart() const { return m_timerStart; }
    // What the timer does: makes the backup and closes the window.
    void TimerStartTimer();

protected:
    // Escape does not close it: it closes itself once the backup is done.
    void reject() override { }

private:
    QTimer *m_timerStart = nullptr;
};

// Backs the data folder up with the "Backup Data" window shown: the backup file, or why there
// is none.
setup::ConversionBackupResult RunConversionBackup(
    QWidget *owner, const QString &dataName, const db::Database &data, const QString &backupFolder);
