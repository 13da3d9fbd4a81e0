// The main window on the sample server of each engine: its creation in order, the start-up
// marker, the deferred login and the main window's own commands.
#include "app/common/RixCommon.h"
#include "app/help/VersionInfo.h"
#include "app/help/ui/HelpViewer.h"
#include "app/home/ui/QuickViewPanel.h"
#include "app/home/ui/TformCenterHome.h"
#include "app/login/CardReaderAccess.h"
#include "app/services/ui/CenterActionManager.h"
#include "app/services/ui/RunningProgramServices.h"
#include "app/services/ui/StatusBarPanels.h"
#include "app/services/ui/TChildForm.h"
#include "app/services/ui/TCustomCenter.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "platform/db/DbError.h"
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/support/ActionCaptions.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace mainwindowtest;

namespace {

// The notice expected only when an earlier marker survived and the option reads "T".
const QString ImproperShutDown
    = QStringLiteral("Talvenmark Inventory was improperly shut down. \r\nPress OK to continue.");

// The captions of the bar's top-level actions, in menu order, spacer included.
QStringList menuCaptions(const QMenuBar *bar)
{
    return testsupport::actionCaptions(bar->actions());
}

QString panelText(const TformMain &window, int index)
{
    // "<no panel>" lets a comparison fail with a readable value instead of dereferencing null.
    const QLabel *panel = StatusBarPanels::panel(window.MainStatusBar, index);
    return panel ? panel->text() : QStringLiteral("<no panel>");
}

// A center as the builders make them: one embedded window, its menu action at Tag.
class NamedCenter : public TCustomCenter
{
public:
    explicit NamedCenter(const QString &title)
        : TCustomCenter(title)
    {
    }
    int shown = 0;

protected:
    // Counts its calls, so a test can tell which centers had their page made during creation.
    TChildForm *CreateMainChild() override
    {
        ++shown;
        // Parented to the center's frame and titled with the center title plus " page"; the
        // window's caption shows it for the center that is shown.
        auto *child = new TChildForm(nullptr, ParentFrame());
        child->setWindowTitle(CenterTitle() + QStringLiteral(" page"));
        return child;
    }
};

// A builder that makes a center of that title and keeps it in the list.
CenterBuilder namedCenterBuilder(const QString &title, QList<NamedCenter *> &centers)
{
    // The list is captured by reference and must outlive the window's creation; each call makes
    // one center, appends it and builds it into the panel.
    return [title, &centers](QWidget *panel, CenterActionManager &manager) {
        auto *center = new NamedCenter(title);
        centers << center;
        TCustomCenter::BuildCenter(center, panel, manager);
    };
}

// Stands for a workstation's card devices.
class ScriptedCards : public CardReaderAccess
{
public:
    bool use = true;
    bool initialized = true;
    QString device = QStringLiteral("EMV");
    QString message = QStringLiteral("The card server did not answer.");
    // Counts calls to InitializeCardDevices; ReadEmployeeCard always fails, so no card login
    // happens.
    int starts = 0;
    bool UseEmployeeCardReader() override { return use; }
    bool CardDevicesInitialized() override { return initialized; }
    void InitializeCardDevices() override { ++starts; }
    QString CreditCardDevice() override { return device; }
    bool ReadEmployeeCard(QString *) override { return false; }
    QString CardServicesMessage() override { return message; }
};

} // namespace

