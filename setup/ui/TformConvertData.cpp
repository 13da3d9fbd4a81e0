/*
 * Shows which conversion statement is running in a window that lasts across calls.
 * ShowConversionStep creates the window on the first non-empty text, relabels it on later ones,
 * and deletes it when it is given an empty text.
 */
#include "setup/ui/TformConvertData.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

TformConvertData::TformConvertData(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TformConvertData"));
    setWindowTitle(QStringLiteral("Converting data file.  Please wait..."));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Converting data file.  Please wait..."), this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    m_labCurrentAction = new QLabel(this);
    m_labCurrentAction->setObjectName(QStringLiteral("labCurrentAction"));
    layout->addWidget(m_labCurrentAction);
    setMinimumWidth(360);
    // The wait cursor shows over this window for as long as it lives.
    setCursor(Qt::WaitCursor);
}

void TformConvertData::setCurrentAction(const QString &action)
{
    m_labCurrentAction->setText(action);
}

void ShowConversionStep(QWidget *owner, const QString &action)
{
    // The static QPointer keeps the one window between calls and becomes null once that window is
    // deleted, here or together with its owner, so the next text makes a new window.
    static QPointer<TformConvertData> window;
    if (action.isEmpty()) {
        // Deleting a null pointer does nothing, so an empty text when no window exists is
        // harmless.
        delete window.data();
        return;
    }
    if (!window)
        window = new TformConvertData(owner);
    window->setCurrentAction(action);
    window->show();
    // The statement keeps the user-interface thread busy: the window paints now.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
