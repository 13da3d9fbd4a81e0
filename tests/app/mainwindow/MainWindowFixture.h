#pragma once

#include "tests/support/ServerRootTest.h"

// A server root with the sample data on each engine, and a main window connected to it the
// way the program connects: discovery with "LocalServer=1" in the application folder's
// settings, so no search datagram is sent at all.
#include "app/data/DataModuleMain.h"
#include "app/mainwindow/ui/TformMain.h"
#include "platform/db/Database.h"

#include <gtest/gtest.h>
#include <memory>

namespace mainwindowtest {

// The local time the tests start the main window at.
inline QDateTime StartTime()
{
    return QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7, 42));
}

// The login window scripted: the PIN typed and "Login" pressed, or "Cancel" pressed.
struct LoginScript
{
    QString pin = QStringLiteral("958");
    bool cancel = false;
    // Runs when the login window is up, before anything is typed.
    std::function<void()> whenShown;
    int shown = 0;
};

class MainWindowTest : public testsupport::ServerRootTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The sample application database, as the setup user sees it.
    db::Database sampleData();
    void setOption(const QString &name, const QString &value);
    QString option(const QString &name);
    void denyOperation(int group, int operation);

    // The window's environment: this test's server, login script and browser.
    MainWindowEnvironment environment();
    // Creates the main window (its creation runs at once).
    TformMain &createMainWindow();

    QString markerFile() const;
    void writeMarker(const QString &text);
    QString readMarker() const;

    LoginScript login;
    QList<QUrl> opened;
    bool openSucceeds = true;
    int importsShown = 0;
    QList<CenterBuilder> builders;
    // The workstation's card devices; none: no card reader is in use.
    std::shared_ptr<CardReaderAccess> cards;
    std::function<bool()> openDatabase; // replaces the connection when set
    std::unique_ptr<TformMain> window;

private:
    QObject m_moduleOwner;
    std::unique_ptr<db::Session> m_setupSession;
};

} // namespace mainwindowtest