TEST_P(MainWindowTest, CreationRunsItsStepsInOrderAndLeavesTheLoginForLater)
{
    // English (United States) makes the date labels read "Monday" and "March 2, 2026"; the default
    // is set back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QStringList seenBeforeConnect;
    auto env = environment();
    const auto connect = env.openDatabase;
    // Wraps the real connection to record what the services show before it is made.
    env.openDatabase = [&] {
        // The services are bound before the connection is made.
        TdcApplicationServices &services = ApplicationServices();
        seenBeforeConnect << services.UserRegistryPath();
        services.SetStatusBarText(QStringLiteral("Connecting"));
        services.SetCenterCaption(QStringLiteral("Before"));
        return connect();
    };
    QList<bool> dataConnected;
    // After each step, records whether the data connection is valid; the first true must land at
    // the "databases" step, index 5, so entries 0 to 4 read false.
    env.stepDone = [&](const QString &) { dataConnected << ApplicationServices().DataConnection().isValid(); };
    window = std::make_unique<TformMain>(env);
    TformMain &main = *window;

    EXPECT_EQ(main.CreationSteps(),
        QStringList(
            { "frame", "caption", "dates", "services", "connect", "databases", "buttonTextColor", "areaCode", "centers",
                "help", "home", "cardDevices", "shutDownOption", "improperShutDown", "startUpFile", "loginTimer" }));
    EXPECT_EQ(dataConnected.indexOf(true), main.CreationSteps().indexOf("databases"));
    EXPECT_FALSE(main.Terminated());
    // The registry path was already set when the connection began.
    EXPECT_EQ(seenBeforeConnect, QStringList { "\\Software\\Talvenmark\\Inventory" });
    // Text set before connecting is still shown after creation.
    EXPECT_EQ(panelText(main, 0), QStringLiteral("Connecting"));
    EXPECT_EQ(main.mainCaptionLabel()->text(), QStringLiteral("Before"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Inventory"));
    EXPECT_EQ(main.dateLabel1()->text(), QStringLiteral("Monday"));
    EXPECT_EQ(main.dateLabel2()->text(), QStringLiteral("March 2, 2026"));
    EXPECT_EQ(main.buttonTextColor(), QColor(Qt::white));
    EXPECT_EQ(helpContext(&main), 1624);
    EXPECT_TRUE(main.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(ApplicationServices().SystemDataConnection().isValid(), true);
    EXPECT_EQ(ApplicationServices().ServerDateTime().isValid(), true);

    // The menu: the spacer, the seven center places, Help and Exit.
    EXPECT_EQ(menuCaptions(main.MainMenuBar),
        QStringList({ " ", "&Home", "&Inventory", "&Recipes", "&Purchase Orders", "&Vendors", "Rep&orts", "&Tools",
            "H&elp", "E&xit" }));
    const QList<QAction *> items = main.MainMenuBar->actions();
    // The spacer is disabled; the seven center places carry Tags 1 to 7, and Exit carries 8.
    EXPECT_FALSE(items[0]->isEnabled());
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(items[i]->property("Tag").toInt(), i);
    EXPECT_EQ(main.actExit->property("Tag").toInt(), 8);
    EXPECT_EQ(testsupport::actionCaptions(main.HelpMenu->actions()),
        QStringList({ "Table of &Contents", "&Talvenmark on the Web", "&About..." }));
    EXPECT_EQ(main.actHelpContents->statusTip(), QStringLiteral("Help Contents"));

    // The status bar's three panels; the user panel waits for the login.
    ASSERT_NE(StatusBarPanels::panel(main.MainStatusBar, 2), nullptr);
    // Panels 0 to 2 have widths 500, 200 and 150; there is no panel 3, and the user panel is empty
    // until a login.
    EXPECT_EQ(StatusBarPanels::panel(main.MainStatusBar, 0)->minimumWidth(), 500);
    EXPECT_EQ(StatusBarPanels::panel(main.MainStatusBar, 1)->minimumWidth(), 200);
    EXPECT_EQ(StatusBarPanels::panel(main.MainStatusBar, 2)->minimumWidth(), 150);
    EXPECT_EQ(StatusBarPanels::panel(main.MainStatusBar, 3), nullptr);
    EXPECT_EQ(panelText(main, 2), QString());

    // The login waits on a single-shot timer of 500 ms rather than running inside the creation.
    EXPECT_TRUE(main.TimerLogin->isActive());
    EXPECT_TRUE(main.TimerLogin->isSingleShot());
    EXPECT_EQ(main.TimerLogin->interval(), 500);
    EXPECT_EQ(login.shown, 0);
    // Half a second later the login window comes.
    login.cancel = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return login.shown == 1; }, 3000));
    QLocale::setDefault(QLocale::system());
}

