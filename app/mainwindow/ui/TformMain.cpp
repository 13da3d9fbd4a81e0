/*
 * Builds and starts the main window. The constructor fills any missing environment hook from
 * standard(), lays out the menu, the status bar and the login timer, then FormCreate runs the
 * numbered creation steps, each recorded by step(). The steps connect to the database, point the
 * application services at this window's status bar and databases, build the centers into the menu
 * and write the start-up marker. A database error in any step is caught in FormCreate and marks
 * the window terminated. The login runs from the single-shot timer once the event loop is running,
 * and closeEvent removes the marker again.
 */
#include "app/mainwindow/ui/TformMain.h"

#include "app/common/DatabaseErrorReport.h"
#include "app/common/Messages.h"
#include "app/common/RixCommon.h"
#include "app/data/DataModuleMain.h"
#include "app/data/PermissionCodes.h"
#include "app/data/ui/OpenDatabase.h"
#include "app/help/VersionInfo.h"
#include "app/help/ui/HelpViewer.h"
#include "app/help/ui/TformAbout.h"
#include "app/login/CardReaderAccess.h"
#include "app/login/ui/TformUserLogin.h"
#include "app/services/ui/CenterActionManager.h"
#include "app/services/ui/StatusBarPanels.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>

namespace {

// The marker's name inside the application folder (m_appPath).
const QString StartUpFile = QStringLiteral("InventoryStartUp.txt");

} // namespace

MainWindowEnvironment MainWindowEnvironment::standard()
{
    MainWindowEnvironment environment;
    // Only these four hooks are set; devices, centers, the sales import and stepDone stay empty.
    environment.openDatabase = [] { return ::OpenDatabase(); };
    environment.showLogin = [](QWidget *owner, bool pinMode, AppDataServices &data, const LoginDevices &devices) {
        return ShowUserLogin(owner, pinMode, data, devices);
    };
    environment.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    environment.now = [] { return QDateTime::currentDateTime(); };
    return environment;
}

TformMain::TformMain(MainWindowEnvironment environment, QWidget *parent)
    : TformAppFrame(parent)
    , m_environment(std::move(environment))
{
    // Only the hooks the caller left empty are taken from standard(), so a test that replaces
    // openDatabase still gets the standard login, browser and clock.
    const MainWindowEnvironment fallback = MainWindowEnvironment::standard();
    if (!m_environment.openDatabase)
        m_environment.openDatabase = fallback.openDatabase;
    if (!m_environment.showLogin)
        m_environment.showLogin = fallback.showLogin;
    if (!m_environment.openUrl)
        m_environment.openUrl = fallback.openUrl;
    if (!m_environment.now)
        m_environment.now = fallback.now;
    // orNone replaces any missing reader, so showCardDeviceState can dereference devices.cards
    // without a check.
    m_environment.devices = m_environment.devices.orNone();
    // The window must exist first: the creation steps write to MainStatusBar, the menu and
    // TimerLogin.
    buildWindow();
    FormCreate();
}

TformMain::~TformMain() = default;

QAction *TformMain::addMenuAction(const QString &caption, int tag, const QString &name)
{
    // The window owns the action; the "Tag" property records its menu position, 1 to 8, the same
    // numbering as the manager's Tag.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setProperty("Tag", tag);
    MainMenuBar->addAction(action);
    return action;
}

