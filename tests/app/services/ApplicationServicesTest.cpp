/*
 * Tests the process-wide application services object. It checks that the object can only be
 * reached through its accessor function, and that center builders fill menu slots and register
 * centers. It also covers how GoToCenter picks a center by title and hands over a find, how
 * embedded child windows fill the panel, and that caption and status calls do nothing until their
 * widgets are bound. SetUp builds a window with a panel, a caption label and a ten-action menu
 * bar, then binds the label and a navigation callback to the services. TearDown frees the services
 * so each test starts from a new instance. FakeCenter records child creations, handed finds and
 * commands, so tests can see what reached a center.
 */
#include "app/services/ui/CenterActionManager.h"
#include "app/services/ui/StatusBarPanels.h"
#include "app/services/ui/TChildForm.h"
#include "app/services/ui/TCustomCenter.h"
#include "app/services/ui/TdcApplicationServices.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace {

// A center as the real ones are: one embedded list window, a few navigation actions, and
// a record of what reached it.
class FakeCenter : public TCustomCenter
{
public:
    // Creates actionCount actions owned by the center and titled "<title> action <i>". For
    // example, "Inventory" with 2 gives "Inventory action 0" and "Inventory action 1", and the
    // GoToCenter test reads the first back from the navigation list.
    FakeCenter(const QString &title, const QString &childCaption, int actionCount = 1)
        : TCustomCenter(title)
        , m_childCaption(childCaption)
    {
        for (int i = 0; i < actionCount; ++i)
            m_actions.append(new QAction(QStringLiteral("%1 action %2").arg(title).arg(i), this));
    }

    // Counters read by the tests: created counts CreateMainChild calls, finds holds "value|field"
    // strings in arrival order, and commands holds command numbers in the order they were run.
    int created = 0;
    QStringList finds;
    QList<int> commands;

protected:
    // Counting the calls here lets tests prove that showing a center again reuses its window
    // instead of creating another. The child is placed in the center's frame, and its title is the
    // caption the tests expect, such as "Home Center".
    TChildForm *CreateMainChild() override
    {
        ++created;
        auto *child = new TChildForm(nullptr, ParentFrame());
        child->setWindowTitle(m_childCaption);
        return child;
    }
    void HandPendingFind(const QString &value, const QString &field) override
    {
        // Joining with '|' keeps an empty field visible: value "SALT" with no field becomes
        // "SALT|".
        finds << value + QLatin1Char('|') + field;
    }
    // This list is what the navigation callback receives when the center is shown. Home is built
    // with zero actions, so showing it passes an empty list.
    QList<QAction *> CenterActions() const override { return m_actions; }
    // Records the command at once, so any delay seen in the deferred-command test comes from
    // PostCenterCommand itself.
    void CenterCommand(int command) override { commands << command; }

private:
    QString m_childCaption;
    QList<QAction *> m_actions;
};

class ApplicationServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(900, 600);
        panel = new QWidget(&window);
        // The panel sits at offset (100,40) in the window with size 800x560. Child windows are
        // expected to match the panel's own rect (0,0,800,560), not this window-relative geometry.
        panel->setGeometry(100, 40, 800, 560);
        caption = new QLabel(&window);
        menuBar = new QMenuBar(&window);
        // The disabled spacer takes index 0, the seven placeholders take 1 to 7, and Help and Exit
        // take 8 and 9. Starting builders at Tag 1 therefore replaces exactly the placeholders.
        auto *spacer = menuBar->addAction(QStringLiteral(" "));
        spacer->setEnabled(false);
        for (const char *placeholder :
            { "&Home", "&Inventory", "&Recipes", "&Purchase Orders", "&Vendors", "Rep&orts", "&Tools" })
            menuBar->addAction(QString::fromLatin1(placeholder));
        menuBar->addMenu(QStringLiteral("H&elp"));
        menuBar->addAction(QStringLiteral("E&xit"));
        services().SetCenterLabel(caption);
        // Counting calls as well as keeping the last list lets tests tell "called with an empty
        // list" from "not called at all".
        services().SetActionListProc([this](const QList<QAction *> &actions) {
            ++navigationCalls;
            navigation = actions;
        });
    }
    // Freeing the singleton means the next ApplicationServices() call builds a new instance with
    // no centers, label or callback left from this test.
    void TearDown() override { TdcApplicationServices::FreeApplicationServices(); }

    static TdcApplicationServices &services() { return ApplicationServices(); }

    // Builds the seven centers in the main window's order.
    QList<FakeCenter *> buildCenters(CenterActionManager &manager)
    {
        QList<FakeCenter *> centers;
        const QStringList titles { QStringLiteral("Home"), QStringLiteral("Inventory"), QStringLiteral("Recipes"),
            QStringLiteral("Purchase Orders"), QStringLiteral("Vendors"), QStringLiteral("Reports"),
            QStringLiteral("Tools") };
        for (const QString &title : titles) {
            auto *center
                = new FakeCenter(title, title + QStringLiteral(" Center"), title == QLatin1String("Home") ? 0 : 2);
            const bool isHome = title == QLatin1String("Home");
            // Reports alone passes false as the fourth argument. The tests show it still gets a
            // menu entry but is left out of the registry, which is why AppCenters counts 6 of the
            // 7. Home alone passes 1 as the last argument.
            TCustomCenter::BuildCenter(center, panel, manager, title != QLatin1String("Reports"), isHome ? 1 : -1);
            centers << center;
        }
        return centers;
    }

    QWidget window;
    QWidget *panel = nullptr;
    QLabel *caption = nullptr;
    QMenuBar *menuBar = nullptr;
    int navigationCalls = 0;
    QList<QAction *> navigation;
};

TEST_F(ApplicationServicesTest, OnlyTheFunctionCreatesTheOneInstance)
{
    // Frees any instance first, so the first direct construction meets no existing object and
    // throws the "call the function" error rather than the "already initialized" one.
    TdcApplicationServices::FreeApplicationServices();
    try {
        TdcApplicationServices direct;
        FAIL() << "created directly";
    } catch (const EApplicationServices &e) {
        EXPECT_STREQ(e.what(), "Call the ApplicationServices function to reference this class.");
    }
    TdcApplicationServices &first = ApplicationServices();
    EXPECT_EQ(&first, &ApplicationServices());
    try {
        TdcApplicationServices second;
        FAIL() << "created a second one";
    } catch (const EApplicationServices &e) {
        EXPECT_STREQ(e.what(), "TdcApplicationServices class already initialized.");
    }
    EXPECT_EQ(&first, &ApplicationServices());
}

TEST_F(ApplicationServicesTest, BuildersFillMenuItemsOneToSevenInOrder)
{
    CenterActionManager manager(menuBar);
    // Each builder takes the menu item at Tag and then increments it, so seven builders starting
    // at 1 leave Tag at 1 + 7 = 8.
    manager.Tag = 1;
    buildCenters(manager);
    EXPECT_EQ(manager.Tag, 8);
    const QList<QAction *> items = menuBar->actions();
    ASSERT_EQ(items.size(), 10);
    const QStringList expected { QStringLiteral(" "), QStringLiteral("Home"), QStringLiteral("Inventory"),
        QStringLiteral("Recipes"), QStringLiteral("Purchase Orders"), QStringLiteral("Vendors"),
        QStringLiteral("Reports"), QStringLiteral("Tools"), QStringLiteral("H&elp"), QStringLiteral("E&xit") };
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->text(), expected[i]) << i;
    EXPECT_EQ(services().AppCenters().size(), 6); // Reports is not registered
}