TEST_P(MainWindowTest, NoConnectionStopsTheCreationAndLeavesAnEarlierMarker)
{
    // An earlier start's marker; without a connection it must be left as it is.
    writeMarker(QStringLiteral("7:00  00:000 - Inventory Startup <<\n"));
    setOption(QStringLiteral("Show Improper Shutdown Message"), QStringLiteral("T"));
    openDatabase = [] { return false; };
    TformMain &main = createMainWindow();
    EXPECT_TRUE(main.Terminated());
    // Creation stops after "services" and ends with "terminated", so the options and the marker
    // are never reached.
    EXPECT_EQ(main.CreationSteps(), QStringList({ "frame", "caption", "dates", "services", "terminated" }));
    EXPECT_FALSE(main.TimerLogin->isActive());
    EXPECT_EQ(readMarker(), QStringLiteral("7:00  00:000 - Inventory Startup <<\n"));
}

// A database that fails after the connection: the error box names the step, and the program
// ends without a marker, as a start without a connection does.
TEST_P(MainWindowTest, ADatabaseErrorInTheCreationIsShownAndEndsTheStart)
{
    writeMarker(QStringLiteral("7:00  00:000 - Inventory Startup <<\n"));
    MainWindowEnvironment env = environment();
    const auto connect = env.openDatabase;
    // Connects, then drops "ProgramOptions", so the next step that reads the options fails.
    env.openDatabase = [this, connect] {
        const bool connected = connect();
        sampleData().exec(R"(DROP TABLE "ProgramOptions")");
        return connected;
    };
    testsupport::MessageRecorder boxes;
    window = std::make_unique<TformMain>(env);
    // Stopped before the checks, so only boxes from the creation are counted.
    boxes.stop();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].first, Messages::Kind::Error);
    EXPECT_TRUE(boxes.boxes()[0].second.startsWith(
        "A database error occurred while starting the program (reading the program options):\n\n"))
        << boxes.boxes()[0].second.toStdString();
    EXPECT_TRUE(window->Terminated());
    EXPECT_TRUE(window->creationFailed());
    EXPECT_EQ(window->CreationSteps().constLast(), QStringLiteral("terminated"));
    EXPECT_FALSE(window->TimerLogin->isActive());
    // As with no connection, the marker from the earlier start stays untouched.
    EXPECT_EQ(readMarker(), QStringLiteral("7:00  00:000 - Inventory Startup <<\n"));
}

TEST_P(MainWindowTest, SmokeBuildersFillTheMenuInTheirOrderAndHomeIsShown)
{
    QList<NamedCenter *> centers;
    // Three builders fill the first three places in order; their titles replace "&Home",
    // "&Inventory" and "&Recipes", and the other places keep their placeholders.
    for (const QString &title : { QStringLiteral("Home"), QStringLiteral("Inventory"), QStringLiteral("Recipes") })
        builders << namedCenterBuilder(title, centers);
    TformMain &main = createMainWindow();
    ASSERT_EQ(centers.size(), 3);
    EXPECT_EQ(menuCaptions(main.MainMenuBar),
        QStringList({ " ", "Home", "Inventory", "Recipes", "&Purchase Orders", "&Vendors", "Rep&orts", "&Tools",
            "H&elp", "E&xit" }));
    // Only the first center has its page made; the rest wait until they are chosen.
    EXPECT_EQ(centers[0]->shown, 1);
    EXPECT_EQ(centers[1]->shown, 0);
    EXPECT_EQ(main.mainCaptionLabel()->text(), QStringLiteral("Home page"));
    // The center's window fills the client panel below the caption band, which stays in sight.
    main.showMaximized();
    QApplication::processEvents();
    TChildForm *home = centers[0]->ChildForms().value(0);
    ASSERT_NE(home, nullptr);
    const QRect panel = main.ChildFrame()->rect();
    // The caption band is 65 pixels high: the page starts at y 65 and takes the panel's height
    // less 65.
    EXPECT_EQ(home->geometry(), QRect(0, 65, panel.width(), panel.height() - 65));
    EXPECT_TRUE(main.mainCaptionLabel()->isVisible());
    // A point at (20, 30) lies inside that band, so the widget found there is the caption label's
    // parent.
    EXPECT_EQ(main.ChildFrame()->childAt(20, 30), main.mainCaptionLabel()->parentWidget());
    testsupport::saveScreen(&main, QStringLiteral("MainWindowWithCenters"));
}

