/*
 * Shows the Backup Data window and makes the conversion backup from it. RunConversionBackup fills
 * the window's public fields, starts its single-shot timer and enters the modal loop; a second
 * later the timer's slot makes the backup under a wait cursor and accepts, which ends exec so the
 * result can be returned.
 */
#include "setup/ui/TformBackupData.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TformBackupData::TformBackupData(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TformBackupData"));
    setWindowTitle(QStringLiteral("Backup Data"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Backup Data"), this);
    heading->setObjectName(QStringLiteral("labHeading"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.5);
    heading->setFont(font);
    layout->addWidget(heading);
    auto *notice = new QLabel(QString::fromLatin1(NoticeText), this);
    notice->setObjectName(QStringLiteral("labNotice"));
    notice->setWordWrap(true);
    layout->addWidget(notice);
    setFixedWidth(420);

    m_timerStart = new QTimer(this);
    m_timerStart->setObjectName(QStringLiteral("TimerStart"));
    m_timerStart->setSingleShot(true);
    m_timerStart->setInterval(StartDelayMs);
    connect(m_timerStart, &QTimer::timeout, this, &TformBackupData::TimerStartTimer);
}

void TformBackupData::TimerStartTimer()
{
    m_timerStart->stop();
    // The backup blocks the user-interface thread, so the wait cursor is set before it and
    // restored once it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FBackupResult = setup::BackupDataFolder(FDataName, FDataPath, FBackupFolder, QDateTime::currentDateTime());
    QApplication::restoreOverrideCursor();
    accept();
}

setup::ConversionBackupResult RunConversionBackup(
    QWidget *owner, const QString &dataName, const db::Database &data, const QString &backupFolder)
{
    TformBackupData window(owner);
    window.FBackupResult = {};
    window.FDataName = dataName;
    window.FDataPath = data;
    window.FBackupFolder = backupFolder;
    // The timer is started before exec, so it fires inside the window's own event loop after the
    // window is shown.
    window.TimerStart()->start();
    window.exec();
    return window.FBackupResult;
}