void TformMain::buildWindow()
{
    setObjectName(QStringLiteral("formMain"));
    setWindowState(Qt::WindowMaximized);
    setHelpContext(this, HelpContext);
    // A dark navigation column, so that the white button text and dates stand out.
    setNavagationPanelColor(QColor(38, 58, 92));
    setCornerPanelColor(QColor(24, 40, 68));
    setDatePanelColor(QColor(80, 110, 160));

    MainMenuBar = new QMenuBar(this);
    MainMenuBar->setObjectName(QStringLiteral("MainMenuBar"));
    setMenuBar(MainMenuBar);
    // The first item only keeps the menu off the window's left edge.
    QAction *spacer = addMenuAction(QStringLiteral(" "), 0, QStringLiteral("actSpacer"));
    spacer->setEnabled(false);
    // Placeholders that the center builders replace, item 1 to 7.
    Action2 = addMenuAction(QStringLiteral("&Home"), 1, QStringLiteral("Action2"));
    actInventory = addMenuAction(QStringLiteral("&Inventory"), 2, QStringLiteral("actInventory"));
    actRecipes = addMenuAction(QStringLiteral("&Recipes"), 3, QStringLiteral("actRecipes"));
    actPurchaseOrders = addMenuAction(QStringLiteral("&Purchase Orders"), 4, QStringLiteral("actPurchaseOrders"));
    actVendors = addMenuAction(QStringLiteral("&Vendors"), 5, QStringLiteral("actVendors"));
    actReports = addMenuAction(QStringLiteral("Rep&orts"), 6, QStringLiteral("actReports"));
    actTools = addMenuAction(QStringLiteral("&Tools"), 7, QStringLiteral("actTools"));

    HelpMenu = new QMenu(QStringLiteral("H&elp"), this);
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    actHelpContents = HelpMenu->addAction(QStringLiteral("Table of &Contents"));
    actHelpContents->setObjectName(QStringLiteral("actHelpContents"));
    actHelpContents->setStatusTip(QStringLiteral("Help Contents"));
    actHelpContents->setToolTip(QStringLiteral("Help Contents"));
    actRIXWebSite = HelpMenu->addAction(QStringLiteral("&Talvenmark on the Web"));
    actRIXWebSite->setObjectName(QStringLiteral("actRIXWebSite"));
    actAbout = HelpMenu->addAction(QStringLiteral("&About..."));
    actAbout->setObjectName(QStringLiteral("actAbout"));
    MainMenuBar->addMenu(HelpMenu);
    // Added after the Help menu, so Exit stays the last item.
    actExit = addMenuAction(QStringLiteral("E&xit"), 8, QStringLiteral("actExit"));

    connect(actHelpContents, &QAction::triggered, this, &TformMain::actHelpContentsExecute);
    connect(actRIXWebSite, &QAction::triggered, this, &TformMain::actRIXWebSiteExecute);
    connect(actAbout, &QAction::triggered, this, &TformMain::actAboutExecute);
    connect(actExit, &QAction::triggered, this, &TformMain::ActionExitExecute);

    MainStatusBar = mainStatusBar();
    MainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
    // Panel 0 the status text, panel 2 the logged-in user.
    const QList<QLabel *> panels = StatusBarPanels::addPanels(MainStatusBar, { 500, 200, 150 });
    // Filtering the bar and each panel lets eventFilter catch a double-click on any of them.
    MainStatusBar->installEventFilter(this);
    for (QLabel *panel : panels)
        panel->installEventFilter(this);

    TimerLogin = new QTimer(this);
    TimerLogin->setObjectName(QStringLiteral("TimerLogin"));
    // Single-shot, started in step 16: the login runs from the event loop half a second after the
    // constructor has returned.
    TimerLogin->setInterval(500);
    TimerLogin->setSingleShot(true);
    connect(TimerLogin, &QTimer::timeout, this, &TformMain::TimerLoginTimer);
}

void TformMain::step(const QString &name)
{
    // Recorded before the test hook runs, so CreationSteps() includes a terminating step too.
    m_creationSteps.append(name);
    if (m_environment.stepDone)
        m_environment.stepDone(name);
}

// A database error in a creation step ends the start: it is shown with the step it stopped,
// and the program ends as it does without a connection (no start-up marker is left).
void TformMain::FormCreate()
{
    try {
        runCreationSteps();
    } catch (const db::DbError &error) {
        // m_operation names the step under way, e.g. "starting the program (reading the program
        // options)".
        DatabaseErrorReport::show(QStringLiteral("starting the program (%1)").arg(m_operation), error);
        // m_appPath is set only in step 13; an earlier failure wrote no marker, and
        // StartUpFileName would be empty.
        if (!m_appPath.isEmpty())
            QFile::remove(StartUpFileName());
        m_terminated = true;
        // Unlike a refused connection, this makes InventoryStartup exit with status 1.
        m_creationFailed = true;
        step(QStringLiteral("terminated"));
    }
}