TEST_F(ApplicationServicesTest, GoToCenterIgnoresCaseAndNeverReachesReports)
{
    CenterActionManager manager(menuBar);
    manager.Tag = 1;
    const QList<FakeCenter *> centers = buildCenters(manager);
    FakeCenter *home = centers[0];
    FakeCenter *inventory = centers[1];
    FakeCenter *reports = centers[5];

    // The lowercase "home" still reaches the "Home" center, so titles are matched ignoring case.
    // Home's empty action list still triggers one navigation call.
    services().GoToCenter(QStringLiteral("home"), {}, {});
    EXPECT_EQ(home->created, 1);
    EXPECT_EQ(caption->text(), QStringLiteral("Home Center"));
    EXPECT_EQ(services().CenterCaption(), QStringLiteral("Home Center"));
    EXPECT_TRUE(navigation.isEmpty()); // Home empties the navigation panel
    EXPECT_EQ(navigationCalls, 1);

    // Neither the unregistered Reports nor an unknown title creates a window, changes the caption
    // or calls navigation, so navigationCalls stays at 1.
    services().GoToCenter(QStringLiteral("Reports"), QStringLiteral("x"), {});
    services().GoToCenter(QStringLiteral("Nowhere"), QStringLiteral("x"), {});
    EXPECT_EQ(reports->created, 0);
    EXPECT_EQ(caption->text(), QStringLiteral("Home Center"));
    EXPECT_EQ(navigationCalls, 1);

    // The Reports menu entry still shows its center.
    reports->MenuAction()->trigger();
    // Triggering the menu action reaches the center directly, without the registry lookup that
    // refused Reports above.
    EXPECT_EQ(reports->created, 1);
    EXPECT_EQ(caption->text(), QStringLiteral("Reports Center"));

    // The value and field of the find reach HandPendingFind once the center's window exists. The
    // navigation list then holds Inventory's two actions.
    services().GoToCenter(QStringLiteral("INVENTORY"), QStringLiteral("FLOUR"), QStringLiteral("Description"));
    EXPECT_EQ(inventory->created, 1);
    EXPECT_EQ(inventory->finds, QStringList { QStringLiteral("FLOUR|Description") });
    EXPECT_EQ(navigation.size(), 2);
    EXPECT_EQ(navigation[0]->text(), QStringLiteral("Inventory action 0"));
    // Shown again: no new window, and the find was handed over once only.
    inventory->MenuAction()->trigger();
    // Showing through the menu neither creates a second window nor hands the earlier find over
    // again; only a GoToCenter call with a value does.
    EXPECT_EQ(inventory->created, 1);
    EXPECT_EQ(inventory->finds.size(), 1);
    services().GoToCenter(QStringLiteral("Inventory"), QStringLiteral("SALT"), {});
    EXPECT_EQ(inventory->finds.last(), QStringLiteral("SALT|"));
}

TEST_F(ApplicationServicesTest, OfTwoEqualTitlesOnlyTheFirstIsReached)
{
    CenterActionManager manager(menuBar);
    // Starting at Tag 2, the two builders overwrite menu items 2 and 3.
    manager.Tag = 2;
    auto *first = new FakeCenter(QStringLiteral("Vendors"), QStringLiteral("First"));
    auto *second = new FakeCenter(QStringLiteral("vendors"), QStringLiteral("Second"));
    TCustomCenter::BuildCenter(first, panel, manager);
    TCustomCenter::BuildCenter(second, panel, manager);
    // Both spellings resolve to the first registered match, so the second center's window is never
    // created.
    services().GoToCenter(QStringLiteral("VENDORS"), {}, {});
    services().GoToCenter(QStringLiteral("vendors"), {}, {});
    EXPECT_EQ(first->created, 1);
    EXPECT_EQ(second->created, 0);
    // Setting visibility by title also affects only the first match.
    services().CenterVisible(QStringLiteral("vendors"), false);
    EXPECT_FALSE(first->CenterVisible());
    EXPECT_TRUE(second->CenterVisible());
    // A center that goes away leaves the registry; the other one is reached then.
    delete first;
    services().GoToCenter(QStringLiteral("Vendors"), {}, {});
    EXPECT_EQ(second->created, 1);
}

