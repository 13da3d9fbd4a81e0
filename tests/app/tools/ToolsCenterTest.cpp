// The Tools center: its page only for users allowed it, the keywords of its links and the
// windows they open, with their permissions; the links of the local pages.
#include "app/data/PermissionCodes.h"
#include "app/frame/ui/TformAppFrame.h"
#include "app/pages/ProgramPages.h"
#include "app/pages/ui/PageBrowser.h"
#include "app/services/ProgramContext.h"
#include "app/services/ui/CenterActionManager.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "app/tools/ui/TformCenterTools.h"
#include "app/tools/ui/TformToolsPage.h"
#include "tests/support/CenterFrame.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace permission;

class ToolsCenterTest : public ::testing::Test
{
protected:
    // The center is given the pages folder of the source tree and placed in the frame's child
    // frame. Registering it lets GoToCenter("Tools") find it by title.
    void SetUp() override
    {
        testsupport::hostCenters(frame);
        ProgramContext program;
        program.pagesFolder = QStringLiteral(TALVENMARK_SOURCE_DIR "/pages");
        center = new TformCenterTools(program);
        center->SetParentFrame(frame.ChildFrame());
        center->setParent(frame.ChildFrame());
        ApplicationServices().AddAppCenter(center);
        // Every operation is allowed unless it is in denied, which each test or case fills as
        // needed.
        center->setCanUserDoOperation([this](int operation) { return !denied.contains(operation); });
        TformCenterTools::Windows windows;
        // Makes one opener per window slot. Each opener checks that its owner is the frame and
        // appends its name, so tests can read which windows opened and in what order.
        const auto record = [this](const QString &name) {
            return [this, name](QWidget *owner) {
                EXPECT_EQ(owner, &frame);
                opened << name;
            };
        };
        windows.programDefaults = record(QStringLiteral("defaults"));
        // The list window receives a table name, recorded as "list <table>", which tells the two
        // category keywords apart.
        windows.typeList = [this](QWidget *, const QString &table) { opened << QStringLiteral("list ") + table; };
        windows.importProducts = record(QStringLiteral("products"));
        windows.importProductSales = record(QStringLiteral("sales"));
        windows.initialCount = record(QStringLiteral("initial count"));
        windows.costUpdate = record(QStringLiteral("cost update"));
        windows.security = record(QStringLiteral("security"));
        windows.printerTemplates = record(QStringLiteral("templates"));
        center->setWindows(windows);
    }

    // Frees the services so the center registered in SetUp does not stay in the registry for the
    // next test.
    void TearDown() override { TdcApplicationServices::FreeApplicationServices(); }

