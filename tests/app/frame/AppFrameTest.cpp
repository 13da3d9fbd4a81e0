/*
 * Tests how TformAppFrame turns a list of QActions into its navigation column of TLbSpeedButtons
 * and heading labels. The column is laid out from the top, widened to the longest caption, and
 * grouped actions are mirrored as grouped buttons. Actions made by makeHeading become a label or a
 * spacer instead of a button, and every other action becomes a button bound to that action.
 * SetSubActions rebuilds the column on each call, and nullptr clears it. Further tests cover the
 * caption band and a full-frame screenshot.
 */
#include "app/frame/ui/SmoothPanel.h"
#include "app/frame/ui/TLbSpeedButton.h"
#include "app/frame/ui/TformAppFrame.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The action is owned by parent, so it goes when the owner does; its triggered signal runs a
// lambda that does nothing.
QAction *command(const QString &caption, QObject *parent)
{
    auto *action = new QAction(caption, parent);
    QObject::connect(action, &QAction::triggered, parent, [] {});
    return action;
}

} // namespace

// A heading of a single space becomes a 6-pixel spacer, while a heading with text becomes a bold
// grey label. Worked layout: the first button sits at y 81 and is 18 high, the spacer runs from 99
// to 105, and the Tasks label sits at x 8, y 107. Buttons sit at x 10 and are 125 wide.
TEST(AppFrame, SubActionsLayOutButtonsSpacersAndHeadings)
{
    TformAppFrame frame;
    QObject owner;
    const QList<QAction *> actions = {
        command(QStringLiteral("Inventory List"), &owner),
        TformAppFrame::makeHeading(QStringLiteral(" "), &owner),
        TformAppFrame::makeHeading(QStringLiteral("Tasks"), &owner),
        command(QStringLiteral("On-hand Count"), &owner),
    };
    frame.SetSubActions(actions);

    const auto buttons = frame.navigationButtons();
    const auto headings = frame.navigationHeadings();
    ASSERT_EQ(buttons.size(), 2);
    ASSERT_EQ(headings.size(), 1);
    EXPECT_EQ(buttons[0]->geometry(), QRect(10, 81, 125, 18));
    EXPECT_EQ(headings[0]->text(), QStringLiteral("Tasks"));
    EXPECT_EQ(headings[0]->pos(), QPoint(8, 107)) << "81 + 18 for the button, + 6 for the spacer, + 2";
    EXPECT_TRUE(headings[0]->font().bold());
    EXPECT_EQ(headings[0]->palette().color(QPalette::WindowText), QColor(192, 192, 192));
    EXPECT_EQ(buttons[1]->y(), headings[0]->y() + headings[0]->height())
        << "the next button starts at the heading's bottom";
    EXPECT_EQ(buttons[1]->caption(), QStringLiteral("On-hand Count"));
    EXPECT_TRUE(buttons[0]->isFlat());
    EXPECT_TRUE(buttons[0]->isTransparent());
    EXPECT_EQ(buttons[0]->colorStyle(), TLbSpeedButton::ColorStyle::lcsUltraFlat1);
    EXPECT_EQ(buttons[0]->lightColor(), QColor(Qt::white));
    EXPECT_EQ(buttons[0]->action(), actions[0]);

    // A center shown again rebuilds the column; a center with no list clears it.
    frame.SetSubActions(actions);
    EXPECT_EQ(frame.navigationButtons().size(), 2);
    // Passing nullptr removes every button and heading but keeps the date labels parented.
    frame.SetSubActions(nullptr);
    EXPECT_TRUE(frame.navigationButtons().isEmpty());
    EXPECT_TRUE(frame.navigationHeadings().isEmpty());
    EXPECT_FALSE(frame.dateLabel1()->parent() == nullptr) << "the date labels are not navigation headings";
}

// A caption wider than a 125-pixel button's text box would be cut at the end: the column's
// buttons widen together until every caption of the center shows whole, and keep that width
// for a center with shorter captions; short captions keep the column at 145 and its buttons at 125.
TEST(AppFrame, NavigationButtonsWidenUntilEveryCaptionShowsWhole)
{
    TformAppFrame frame;
    QObject owner;
    frame.SetSubActions({ command(QStringLiteral("Find item..."), &owner),
        command(QStringLiteral("Multiple adjustments for the whole kitchen..."), &owner) });
    const auto buttons = frame.navigationButtons();
    ASSERT_EQ(buttons.size(), 2);
    for (const TLbSpeedButton *b : buttons) {
        EXPECT_EQ(b->displayedCaption(), b->caption());
        EXPECT_EQ(b->x(), 10);
        EXPECT_EQ(b->width(), buttons[1]->width()) << "one width for the whole column";
    }
    // The panel is always the buttons' width plus 20, the same margin as 145 minus 125.
    const int wide = buttons[1]->width();
    EXPECT_GT(wide, 125);
    EXPECT_EQ(frame.navigationPanel()->width(), wide + 20);

    // A later center with only a short caption keeps the widened width: the column does not narrow
    // back.
    frame.SetSubActions({ command(QStringLiteral("Vendors"), &owner) });
    EXPECT_EQ(frame.navigationButtons().first()->width(), wide);
    EXPECT_EQ(frame.navigationPanel()->width(), wide + 20);

    // A fresh frame is needed to see the default widths, because the first frame has already
    // widened.
    TformAppFrame shortCaptions;
    shortCaptions.SetSubActions({ command(QStringLiteral("Vendors"), &owner) });
    EXPECT_EQ(shortCaptions.navigationButtons().first()->width(), 125);
    EXPECT_EQ(shortCaptions.navigationPanel()->width(), 145);
}

