#pragma once

#include "app/frame/ui/TformAppFrame.h"
#include "app/login/LoginDevices.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>

class AppDataServices;
class CenterActionManager;
class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;

// A center builder: creates its center in the client panel and puts its menu action at the
// manager's Tag (see TCustomCenter::BuildCenter).
using CenterBuilder = std::function<void(QWidget *panel, CenterActionManager &manager)>;

// What the main window uses of the world. The program takes standard() and adds the centers
// and the sales import it has; tests replace the connection, the login and the browser.
struct MainWindowEnvironment
{
    // Connects and creates the data module (DataModuleMain). False: the program must end.
    std::function<bool()> openDatabase;
    // Shows the login window modally over the workstation's devices; true when a user logged in.
    std::function<bool(QWidget *owner, bool pinMode, AppDataServices &data, const LoginDevices &devices)> showLogin;
    // The workstation's card and fingerprint readers: the card devices are started once the
    // centers are built; the login reads both. A reader left empty is no device.
    LoginDevices devices;
    // Opens a web address in the default browser; false when that failed.
    std::function<bool(const QUrl &url)> openUrl;
    // The register sales import, shown modally; empty while the program has none.
    std::function<void(QWidget *owner)> showImportProductSales;
    // The center builders, in the order their actions fill the menu; an empty builder stands
    // for a center the program does not have, whose placeholder item stays.
    QList<CenterBuilder> centerBuilders;
    // This computer's local time (the dates and the start-up marker).
    std::function<QDateTime()> now;
    // Called after each creation step with its name (tests look at the window in between).
    std::function<void(const QString &step)> stepDone;

    static MainWindowEnvironment standard();
};

// The main window of Inventory: the frame with the main menu and the status bar. Its creation
// connects to the server and builds the centers; the login follows half a second later. The
// start-up marker file is present while the window is open, so a leftover marker at the next
// start tells that this run did not end properly.
class TformMain : public TformAppFrame
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 1624;

    explicit TformMain(MainWindowEnvironment environment, QWidget *parent = nullptr);
    ~TformMain() override;

    // True when the creation stopped because there is no connection, or a creation step
    // failed: the program must end.
    bool Terminated() const { return m_terminated; }
    // True when a creation step failed with an error that was shown (not a refused connection,
    // which the data module reported itself).
    bool creationFailed() const { return m_creationFailed; }
    // The creation steps that ran, in order.
    QStringList CreationSteps() const { return m_creationSteps; }
    QString StartUpFileName() const;
    static QString StartUpLine(const QDateTime &time);

    void TimerLoginTimer();
    void MainStatusBarDblClick();
    void actHelpContentsExecute();
    void actRIXWebSiteExecute();
    void actAboutExecute();
    void ActionExitExecute();
    // Restores the window when minimised and brings it to the front (a second start asked).
    void BringToFront();

    QMenuBar *MainMenuBar = nullptr;
    QStatusBar *MainStatusBar = nullptr;
    QTimer *TimerLogin = nullptr;
    QAction *Action2 = nullptr;
    QAction *actInventory = nullptr;
    QAction *actRecipes = nullptr;
    QAction *actPurchaseOrders = nullptr;
    QAction *actVendors = nullptr;
    QAction *actReports = nullptr;
    QAction *actTools = nullptr;
    QMenu *HelpMenu = nullptr;
    QAction *actHelpContents = nullptr;
    QAction *actRIXWebSite = nullptr;
    QAction *actAbout = nullptr;
    QAction *actExit = nullptr;

signals:
    // The window was closed: the program ends.
    void mainWindowClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QAction *addMenuAction(const QString &caption, int tag, const QString &name);
    void FormCreate();
    void runCreationSteps();
    void step(const QString &name);
    void showCardDeviceState();
    void writeStartUpFile();

    MainWindowEnvironment m_environment;
    QStringList m_creationSteps;
    bool m_terminated = false;
    bool m_creationFailed = false;
    // What the creation step under way does, for the error box when it fails.
    QString m_operation;
    // The marker's line (FStartUpFile), the application folder and the option read at start.
    QStringList m_startUpFile;
    QString m_appPath;
    bool m_showShutDownMsg = false;
};