// The Home page's quick views are read before anybody logs in; one that cannot be read says
// so in its panel, and the program starts all the same.
TEST_P(MainWindowTest, TheHomePageOpensBeforeTheLoginEvenWhenAQuickViewCannotBeRead)
{
    // Without "Sales", the current-sales quick view cannot be read.
    sampleData().exec(R"(DROP TABLE IF EXISTS "Sales")");
    // The real Home center, registered with this program's running services.
    builders << [](QWidget *panel, CenterActionManager &manager) {
        RegisterHomeCenter(panel, manager, ProgramContext { runningProgramServices() });
    };
    TformMain &main = createMainWindow();
    EXPECT_FALSE(main.Terminated());
    EXPECT_EQ(main.CreationSteps().constLast(), QStringLiteral("loginTimer"));
    EXPECT_EQ(main.mainCaptionLabel()->text(), QStringLiteral("Home"));
    EXPECT_EQ(main.MainMenuBar->actions().at(1)->text(), QStringLiteral("Home"));
    auto *center = main.ChildFrame()->findChild<TformCenterHome *>();
    ASSERT_NE(center, nullptr);
    ASSERT_NE(center->HomePage(), nullptr);
    EXPECT_TRUE(center->HomePage()
                    ->panel(QuickView::CurrentSales)
                    ->contentText()
                    .contains(QStringLiteral("could not be read")));
    // The Home page was built during creation, before the login timer fired.
    EXPECT_EQ(login.shown, 0);
}

TEST_P(MainWindowTest, AMissingCenterKeepsItsPlaceholderAndTheOthersTheirPlaces)
{
    QList<NamedCenter *> centers;
    // An empty builder for the first place leaves "&Home" as it is, while the second place takes
    // the "Inventory" center.
    builders << CenterBuilder() << namedCenterBuilder(QStringLiteral("Inventory"), centers);
    TformMain &main = createMainWindow();
    ASSERT_EQ(centers.size(), 1);
    EXPECT_EQ(menuCaptions(main.MainMenuBar),
        QStringList({ " ", "&Home", "Inventory", "&Recipes", "&Purchase Orders", "&Vendors", "Rep&orts", "&Tools",
            "H&elp", "E&xit" }));
}

TEST_P(MainWindowTest, WithoutCentersTheMenuKeepsItsPlaceholders)
{
    TformMain &main = createMainWindow();
    EXPECT_EQ(menuCaptions(main.MainMenuBar),
        QStringList({ " ", "&Home", "&Inventory", "&Recipes", "&Purchase Orders", "&Vendors", "Rep&orts", "&Tools",
            "H&elp", "E&xit" }));
    // No builder, so no centers are registered with the services.
    EXPECT_TRUE(ApplicationServices().AppCenters().isEmpty());
}