TEST_F(ApplicationServicesTest, EmbeddedWindowsFillThePanelAndTheShownOneIsInFront)
{
    CenterActionManager manager(menuBar);
    manager.Tag = 1;
    const QList<FakeCenter *> centers = buildCenters(manager);
    // Showing the window makes childAt and geometry reflect the real layout.
    window.show();
    services().GoToCenter(QStringLiteral("Home"));
    services().GoToCenter(QStringLiteral("Tools"));
    TChildForm *tools = centers[6]->ChildForms().value(0);
    TChildForm *home = centers[0]->ChildForms().value(0);
    ASSERT_TRUE(tools && home);
    EXPECT_TRUE(tools->AsChild());
    EXPECT_EQ(tools->parentWidget(), panel);
    // The child fills the panel in panel coordinates, (0,0,800,560), rather than the panel's
    // (100,40) offset within the window.
    EXPECT_EQ(tools->geometry(), panel->rect());
    EXPECT_EQ(panel->childAt(10, 10), tools);
    panel->resize(640, 300);
    // After the panel is resized to 640x300, the child follows, so it tracks the panel's size and
    // not just its size when shown.
    EXPECT_EQ(tools->geometry(), QRect(0, 0, 640, 300));
    services().GoToCenter(QStringLiteral("Home"));
    // Going back to Home raises its existing window, so the same point now hits Home's child
    // instead of Tools'.
    EXPECT_EQ(panel->childAt(10, 10), home);
    // The main child is the first entry in ChildForms, so it has index 0.
    EXPECT_EQ(centers[0]->CurrentChild(), 0);
}

TEST_F(ApplicationServicesTest, CaptionAndStatusDoNothingUntilBound)
{
    // SetUp bound a caption label; freeing here drops it, so the caption, status and action calls
    // below fall on an instance with nothing bound, and CenterCaption stays empty.
    TdcApplicationServices::FreeApplicationServices();
    services().SetCenterCaption(QStringLiteral("ignored"));
    services().SetStatusBarText(QStringLiteral("ignored"));
    services().SetCenterActions({});
    EXPECT_EQ(services().CenterCaption(), QString());

    QStatusBar bar;
    // Adds three labels of widths 500, 200 and 150. Status text goes to panel 0 only, and
    // panel(&bar, 2) finds the third label, which stays empty.
    const QList<QLabel *> panels = StatusBarPanels::addPanels(&bar, { 500, 200, 150 });
    services().SetStatusBar(&bar);
    services().SetStatusBarText(QStringLiteral("INV Server Name: KITCHEN"));
    EXPECT_EQ(panels[0]->text(), QStringLiteral("INV Server Name: KITCHEN"));
    EXPECT_EQ(StatusBarPanels::panel(&bar, 2), panels[2]);
    EXPECT_EQ(panels[2]->text(), QString());
}

TEST_F(ApplicationServicesTest, DeferredCommandRunsAfterTheCurrentEvent)
{
    // This center is never built into a frame; posting a command does not need one.
    FakeCenter center(QStringLiteral("Tools"), QStringLiteral("Tools"));
    center.PostCenterCommand(3);
    center.PostCenterCommand(5);
    EXPECT_TRUE(center.commands.isEmpty());
    // One processEvents call delivers both queued commands, in the order they were posted.
    QCoreApplication::processEvents();
    EXPECT_EQ(center.commands, (QList<int> { 3, 5 }));
}

// A form given only an owner, with no frame argument, is a standalone top-level window that can be
// changed.
TEST(ChildForm, StandAloneWindowIsATopLevelWindow)
{
    QWidget owner;
    TChildForm form(&owner);
    EXPECT_FALSE(form.AsChild());
    EXPECT_TRUE(form.isWindow());
    EXPECT_TRUE(form.CanChange());
}

} // namespace