void TformMain::runCreationSteps()
{
    // 1. The frame built itself in its constructor.
    step(QStringLiteral("frame"));

    // 2.
    m_startUpFile.clear();
    setWindowTitle(QStringLiteral("Inventory"));
    step(QStringLiteral("caption"));

    // 3.
    const QDate today = m_environment.now().date();
    const QLocale locale;
    dateLabel2()->setText(locale.toString(today, QStringLiteral("MMMM d, yyyy")));
    dateLabel1()->setText(locale.toString(today, QStringLiteral("dddd")));
    dateLabel1()->adjustSize();
    dateLabel2()->adjustSize();
    step(QStringLiteral("dates"));

    // 4.
    TdcApplicationServices &services = ApplicationServices();
    services.SetUserRegistryPath(QStringLiteral("\\Software\\Talvenmark\\Inventory"));
    services.SetStatusBar(MainStatusBar);
    services.SetCenterLabel(mainCaptionLabel());
    // The services hand a center's action list to this frame's SetSubActions.
    services.SetActionListProc([this](const QList<QAction *> &actions) { SetSubActions(actions); });
    step(QStringLiteral("services"));

    // 5. The data module has told the user why when it could not connect.
    m_operation = QStringLiteral("connecting to the database server");
    // Both the hook's answer and the global module are checked, so a hook that reports success
    // without creating DataModuleMain still ends the start; m_creationFailed stays false.
    if (!m_environment.openDatabase() || !DataModuleMain) {
        m_terminated = true;
        step(QStringLiteral("terminated"));
        return;
    }
    step(QStringLiteral("connect"));

    // 6.
    services.SetDataConnection(DataModuleMain->GetAppDatabase());
    services.SetSystemDataConnection(DataModuleMain->GetSystemDatabase());
    // The clock holds a QPointer, so once the data module is deleted it throws a DbError instead
    // of reaching a freed object.
    services.SetServerClock([module = QPointer<TDataModuleMain>(DataModuleMain)] {
        if (!module)
            throw db::DbError(QStringLiteral("The server's time cannot be read without a connection."));
        return module->GetServerDateTime();
    });
    step(QStringLiteral("databases"));

    // 7.
    setButtonTextColor(QColor(0xFF, 0xFF, 0xFF));
    step(QStringLiteral("buttonTextColor"));

    // 8.
    m_operation = QStringLiteral("reading the program options");
    SetDefaultAreaCode(services.GetProgramOptionString(QStringLiteral("Default Area Code")));
    step(QStringLiteral("areaCode"));

    // 9. Each builder fills the menu item at Tag and raises it, so the order is the menu's.
    m_operation = QStringLiteral("building the centers");
    // Example with main's list { empty, RegisterInventoryCenter }: the empty Home builder moves
    // Tag from 1 to 2, and the inventory builder fills item 2, Inventory.
    CenterActionManager manager(MainMenuBar);
    manager.Tag = 1;
    for (const CenterBuilder &build : m_environment.centerBuilders) {
        if (build)
            build(ChildFrame(), manager);
        else
            ++manager.Tag; // a center this program does not have keeps its placeholder
    }
    step(QStringLiteral("centers"));

    // 10. The help pages come with the program; the window's context leads to its page.
    setHelpContext(this, HelpContext);
    step(QStringLiteral("help"));

    // 11.
    m_operation = QStringLiteral("showing the Home center");
    services.GoToCenter(QStringLiteral("Home"), QString(), QString());
    step(QStringLiteral("home"));

    // 12.
    m_operation = QStringLiteral("starting the card devices");
    showCardDeviceState();
    step(QStringLiteral("cardDevices"));

    // 13.
    m_operation = QStringLiteral("reading the program options");
    m_showShutDownMsg = services.GetProgramOptionBoolean(QStringLiteral("Show Improper Shutdown Message"), false);
    // The only place m_appPath is set; from here on the marker can be written and removed.
    m_appPath = GetAppPath();
    step(QStringLiteral("shutDownOption"));

    // 14.
    if (QFile::exists(StartUpFileName()) && m_showShutDownMsg)
        Messages::information(
            QStringLiteral("Talvenmark Inventory was improperly shut down. \r\nPress OK to continue."));
    step(QStringLiteral("improperShutDown"));

    // 15.
    writeStartUpFile();
    step(QStringLiteral("startUpFile"));

    // 16.
    TimerLogin->start();
    step(QStringLiteral("loginTimer"));
}

void TformMain::showCardDeviceState()
{
    CardReaderAccess &cards = *m_environment.devices.cards;
    if (!cards.UseEmployeeCardReader())
        return;
    // Disabled so that no input reaches the window while the devices start.
    setEnabled(false);
    // Enabled again however the start ends.
    struct Enable
    {
        QWidget *window;
        ~Enable() { window->setEnabled(true); }
    } enable { this };
    cards.InitializeCardDevices();
    // A device that failed to start reports a status beginning "Error:".
    if (!cards.CardDevicesInitialized() || cards.CardServicesMessage().startsWith(QLatin1String("Error:")))
        Messages::warning(QStringLiteral("Credit card device is unavailable \r\r") + cards.CardServicesMessage());
    else if (cards.CreditCardDevice() == QLatin1String("None"))
        Messages::information(QStringLiteral("Credit card device is set to \"None\""));
}

QString TformMain::StartUpLine(const QDateTime &time)
{
    // Example: 9:05:07.042 gives "9:05  07:042 - Inventory Startup <<"; the hour has no leading
    // zero.
    return time.toString(QStringLiteral("H:mm  ss:zzz")) + QStringLiteral(" - Inventory Startup <<");
}

QString TformMain::StartUpFileName() const
{
    // Empty while the folder is unknown; opening a file with that empty name fails, and
    // writeStartUpFile then only warns.
    return m_appPath.isEmpty() ? QString() : QDir(m_appPath).filePath(StartUpFile);
}

