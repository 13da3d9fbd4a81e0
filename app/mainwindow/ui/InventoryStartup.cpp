/*
 * Runs the start in two checkable steps: a single-instance check keyed on the program file, then
 * creation of the main, large-message and about windows. Start chains them and stops at the first
 * step that says the program must end, leaving m_exitCode for main to return. The instance object
 * stays alive, so a later second start's activation request can bring the main window forward.
 */
#include "app/mainwindow/ui/InventoryStartup.h"

#include "app/common/Messages.h"
#include "app/data/DataModuleMain.h"
#include "app/dialogs/ui/TformBigMessage.h"
#include "app/help/ui/TformAbout.h"
#include "platform/os/SingleInstance.h"

#include <QApplication>
#include <QScreen>

InventoryStartup::InventoryStartup(InventoryStartupOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // The instance key below is derived from this path.
    if (m_options.programFile.isEmpty())
        m_options.programFile = QCoreApplication::applicationFilePath();
}

InventoryStartup::~InventoryStartup()
{
    // DataModuleMain is held by no member, so it is deleted explicitly, after the two helper
    // windows and before the main window.
    m_about.reset();
    m_bigMessage.reset();
    delete DataModuleMain.data();
    m_main.reset();
}

bool InventoryStartup::AnotherInstanceRunning()
{
    // Created once; later calls reuse the same instance and its connection.
    if (!m_instance) {
        m_instance = std::make_unique<os::SingleInstance>(os::SingleInstance::keyFor(m_options.programFile));
        connect(m_instance.get(), &os::SingleInstance::activationRequested, this, [this] {
            if (m_main)
                m_main->BringToFront();
        });
    }
    try {
        return m_instance->anotherIsRunning();
    } catch (const os::SingleInstanceError &error) {
        Messages::error(error.message());
        m_exitCode = 1;
        // A failed check counts as "must end", with exit status 1.
        return true;
    }
}

bool InventoryStartup::CreateWindows()
{
    QApplication::setApplicationDisplayName(QString::fromLatin1(ApplicationTitle));
    if (m_options.installProcedures)
        m_options.installProcedures();
    m_main = std::make_unique<TformMain>(m_options.mainWindow);
    if (m_main->Terminated()) {
        // A refused connection terminates without creationFailed, so the status stays 0.
        if (m_main->creationFailed())
            m_exitCode = 1;
        return false;
    }
    if (m_options.quitWithMainWindow)
        connect(m_main.get(), &TformMain::mainWindowClosed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    m_bigMessage = std::make_unique<TformBigMessage>();
    m_about = std::make_unique<TformAbout>();
    if (m_options.showMainWindow) {
        // Without a window manager "maximised" means nothing: start at the screen's size.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_main->setGeometry(screen->availableGeometry());
        m_main->showMaximized();
    }
    return true;
}

bool InventoryStartup::Start()
{
    if (AnotherInstanceRunning())
        return false;
    return CreateWindows();
}
