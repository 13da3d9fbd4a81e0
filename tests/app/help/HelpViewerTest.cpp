/*
 * Tests the help viewer singleton: help contexts and topics mapped to built-in pages, a fallback
 * to the contents page with a notice for unknown ones, lookup by title keyword, and F1 using a
 * widget's stored context. All cases share the one window HelpViewer holds, so the fixture shuts
 * it down after each case and lets queued events run before the next one.
 */
#include "app/help/ui/HelpViewer.h"

#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

class HelpViewerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // processEvents after SoftShutDown lets any work queued by the shutdown run before the
        // next case starts.
        HelpViewer::instance().SoftShutDown();
        QApplication::processEvents();
    }

    // Null until help has been shown, which the context-zero case relies on.
    TformHelp *window() { return HelpViewer::instance().window(); }
    QString shownTitle() { return window()->browser()->documentTitle(); }
};

} // namespace

TEST_F(HelpViewerTest, EveryContextOpensItsPage)
{
    struct Case
    {
        int context;
        const char *title;
    };
    const Case cases[] = {
        { 55, "Customize List View" },
        { 61, "Home Page" },
        { 78, "Report Properties" },
        { 81, "Security Groups and Profiles" },
        { 91, "Select Printing Templates" },
        { 1624, "Talvenmark Inventory Help" },
        { 1631, "Purchase Inventory" },
        { 1635, "Recipe Entry" },
        { 1649, "Inventory Entry" },
    };
    for (const Case &c : cases) {
        // The same window is reused across the loop, so each pass checks it moved to the new page
        // and hid any earlier notice.
        HelpViewer::instance().DisplayHelpByContext(c.context);
        ASSERT_NE(window(), nullptr) << c.context;
        EXPECT_TRUE(window()->isVisible()) << c.context;
        EXPECT_EQ(shownTitle().toStdString(), c.title) << c.context;
        EXPECT_FALSE(window()->noticeLabel()->isVisible()) << c.context;
        // More than 80 characters of plain text is taken as a real page rather than an empty one.
        EXPECT_TRUE(window()->browser()->toPlainText().size() > 80) << "a page says what the window is for";
    }
}

TEST_F(HelpViewerTest, UnknownContextShowsTheContentsAndSaysSo)
{
    // An unmapped context has no page; the viewer then shows the contents page with a notice
    // naming the number.
    EXPECT_TRUE(HelpViewer::pageForContext(4242).isEmpty());
    HelpViewer::instance().DisplayHelpByContext(4242);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->currentPage(), HelpViewer::contentsPage());
    EXPECT_TRUE(window()->noticeLabel()->isVisible());
    EXPECT_TRUE(window()->noticeLabel()->text().contains(QStringLiteral("4242")));

    // Following a link from there drops the notice.
    window()->browser()->setSource(HelpViewer::pageForContext(61));
    EXPECT_FALSE(window()->noticeLabel()->isVisible());
}

TEST_F(HelpViewerTest, ContextZeroMeansNoHelp)
{
    HelpViewer::instance().DisplayHelpByContext(0);
    // Context 0 opens nothing, not even the contents page.
    EXPECT_EQ(window(), nullptr);
}

TEST_F(HelpViewerTest, TopicWithOrWithoutLeadingSlashIsTheSamePage)
{
    EXPECT_EQ(HelpViewer::pageForTopic(QStringLiteral("/recipe-entry.html")),
        HelpViewer::pageForTopic(QStringLiteral("recipe-entry.html")));
    EXPECT_FALSE(HelpViewer::pageForTopic(QStringLiteral("recipe-entry.html")).isEmpty());
    // A path that climbs out of the help folder maps to no page.
    EXPECT_TRUE(HelpViewer::pageForTopic(QStringLiteral("../secret.html")).isEmpty());
    HelpViewer::instance().DisplayTopic(QStringLiteral("/recipe-entry.html"));
    EXPECT_EQ(shownTitle(), QStringLiteral("Recipe Entry"));
    // An unknown topic falls back the same way an unknown context does.
    HelpViewer::instance().DisplayTopic(QStringLiteral("no-such-page.html"));
    EXPECT_EQ(window()->currentPage(), HelpViewer::contentsPage());
    EXPECT_TRUE(window()->noticeLabel()->isVisible());
}

TEST_F(HelpViewerTest, KeywordFindsAPageByTitle)
{
    // The keyword is matched against page titles without regard to case, since "security" finds
    // "Security Groups and Profiles"; no match gives the contents page.
    HelpViewer::instance().ShowHelp(QStringLiteral("security"));
    EXPECT_EQ(shownTitle(), QStringLiteral("Security Groups and Profiles"));
    HelpViewer::instance().ShowHelp(QStringLiteral("zebra"));
    EXPECT_EQ(window()->currentPage(), HelpViewer::contentsPage());
}

TEST_F(HelpViewerTest, EveryPageInTheFolderIsBuiltIn)
{
    HelpViewer::instance();
    const QStringList inFolder
        = QDir(QStringLiteral(TALVENMARK_SOURCE_DIR "/help")).entryList({ "*.html" }, QDir::Files, QDir::Name);
    const QStringList builtIn = QDir(QStringLiteral(":/help")).entryList({ "*.html" }, QDir::Files, QDir::Name);
    EXPECT_FALSE(inFolder.isEmpty());
    // Both lists are sorted by name, so equality means every .html file in the source help folder
    // is in the resources and nothing else is.
    EXPECT_EQ(builtIn, inFolder);
}

TEST_F(HelpViewerTest, F1OpensTheWindowsContext)
{
    QWidget form;
    // setHelpContext stores the number on the widget; F1 on the active window opens that context's
    // page, and the number is still on the widget afterwards.
    setHelpContext(&form, 1635);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F1);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(shownTitle(), QStringLiteral("Recipe Entry"));
    EXPECT_EQ(helpContext(&form), 1635);
}

TEST_F(HelpViewerTest, SmokeHelpWindow)
{
    HelpViewer::instance().DisplayHelpByContext(1635);
    ASSERT_NE(window(), nullptr);
    testsupport::saveScreen(window(), QStringLiteral("HelpWindow"));
    // The window title is the help's own, while the page title comes from the shown document.
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Talvenmark Inventory Help"));
    EXPECT_EQ(shownTitle(), QStringLiteral("Recipe Entry"));
}