TEST_P(MainWindowTest, StartUpMarkerAndTheImproperShutdownNotice)
{
    const struct
    {
        bool markerBefore;
        const char *option; // nullptr: no row
        bool notice;
    } cases[] = {
        { true, "T", true },
        { true, "F", false },
        { true, nullptr, false },
        { false, "T", false },
        { false, nullptr, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            testing::Message() << "marker " << c.markerBefore << ", option " << (c.option ? c.option : "none"));
        // The earlier case's window is freed before this case builds its own.
        window.reset();
        QFile::remove(markerFile());
        if (c.markerBefore)
            writeMarker(QStringLiteral("23:59  59:999 - Inventory Startup <<\n"));
        // Removes the option row, so the nullptr cases have no row at all.
        sampleData().exec(R"(DELETE FROM "ProgramOptions" WHERE "Property" = ?)", { "Show Improper Shutdown Message" });
        if (c.option)
            setOption(QStringLiteral("Show Improper Shutdown Message"), QString::fromLatin1(c.option));
        // Expects exactly the notice when the case calls for one; otherwise no box is expected.
        testsupport::MessageScript script;
        if (c.notice)
            script.expectInformation(ImproperShutDown);
        createMainWindow();
        // Written anew, with the start's time: hours without a leading zero, two blanks.
        EXPECT_EQ(readMarker(), QStringLiteral("9:05  07:042 - Inventory Startup <<\n"));
    }
}

TEST_P(MainWindowTest, StartUpLineFormat)
{
    // Hours carry no leading zero, seconds two digits and milliseconds three: 0:00:00.005 becomes
    // "0:00  00:005".
    EXPECT_EQ(TformMain::StartUpLine(QDateTime(QDate(2026, 1, 5), QTime(0, 0, 0, 5))),
        QStringLiteral("0:00  00:005 - Inventory Startup <<"));
    EXPECT_EQ(TformMain::StartUpLine(QDateTime(QDate(2026, 1, 5), QTime(17, 42, 9, 310))),
        QStringLiteral("17:42  09:310 - Inventory Startup <<"));
}

TEST_P(MainWindowTest, DefaultAreaCodeKeepsItsFirstThreeCharacters)
{
    const struct
    {
        const char *option;
        const char *kept;
    } cases[] = { { "61234", "612" }, { "503", "503" }, { "08", "08" }, { "", "" }, { nullptr, "" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option ? c.option : "no row");
        window.reset();
        // A stale "999" would show if creation did not overwrite the area code.
        SetDefaultAreaCode(QStringLiteral("999"));
        sampleData().exec(R"(DELETE FROM "ProgramOptions" WHERE "Property" = ?)", { "Default Area Code" });
        if (c.option)
            setOption(QStringLiteral("Default Area Code"), QString::fromLatin1(c.option));
        createMainWindow();
        EXPECT_EQ(DefaultAreaCode, QString::fromLatin1(c.kept));
    }
}

TEST_P(MainWindowTest, FirstRunSetsItsOptionsBeforeTheLoginEvenWhenItIsCancelled)
{
    QStringList atLogin;
    login.cancel = true;
    // Reads the options at the moment the login window is up, before it is cancelled.
    login.whenShown = [&] {
        for (const char *name : { "Change Inventory Price", "Received Default", "Not First Time Running" })
            atLogin << option(QString::fromLatin1(name));
    };
    TformMain &main = createMainWindow();
    main.show();
    ASSERT_TRUE(QFile::exists(markerFile()));
    // Runs the timer's slot at once instead of waiting for it.
    main.TimerLoginTimer();
    EXPECT_EQ(login.shown, 1);
    // All three first-run options read "T" before the user has logged in.
    EXPECT_EQ(atLogin, QStringList({ "T", "T", "T" }));
    // The cancelled login ends the program, and that is a proper end.
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(QFile::exists(markerFile()));
    EXPECT_EQ(panelText(main, 2), QString());
    EXPECT_EQ(importsShown, 0);
}

TEST_P(MainWindowTest, LaterRunsLeaveTheFirstRunOptionsAlone)
{
    // With "Not First Time Running" set, the first run's options are not written, so "F" stays and
    // "Received Default" keeps no row.
    setOption(QStringLiteral("Not First Time Running"), QStringLiteral("T"));
    setOption(QStringLiteral("Change Inventory Price"), QStringLiteral("F"));
    TformMain &main = createMainWindow();
    main.TimerLoginTimer();
    EXPECT_EQ(option(QStringLiteral("Change Inventory Price")), QStringLiteral("F"));
    EXPECT_EQ(option(QStringLiteral("Received Default")), QString());
}

