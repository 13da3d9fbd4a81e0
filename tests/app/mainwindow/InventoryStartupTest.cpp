// The program's start as a whole: one copy per program file, the windows it creates, and a
// run from the login window to the working main window.
#include "app/mainwindow/ui/InventoryStartup.h"

#include "app/data/DataModuleMain.h"
#include "app/dialogs/ui/TformBigMessage.h"
#include "app/help/ui/TformAbout.h"
#include "app/login/ui/TformUserLogin.h"
#include "app/services/ui/StatusBarPanels.h"
#include "platform/os/SingleInstance.h"
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace mainwindowtest;

namespace {

// Starts Inventory a second time, up to its single-instance step, in a process of its own;
// serves this process's events meanwhile so the first copy can answer. Answers its exit code.
int secondStart(const QString &programFile)
{
    QProcess second;
    second.start(QStringLiteral(INVENTORY_INSTANCE_PROBE), { programFile });
    if (!second.waitForStarted())
        return -1;
    QDeadlineTimer deadline(20000);
    while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

class InventoryStartupTest : public MainWindowTest
{
protected:
    InventoryStartupOptions options()
    {
        InventoryStartupOptions startup;
        startup.programFile = scratchPath(QStringLiteral("shop/Inventory"));
        startup.mainWindow = environment();
        startup.showMainWindow = true;
        startup.quitWithMainWindow = false;
        return startup;
    }
};

} // namespace

TEST_P(InventoryStartupTest, ASecondStartEndsAndBringsTheFirstWindowToTheFront)
{
    auto first = std::make_unique<InventoryStartup>(options());
    ASSERT_TRUE(first->Start());
    TformMain *main = first->MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Talvenmark Inventory"));
    ASSERT_NE(first->BigMessage(), nullptr);
    ASSERT_NE(first->About(), nullptr);
    EXPECT_FALSE(first->BigMessage()->isVisible());
    EXPECT_FALSE(first->About()->isVisible());
    main->TimerLogin->stop();

    main->showMinimized();
    QSignalSpy activated(first->Instance(), &os::SingleInstance::activationRequested);
    EXPECT_EQ(secondStart(scratchPath(QStringLiteral("shop/Inventory"))), 1) << "the second copy must end";
    EXPECT_TRUE(activated.count() >= 1 || activated.wait(2000));
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(main->isVisible());

    // A copy in another folder is another program file.
    EXPECT_EQ(secondStart(scratchPath(QStringLiteral("bar/Inventory"))), 0);

    // Once the first copy has ended, a new start runs.
    first.reset();
    EXPECT_EQ(DataModuleMain, nullptr);
    EXPECT_EQ(secondStart(scratchPath(QStringLiteral("shop/Inventory"))), 0);
}

TEST_P(InventoryStartupTest, ALockThatCannotBeMadeIsShownAndEndsWithAFailure)
{
    const InventoryStartupOptions startupOptions = options();
    const QString lock = os::SingleInstance(os::SingleInstance::keyFor(startupOptions.programFile)).lockFilePath();
    ASSERT_TRUE(QDir().mkpath(lock));
    InventoryStartup startup(startupOptions);
    {
        testsupport::MessageRecorder boxes;
        EXPECT_FALSE(startup.Start());
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].first, Messages::Kind::Error);
        EXPECT_TRUE(boxes.boxes()[0].second.contains(QDir::toNativeSeparators(lock)))
            << boxes.boxes()[0].second.toStdString();
    }
    EXPECT_NE(startup.exitCode(), 0);
    EXPECT_EQ(startup.MainWindow(), nullptr);
    QDir().rmdir(lock);

    // Another copy that runs is no failure: the second start ends quietly.
    InventoryStartup first(startupOptions);
    ASSERT_TRUE(first.Start());
    first.MainWindow()->TimerLogin->stop();
    InventoryStartup second(startupOptions);
    EXPECT_TRUE(second.AnotherInstanceRunning());
    EXPECT_EQ(second.exitCode(), 0);
}

// A database error, or a number refused as beyond range, that a window's timer lets through
// reaches the application object, in a process of its own: the error box shows it (a database
// error naming the window), and the program goes on.
TEST(InventoryApplication, AnErrorOfAnEventIsShownAndTheProgramGoesOn)
{
    const struct
    {
        QStringList arguments;
        const char *box;
    } cases[] = {
        { {}, "error: A database error occurred while working in \"Inventory Entry\":\n\nThe connection was lost.\n" },
        { { QStringLiteral("number") }, "error: The amount lies beyond what a money amount can hold.\n" },
    };
    for (const auto &c : cases) {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral(DATABASE_ERROR_PROBE), c.arguments);
        ASSERT_TRUE(probe.waitForFinished(20000));
        const QString output = QString::fromUtf8(probe.readAll());
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(c.box))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("still running"))) << output.toStdString();
    }
}

TEST_P(InventoryStartupTest, NoConnectionEndsTheStartWithoutShowingAWindow)
{
    openDatabase = [] { return false; };
    InventoryStartup startup(options());
    EXPECT_FALSE(startup.Start());
    ASSERT_NE(startup.MainWindow(), nullptr);
    EXPECT_TRUE(startup.MainWindow()->Terminated());
    EXPECT_FALSE(startup.MainWindow()->isVisible());
    EXPECT_EQ(startup.BigMessage(), nullptr);
    EXPECT_FALSE(QFile::exists(markerFile()));
}

TEST_P(InventoryStartupTest, SmokeFromTheLoginWindowToTheMainWindow)
{
    InventoryStartupOptions startupOptions = options();
    // The program's own login road: the modal login window, driven as a user would.
    startupOptions.mainWindow.showLogin = MainWindowEnvironment::standard().showLogin;
    InventoryStartup startup(startupOptions);
    ASSERT_TRUE(startup.Start());
    TformMain *main = startup.MainWindow();

    bool loginSeen = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *form = qobject_cast<TformUserLogin *>(QApplication::activeModalWidget());
        if (!form || loginSeen)
            return;
        loginSeen = true;
        driver.stop();
        testsupport::saveScreen(form, QStringLiteral("InventoryLoginSmoke"));
        form->edPassword->setFocus();
        QTest::keyClicks(form->edPassword, QStringLiteral("958"));
        QTest::mouseClick(form->btnLogin, Qt::LeftButton);
    });
    driver.start();
    // The timer brings the login window; after it the user is shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QLabel *user = StatusBarPanels::panel(main->MainStatusBar, 2);
            return user && !user->text().isEmpty();
        },
        10000));
    EXPECT_TRUE(loginSeen);
    EXPECT_EQ(StatusBarPanels::panel(main->MainStatusBar, 2)->text(), QStringLiteral(" User: Jordan Mills"));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(QFile::exists(markerFile()));
    testsupport::saveScreen(main, QStringLiteral("InventoryMainWindowSmoke"));

    main->close();
    EXPECT_FALSE(QFile::exists(markerFile()));
}

TALVENMARK_ON_BOTH_ENGINES(InventoryStartupTest);