void TformMain::writeStartUpFile()
{
    m_startUpFile.append(StartUpLine(m_environment.now()));
    QFile file(StartUpFileName());
    // Truncate rewrites the whole file from m_startUpFile, which holds only this run's line since
    // step 2 cleared it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        // Without the marker only the next start's notice is lost; the program runs on.
        qWarning("Cannot write %s: %s", qPrintable(QDir::toNativeSeparators(file.fileName())),
            qPrintable(file.errorString()));
        return;
    }
    QTextStream out(&file);
    for (const QString &line : std::as_const(m_startUpFile))
        out << line << '\n';
}

// A database error before the user is in ends the program as a refused login does (the
// start-up marker goes with the window); one after it is shown and the program goes on.
void TformMain::TimerLoginTimer()
{
    TimerLogin->stop();
    TdcApplicationServices &services = ApplicationServices();
    AppDataServices *data = nullptr;
    QString operation = QStringLiteral("setting the options of the first run");
    try {
        // "Not First Time Running" is written last, so an error partway leaves it false and the
        // next start writes the defaults again.
        if (!services.GetProgramOptionBoolean(QStringLiteral("Not First Time Running"), false)) {
            services.SetProgramOptionBoolean(QStringLiteral("Change Inventory Price"), true);
            services.SetProgramOptionBoolean(QStringLiteral("Received Default"), true);
            services.SetProgramOptionBoolean(QStringLiteral("Not First Time Running"), true);
        }

        operation = QStringLiteral("logging in");
        data = DataModuleMain ? DataModuleMain->DataServices() : nullptr;
        // The login always runs in PIN mode. A missing data module or a refused login closes the
        // window, which removes the marker and emits mainWindowClosed.
        if (!data || !m_environment.showLogin(this, true, *data, m_environment.devices)) {
            close();
            return;
        }
        operation = QStringLiteral("checking the user's access to the program");
        // A user who logged in but lacks program access is turned away the same way.
        if (!data->permissions().CanUserDoOperation(permission::ProgramAccess)) {
            Messages::warning(permission::accessDeniedWarningText());
            close();
            return;
        }
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(operation, error);
        close();
        return;
    }
    // When StatusBarPanels finds no panel 2, the user's name is not shown.
    if (QLabel *userPanel = StatusBarPanels::panel(MainStatusBar, 2))
        userPanel->setText(QStringLiteral(" User: ") + DataModuleMain->UserName());
    // The user is in by now, so an error in the sales import is only shown and the window stays
    // open.
    try {
        if (services.GetProgramOptionBoolean(QStringLiteral("Inventory Sales Auto-Import"), false)
            && m_environment.showImportProductSales)
            m_environment.showImportProductSales(this);
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(QStringLiteral("opening the import of the register's sales"), error);
    }
}

void TformMain::MainStatusBarDblClick()
{
    const QString serverName = DataModuleMain ? DataModuleMain->ServerName : QString();
    ApplicationServices().SetStatusBarText(
        QStringLiteral("INV Server Name: ") + serverName + QStringLiteral("   RIX Server Name: ") + serverName);
}

void TformMain::actHelpContentsExecute()
{
    HelpViewer::instance().DisplayHelpByContext(helpContext(this));
}

void TformMain::actRIXWebSiteExecute()
{
    // A false answer from the hook, for example from QDesktopServices, becomes the warning.
    if (!m_environment.openUrl(QUrl(makerWebAddress())))
        Messages::warning(QStringLiteral("Cannot launch default browser."));
}

void TformMain::actAboutExecute()
{
    ShowAbout(this);
}

void TformMain::ActionExitExecute()
{
    close();
}

void TformMain::BringToFront()
{
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TformMain::closeEvent(QCloseEvent *event)
{
    // A closed window is a proper end: the next start finds no marker. A creation that
    // stopped before the application folder was known wrote none.
    if (!m_appPath.isEmpty())
        QFile::remove(StartUpFileName());
    TimerLogin->stop();
    // The window never refuses to close. mainWindowClosed lets the startup quit the event loop
    // when quitWithMainWindow is set.
    event->accept();
    emit mainWindowClosed();
}

bool TformMain::eventFilter(QObject *watched, QEvent *event)
{
    // Matches the bar itself or one of its QLabel children (the panels filtered in buildWindow);
    // returning true consumes the double-click, and every other event goes on to the frame.
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == MainStatusBar || (watched->parent() == MainStatusBar && qobject_cast<QLabel *>(watched)))) {
        MainStatusBarDblClick();
        return true;
    }
    return TformAppFrame::eventFilter(watched, event);
}