TEST_P(MainWindowTest, LoginShowsTheUserAndTheAutoImportFollowsOnlyASuccessfulLogin)
{
    const struct
    {
        const char *name;
        bool autoImport;
        bool cancel;
        bool denied;
        bool running;
        int imports;
    } cases[] = {
        { "login", false, false, false, true, 0 },
        { "login with auto-import", true, false, false, true, 1 },
        { "cancelled with auto-import", true, true, false, false, 0 },
        { "refused with auto-import", true, false, true, false, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        importsShown = 0;
        // The auto-import option is written anew in each case.
        setOption(QStringLiteral("Inventory Sales Auto-Import"), c.autoImport ? "T" : "F");
        login = LoginScript();
        login.cancel = c.cancel;
        if (c.denied) {
            // The row is removed again at the end of this case, so later cases are not refused.
            denyOperation(3, 12);
            login.pin = QStringLiteral("2580"); // kitchen staff
        }
        testsupport::MessageScript script;
        // A refused login must show exactly this warning.
        if (c.denied)
            script.expectWarning(QStringLiteral("Access denied."));
        TformMain &main = createMainWindow();
        main.show();
        main.TimerLoginTimer();
        // Visibility, the marker and the user panel follow whether the program is still running;
        // the import runs only after a successful login.
        EXPECT_EQ(main.isVisible(), c.running);
        EXPECT_EQ(QFile::exists(markerFile()), c.running);
        EXPECT_EQ(importsShown, c.imports);
        EXPECT_EQ(panelText(main, 2), c.running ? QStringLiteral(" User: Jordan Mills") : QString());
        EXPECT_FALSE(main.TimerLogin->isActive());
        // Removes the refusal added above.
        if (c.denied)
            sampleData().exec(R"(DELETE FROM "Permissions" WHERE "Group Number" = 3 AND "Operation" = 12)");
        if (c.running) {
            EXPECT_EQ(DataModuleMain->UserID(), QStringLiteral("JM"));
        }
    }
}

// Until the user is in, a database error ends the program as a refused login does: the error
// box names what failed, the window closes and takes the start-up marker with it.
TEST_P(MainWindowTest, ADatabaseErrorBeforeTheUserIsInIsShownAndEndsTheProgram)
{
    // A table out of the way for one case.
    auto away = [this](const char *table, bool gone) {
        // Renames the table to its name plus "Away", or back again when gone is false.
        const QString name = QString::fromLatin1(table);
        sampleData().exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                              .arg(db::quoteIdent(gone ? name : name + QStringLiteral("Away")),
                                  db::quoteIdent(gone ? name + QStringLiteral("Away") : name)));
    };
    const struct
    {
        const char *operation;
        const char *missingTable;
        bool loginFails;
    } cases[] = {
        { "setting the options of the first run", "ProgramOptions", false },
        { "logging in", nullptr, true },
        { "checking the user's access to the program", "Permissions", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        login = LoginScript();
        // A database error thrown while the login window is up stands for a failure while logging
        // in.
        if (c.loginFails)
            login.whenShown = [] { throw db::DbError(QStringLiteral("The connection was lost.")); };
        TformMain &main = createMainWindow();
        main.show();
        ASSERT_TRUE(QFile::exists(markerFile()));
        // The table goes after creation, so the window is created normally and the failure comes
        // with the login timer.
        if (c.missingTable)
            away(c.missingTable, true);
        testsupport::MessageRecorder boxes;
        main.TimerLoginTimer();
        boxes.stop();
        // Restored before any ASSERT, so an early return cannot leave the table missing for later
        // cases.
        if (c.missingTable)
            away(c.missingTable, false);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].first, Messages::Kind::Error);
        EXPECT_TRUE(boxes.boxes()[0].second.startsWith(
            QStringLiteral("A database error occurred while %1:\n\n").arg(QString::fromLatin1(c.operation))))
            << boxes.boxes()[0].second.toStdString();
        EXPECT_FALSE(main.isVisible());
        EXPECT_FALSE(QFile::exists(markerFile()));
        EXPECT_EQ(panelText(main, 2), QString());
    }
}