// Checkable actions in one QActionGroup become buttons with groupIndex 1 and black light lines. An
// ungrouped action gets groupIndex 0 and the white light colour.
TEST(AppFrame, GroupedButtonsFollowAndCheckTheirActions)
{
    TformAppFrame frame;
    frame.setButtonTextColor(Qt::white);
    QObject owner;
    auto *group = new QActionGroup(&owner);
    QList<QAction *> actions;
    for (const char *caption : { "Inventory List", "Vendors", "Recipes" }) {
        QAction *a = command(QString::fromLatin1(caption), &owner);
        a->setCheckable(true);
        group->addAction(a);
        actions << a;
    }
    actions[0]->setChecked(true);
    actions << command(QStringLiteral("Print"), &owner);
    frame.SetSubActions(actions);
    frame.show();

    const auto buttons = frame.navigationButtons();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[0]->groupIndex(), 1);
    EXPECT_EQ(buttons[3]->groupIndex(), 0);
    EXPECT_EQ(buttons[0]->lightColor(), QColor(Qt::black)) << "grouped buttons have black lines";
    EXPECT_EQ(buttons[3]->lightColor(), QColor(Qt::white));
    // setButtonTextColor, called before SetSubActions, gives every button that font colour.
    EXPECT_EQ(buttons[1]->fontColor(), QColor(Qt::white));
    // The button of the action that was already checked starts down.
    EXPECT_TRUE(buttons[0]->isDown());

    // Clicking a grouped button checks its action, and the group unchecks the others, so only that
    // button stays down.
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(buttons[2]->isDown());
    EXPECT_FALSE(buttons[0]->isDown());
    EXPECT_FALSE(buttons[1]->isDown());

    QTest::mouseClick(buttons[2], Qt::LeftButton); // the down one stays down
    EXPECT_TRUE(buttons[2]->isDown());
    EXPECT_TRUE(actions[2]->isChecked());
}

// The shown caption is the main caption followed by the tag caption. ChangeApplicationCenter
// recolours the banner and the caption text, but its text argument changes neither the caption nor
// the empty sub caption.
TEST(AppFrame, CaptionBandShowsMainAndTagCaption)
{
    TformAppFrame frame;
    frame.setMainCaption(QStringLiteral("Inventory"));
    frame.SetTagCaption(QStringLiteral(" - Counts"));
    EXPECT_EQ(frame.mainCaption(), QStringLiteral("Inventory - Counts"));
    frame.ChangeApplicationCenter(QColor(0, 128, 0), QStringLiteral("ignored"));
    EXPECT_EQ(frame.bannerColor(), QColor(0, 128, 0));
    EXPECT_EQ(frame.mainCaptionLabel()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(frame.mainCaption(), QStringLiteral("Inventory - Counts"));
    EXPECT_TRUE(frame.subCaption().isEmpty());
    EXPECT_NE(frame.ChildFrame(), nullptr);
}

TEST(AppFrame, SmokeAppFrame)
{
    TformAppFrame frame;
    frame.setWindowTitle(QStringLiteral("Inventory"));
    frame.setNavagationPanelColor(QColor(38, 58, 92));
    frame.setCornerPanelColor(QColor(24, 40, 68));
    frame.setDatePanelColor(QColor(80, 110, 160));
    frame.setButtonTextColor(Qt::white);
    frame.setBannerColor(QColor(0, 0, 128));
    frame.setMainCaption(QStringLiteral("Inventory Center"));
    frame.dateLabel1()->setText(QStringLiteral("Saturday"));
    frame.dateLabel1()->adjustSize();
    frame.dateLabel2()->setText(QStringLiteral("March 14, 2026"));
    frame.dateLabel2()->adjustSize();
    QObject owner;
    auto *group = new QActionGroup(&owner);
    QList<QAction *> actions;
    actions << TformAppFrame::makeHeading(QStringLiteral("Lists"), &owner);
    for (const char *caption : { "&Inventory Items", "&Vendors", "Inventory &Categories" }) {
        QAction *a = command(QString::fromLatin1(caption), &owner);
        a->setCheckable(true);
        group->addAction(a);
        actions << a;
    }
    actions[1]->setChecked(true);
    actions << TformAppFrame::makeHeading(QStringLiteral(" "), &owner);
    actions << TformAppFrame::makeHeading(QStringLiteral("Tasks"), &owner);
    for (const char *caption : { "On-hand Count", "Multiple Adjustment", "Receive Inventory", "Print Price List" })
        actions << command(QString::fromLatin1(caption), &owner);
    // One "Lists" heading, a spacer and a "Tasks" heading become no buttons, leaving three grouped
    // and four plain buttons: seven in all. Ampersands mark mnemonics, as usual in Qt captions.
    frame.SetSubActions(actions);
    auto *grid = new QTableWidget(6, 3, frame.ChildFrame());
    grid->setHorizontalHeaderLabels(
        { QStringLiteral("Description"), QStringLiteral("Category"), QStringLiteral("On Hand") });
    const char *rows[][3] = { { "Romaine Hearts", "Produce", "12" }, { "Heavy Cream", "Dairy", "8" },
        { "Chicken Breast", "Meat", "40" }, { "Arborio Rice", "Dry Goods", "6" }, { "Lemons", "Produce", "60" },
        { "Butter, Unsalted", "Dairy", "18" } };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            grid->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(rows[r][c])));
    // The grid can be added only because ChildFrame comes with a layout of its own.
    frame.ChildFrame()->layout()->addWidget(grid);
    frame.statusBar()->showMessage(QStringLiteral("Ready"));
    frame.showMaximized();
    testsupport::saveScreen(&frame, QStringLiteral("AppFrame"));
    EXPECT_EQ(frame.navigationButtons().size(), 7);
}