    // Lets the posted commands run.
    static void settle()
    {
        // Keywords run as posted commands, so tests check opened only after these rounds of event
        // processing.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    TformAppFrame frame;
    TformCenterTools *center = nullptr;
    QSet<int> denied;
    QStringList opened;
};

TEST_F(ToolsCenterTest, SmokeShowsTheToolsPage)
{
    // Shows the page maximized before the screenshot. Tools contributes no navigation buttons, and
    // the caption takes the page's title.
    frame.showMaximized();
    center->ShowCurrentChild(nullptr);
    TformToolsPage *page = center->ToolsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Tools and Preferences"));
    EXPECT_EQ(frame.mainCaptionLabel()->text(), QStringLiteral("Tools and Preferences"));
    EXPECT_TRUE(frame.navigationButtons().isEmpty());
    EXPECT_TRUE(page->ToolsBrowser->toPlainText().contains(QStringLiteral("Program defaults")));
    testsupport::saveScreen(&frame, QStringLiteral("TformCenterTools"));
}

TEST_F(ToolsCenterTest, KeywordsOpenTheirWindowsWithTheirPermissions)
{
    const struct
    {
        const char *keyword;
        const char *window;
        // A permission of 0 means the keyword is not guarded; the others name the operation that
        // must be allowed.
        int permission; // 0: none
    } cases[] = {
        { "defaults", "defaults", ProgramDefaults },
        { "invcategories", "list InventoryCategory", 0 },
        { "recipecategories", "list RecipeCategory", 0 },
        { "importproducts", "products", 0 },
        { "importproductsales", "sales", 0 },
        { "setinitialstock", "initial count", InitialStock },
        { "rixcostupdate", "cost update", 0 },
        { "usersecurity", "security", Security },
        { "selecttemplates", "templates", 0 },
    };
    frame.show();
    center->ShowCurrentChild(nullptr);
    for (const auto &c : cases) {
        const QString keyword = QString::fromLatin1(c.keyword);
        opened.clear();
        denied.clear();
        // The keyword goes in as the value, with an empty field.
        ApplicationServices().GoToCenter(QStringLiteral("Tools"), keyword, QString());
        // The keyword runs after the event that asked for it.
        EXPECT_TRUE(opened.isEmpty()) << c.keyword;
        settle();
        EXPECT_EQ(opened, QStringList { QString::fromLatin1(c.window) }) << c.keyword;
        // The pending value is cleared once it has run, so a later show does not run it again.
        EXPECT_TRUE(center->PendingFindValue().isEmpty());

        // The guarded operations, and the Tools center itself, denied: only the guarded
        // keywords refuse (the page was shown, so a keyword no longer asks for the center).
        denied = { ToolsCenter, ProgramDefaults, InitialStock, Security };
        opened.clear();
        testsupport::MessageScript script;
        // Only guarded keywords show "Access Denied.". The others still open, even with the Tools
        // center itself denied.
        if (c.permission != 0)
            script.expectPlain(QStringLiteral("Access Denied."));
        ApplicationServices().GoToCenter(QStringLiteral("Tools"), keyword, QString());
        settle();
        EXPECT_EQ(opened.isEmpty(), c.permission != 0) << c.keyword;
    }
    // Any other keyword, or one in other letters, does nothing.
    denied.clear();
    opened.clear();
    // "Defaults" differs only in letter case and still does nothing, so keywords are matched
    // exactly, unlike center titles. "5" is not a keyword at all.
    for (const char *other : { "Defaults", "unknown", "5" })
        center->RunToolKeyword(QString::fromLatin1(other));
    settle();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ToolsCenterTest, AValueBeforeTheFirstShowWaitsForTheNextCall)
{
    // Before the page has ever been shown, the value is kept and nothing opens, even after the
    // events settle.
    ApplicationServices().GoToCenter(QStringLiteral("tools"), QStringLiteral("defaults"), QString());
    settle();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(center->CurrentChild(), 0);
    // The first show runs the kept keyword instead of just showing the page; the second show finds
    // the value spent and opens nothing.
    center->ShowCurrentChild(nullptr);
    settle();
    EXPECT_EQ(opened, QStringList { "defaults" });
    // Then the page is shown as usual.
    opened.clear();
    center->ShowCurrentChild(nullptr);
    settle();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ToolsCenterTest, WithoutTheToolsPermissionEachSelectionWarnsAndOnePageExists)
{
    // With the center itself denied, each of the three shows warns once with "Access denied.".
    // Only one page form is ever created, no child is current (-1), the caption does not take the
    // page title, and the page stays hidden.
    denied = { ToolsCenter };
    frame.show();
    testsupport::MessageScript script;
    for (int i = 0; i < 3; ++i)
        script.expectWarning(QStringLiteral("Access denied."));
    for (int i = 0; i < 3; ++i)
        center->ShowCurrentChild(nullptr);
    EXPECT_EQ(center->ChildForms().size(), 1);
    EXPECT_EQ(center->CurrentChild(), -1);
    EXPECT_NE(frame.mainCaptionLabel()->text(), QStringLiteral("Tools and Preferences"));
    EXPECT_FALSE(center->ToolsPage()->isVisible());
}

TEST_F(ToolsCenterTest, ALinkOnTheToolsPageOpensItsWindow)
{
    frame.show();
    center->ShowCurrentChild(nullptr);
    PageBrowser *browser = center->ToolsPage()->ToolsBrowser;
    const QUrl page = browser->currentPage();
    // The tilde starts a center link: "Tools" is the title and the text after the backquote is the
    // keyword. Following it opens the window while the browser stays on the same page.
    browser->followLink(QUrl(QStringLiteral("~Tools`setinitialstock")));
    settle();
    EXPECT_EQ(opened, QStringList { "initial count" });
    EXPECT_EQ(browser->currentPage(), page);
}

TEST_F(ToolsCenterTest, RegisterToolsCenterTakesTheMenuPlaceOfTheTag)
{
    QMenuBar bar;
    // Nine items, so that index 7 exists to be replaced.
    for (int i = 0; i < 9; ++i)
        bar.addAction(QStringLiteral("item %1").arg(i));
    CenterActionManager manager(&bar);
    manager.Tag = 7;
    QWidget panel;
    // Registration takes the item at Tag 7, renames it "Tools" and advances Tag to 8.
    RegisterToolsCenter(&panel, manager, ProgramContext());
    EXPECT_EQ(bar.actions().at(7)->text(), QStringLiteral("Tools"));
    EXPECT_EQ(manager.Tag, 8);
}

TEST(CenterLinks, TheFileNameOfALinkNamesTheCenterAndItsValue)
{
    const struct
    {
        const char *address;
        bool link;
        const char *center;
        const char *value;
    } cases[] = {
        { "~Inventory`1234", true, "Inventory", "1234" },
        { "file:///opt/Talvenmark/Pages/~Tools`defaults", true, "Tools", "defaults" },
        { "C:\\Talvenmark\\Pages\\~Purchase Orders", true, "Purchase Orders", "" },
        { "~Vendors`", true, "Vendors", "" },
        { "~Tools`a`b", true, "Tools", "a`b" },
        { "~`1234", true, "`1234", "" }, // the accent is the first character: no split
        { "~", false, "", "" },
        { "HomePageInventory.htm", false, "", "" },
        { "https://example.test/~x", false, "", "" }, // no tilde at the start of its file name
        { "Inventory`~1234", false, "", "" },
    };
    for (const auto &c : cases) {
        const auto link = ProgramPages::centerLink(QString::fromUtf8(c.address));
        ASSERT_EQ(link.has_value(), c.link) << c.address;
        if (!link)
            continue;
        EXPECT_EQ(link->centerTitle, QString::fromUtf8(c.center)) << c.address;
        EXPECT_EQ(link->value, QString::fromUtf8(c.value)) << c.address;
    }
    // As the browser hands links over: encoded.
    const auto encoded = ProgramPages::centerLink(QUrl(QStringLiteral("~Purchase Orders`17")));
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(encoded->centerTitle, QStringLiteral("Purchase Orders"));
    EXPECT_EQ(encoded->value, QStringLiteral("17"));
}

TEST(PageBrowserLinks, CenterLinksLocalPagesAndOtherAddresses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&dir](const QString &name, const QByteArray &html) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    };
    write(QStringLiteral("first.htm"), "<html><body><p>First page</p></body></html>");
    write(QStringLiteral("second.htm"), "<html><body><p>Second page</p></body></html>");
    PageBrowser browser;
    QStringList centers;
    QList<QUrl> external;
    browser.setCenterLinkHandler([&](const QString &title, const QString &value) { centers << title + '|' + value; });
    browser.setExternalOpener([&](const QUrl &url) {
        external << url;
        return true;
    });
    browser.navigate(QUrl::fromLocalFile(dir.filePath(QStringLiteral("first.htm"))));
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("First page")));

    // A center link goes to the handler and does not navigate, so the first page stays shown.
    browser.followLink(QUrl(QStringLiteral("~Inventory`1234")));
    EXPECT_EQ(centers, QStringList { "Inventory|1234" });
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("First page")));

    // A relative address resolves against the current page's folder, and currentPage becomes that
    // file.
    browser.followLink(QUrl(QStringLiteral("second.htm")));
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("Second page")));
    EXPECT_EQ(browser.currentPage(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("second.htm"))));

    // An https address goes to the external opener.
    browser.followLink(QUrl(QStringLiteral("https://example.test/help")));
    EXPECT_EQ(external, QList<QUrl> { QUrl(QStringLiteral("https://example.test/help")) });

    // A missing local file shows an error page rather than calling the center handler.
    browser.followLink(QUrl(QStringLiteral("missing.htm")));
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("The page cannot be displayed")));
    EXPECT_EQ(centers.size(), 1);
}

} // namespace