TEST_P(MainWindowTest, StatusBarDoubleClickNamesTheServer)
{
    TformMain &main = createMainWindow();
    main.show();
    // Double-clicking the server panel writes both server names into panel 0; with a local server
    // both are the loopback address.
    QTest::mouseDClick(StatusBarPanels::panel(main.MainStatusBar, 1), Qt::LeftButton);
    EXPECT_EQ(panelText(main, 0), QStringLiteral("INV Server Name: 127.0.0.1   RIX Server Name: 127.0.0.1"));
}

TEST_P(MainWindowTest, HelpWebAndExitCommands)
{
    TformMain &main = createMainWindow();
    main.show();

    main.actHelpContents->trigger();
    ASSERT_NE(HelpViewer::instance().window(), nullptr);
    EXPECT_EQ(HelpViewer::instance().window()->currentPage(), HelpViewer::pageForContext(1624));
    // Shuts the help viewer down so it does not outlast the test.
    HelpViewer::instance().SoftShutDown();

    main.actRIXWebSite->trigger();
    EXPECT_EQ(opened, QList<QUrl> { QUrl(makerWebAddress()) });
    // From here launching fails, and the window must warn about the browser.
    openSucceeds = false;
    {
        testsupport::MessageScript script;
        script.expectWarning(QStringLiteral("Cannot launch default browser."));
        main.actRIXWebSite->trigger();
    }

    bool aboutShown = false;
    // Runs inside the About dialog's modal loop: it checks the title and closes the dialog so
    // trigger() returns.
    QTimer::singleShot(0, [&] {
        if (QWidget *about = QApplication::activeModalWidget()) {
            aboutShown = about->windowTitle().startsWith(QStringLiteral("About"));
            about->close();
        }
    });
    main.actAbout->trigger();
    EXPECT_TRUE(aboutShown);

    ASSERT_TRUE(QFile::exists(markerFile()));
    // Exit closes the window and removes the marker, as a proper end.
    main.actExit->trigger();
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(QFile::exists(markerFile()));
}

TEST_P(MainWindowTest, CardDevicesAreStartedAndTheirStateReported)
{
    const struct
    {
        bool use;
        bool initialized;
        const char *device;
        Messages::Kind kind;
        const char *message; // nullptr: no box
        // Most cases keep this status text; the last two set their own.
        const char *status = "The card server did not answer.";
    } cases[] = {
        { true, false, "EMV", Messages::Kind::Warning,
            "Credit card device is unavailable \r\rThe card server did not answer." },
        { true, true, "None", Messages::Kind::Information, "Credit card device is set to \"None\"" },
        { true, true, "none", Messages::Kind::Information, nullptr },
        { true, true, "EMV", Messages::Kind::Information, nullptr },
        { false, false, "None", Messages::Kind::Information, nullptr },
        { true, true, "EMV", Messages::Kind::Warning, "Credit card device is unavailable \r\rError: Port busy (004101)",
            "Error: Port busy (004101)" },
        { true, true, "EMV", Messages::Kind::Information, nullptr, "PDCX is initialized and No EMVX device in use" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.device);
        window.reset();
        auto scripted = std::make_shared<ScriptedCards>();
        scripted->use = c.use;
        scripted->initialized = c.initialized;
        scripted->device = QString::fromLatin1(c.device);
        scripted->message = QString::fromLatin1(c.status);
        // Each case gets new scripted devices, which the next window picks up through
        // environment().
        cards = scripted;
        {
            // Ends before the checks, so any box from the creation must match the case's expected
            // kind and text.
            testsupport::MessageScript script;
            if (c.message)
                script.expect(c.kind, QString::fromLatin1(c.message));
            createMainWindow();
        }
        // The devices are started once only when the card reader is in use.
        EXPECT_EQ(scripted->starts, c.use ? 1 : 0);
        EXPECT_TRUE(window->isEnabled());
    }
}

TALVENMARK_ON_BOTH_ENGINES(MainWindowTest);
