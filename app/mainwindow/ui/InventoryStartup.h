#pragma once

#include "app/mainwindow/ui/TformMain.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TformAbout;
class TformBigMessage;
namespace os {
class SingleInstance;
}

// What the program's start needs to know; the program's main fills it.
struct InventoryStartupOptions
{
    // The program file whose one copy may run (the running program's by default).
    QString programFile;
    // Installs the database server's procedures for the sessions of this process.
    std::function<void()> installProcedures;
    MainWindowEnvironment mainWindow = MainWindowEnvironment::standard();
    // The main window is shown maximised; tests leave it hidden.
    bool showMainWindow = true;
    // Closing the main window ends the event loop, whatever other window is open (help).
    bool quitWithMainWindow = true;
};

// The start of Inventory, step by step, so that each step can be run and checked without
// ending the process: a step that finds the program must end answers so, and the caller
// ends it.
class InventoryStartup : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *ApplicationTitle = "Talvenmark Inventory";

    explicit InventoryStartup(InventoryStartupOptions options, QObject *parent = nullptr);
    // Frees, newest first, the about window, the large message window, the data module and
    // the main window.
    ~InventoryStartup() override;

    // Step 1: true when another copy of this program file runs in this session (it was asked
    // to come to the front), or when the check itself failed (the error was shown and
    // exitCode() tells the failure): this copy must end.
    bool AnotherInstanceRunning();
    // Steps 2 and 3: the application title, the server procedures, the main window (which
    // connects), the large message window and the about window. False: the program must end.
    bool CreateWindows();
    // Steps 1 to 3; false: the program must end. The caller then runs the event loop.
    bool Start();
    // The process's exit status when Start() answered false: 0 for an end the program means
    // (another copy runs, no server chosen), otherwise a failure that was shown to the user.
    int exitCode() const { return m_exitCode; }

    TformMain *MainWindow() const { return m_main.get(); }
    TformBigMessage *BigMessage() const { return m_bigMessage.get(); }
    TformAbout *About() const { return m_about.get(); }
    os::SingleInstance *Instance() const { return m_instance.get(); }

private:
    InventoryStartupOptions m_options;
    std::unique_ptr<os::SingleInstance> m_instance;
    std::unique_ptr<TformMain> m_main;
    std::unique_ptr<TformBigMessage> m_bigMessage;
    std::unique_ptr<TformAbout> m_about;
    int m_exitCode = 0;
};
