/*
 * Drives the speed button through Qt test events and checks grouped buttons that latch down, the
 * colour-style presets, the hover colour with its optional timed fade, caption cutting, following
 * a QAction, and a screenshot of every style in three states. The two helpers at the top send
 * enter and leave events straight to a button, so hover is tested without a real pointer. Most
 * cases build a parent widget, give the buttons to it and show it before sending mouse or key
 * input.
 */
#include "app/frame/ui/FormColor.h"
#include "app/frame/ui/TLbSpeedButton.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Style = TLbSpeedButton::ButtonStyle;
using ColorStyle = TLbSpeedButton::ColorStyle;

namespace {

void hover(TLbSpeedButton *b)
{
    // Builds an enter event at local point (5, 5) with the matching global point and sends it
    // synchronously, so isHovered and the hot-track step have changed by the time the call
    // returns.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(b, &enter);
}

void unhover(TLbSpeedButton *b)
{
    // A bare Leave event is enough to end the hover, and like hover it is delivered at once rather
    // than queued.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
}

} // namespace

TEST(LbSpeedButton, OneDownInAGroup)
{
    QWidget parent;
    QWidget otherParent;
    // Three buttons are grouped on parent, one on the same parent has no group, and one under a
    // different parent shares the group index, to show the index only binds siblings.
    TLbSpeedButton a(&parent), b(&parent), c(&parent), loose(&parent), elsewhere(&otherParent);
    for (TLbSpeedButton *x : { &a, &b, &c })
        x->setGroupIndex(1);
    // Pressed before anything else; it must still be down at the end, since nothing done to the
    // group on parent reaches it.
    elsewhere.setGroupIndex(1);
    elsewhere.setDown(true);
    parent.show();

    // Clicking a grouped button latches it down; clicking a second one in the group releases the
    // first.
    QTest::mouseClick(&a, Qt::LeftButton);
    EXPECT_TRUE(a.isDown());
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_TRUE(b.isDown());
    EXPECT_FALSE(a.isDown());
    // setDown from code releases the other group members just as a click does.
    c.setDown(true);
    EXPECT_FALSE(b.isDown());
    EXPECT_TRUE(elsewhere.isDown()) << "groups are per parent";

    // A down button of a group stays down unless all may be up.
    QTest::mouseClick(&c, Qt::LeftButton);
    // The click on the already-down c left it down, because allowAllUp had not been set.
    EXPECT_TRUE(c.isDown());
    // With allowAllUp set, the same click now toggles c up, leaving the whole group up.
    c.setAllowAllUp(true);
    QTest::mouseClick(&c, Qt::LeftButton);
    EXPECT_FALSE(c.isDown());

    // Without a group a button is down only while pressed, and clicks on release.
    QSignalSpy clicks(&loose, &TLbSpeedButton::clicked);
    // Press and release are split so the down state can be seen between them; the spy shows
    // clicked fires once, on release.
    QTest::mousePress(&loose, Qt::LeftButton);
    EXPECT_TRUE(loose.isDown());
    QTest::mouseRelease(&loose, Qt::LeftButton);
    EXPECT_FALSE(loose.isDown());
    EXPECT_EQ(clicks.count(), 1);
}

TEST(LbSpeedButton, ColourStylesSetTheirPresets)
{
    // One row per preset: the raw colour numbers as formcolor stores them, then the flat flag,
    // drawing style and font colour the preset must also set.
    struct Case
    {
        ColorStyle style;
        qint64 color, light, shadow, whenDown, hotTrack;
        bool flat;
        Style buttonStyle;
        QColor font;
    };
    // Named formcolor constants sit in the table beside raw numbers and go through the same
    // toQColor, so every field is compared as a QColor.
    constexpr qint64 None = formcolor::ColorNone;
    constexpr qint64 Face = formcolor::BtnFace;
    const Case cases[] = {
        { ColorStyle::lcsGold, 49344, 65535, 32896, None, 57311, false, Style::bsModern, Qt::black },
        { ColorStyle::lcsRed, 255, 12632319, 192, None, None, false, Style::bsModern, Qt::black },
        { ColorStyle::lcsUltraFlat1, Face, 11899524, 11899524, 11899524, 14603222, true, Style::bsNormal, Qt::black },
        { ColorStyle::lcsUltraFlatXP, 13752539, 11899524, 11899525, 11899525, 13811126, true, Style::bsNormal,
            Qt::black },
        { ColorStyle::lcsQuicken, 6303744, 12632256, 12632256, 11363625, 13545116, false, Style::bsQuicken, Qt::white },
        { ColorStyle::lcsKDE, Face, 16777215, Face, Face, 16777215, false, Style::bsKDE, Qt::black },
    };
    for (const Case &c : cases) {
        TLbSpeedButton b;
        b.setColorStyle(c.style);
        // The enum's integer value labels each failure so a broken row can be told apart.
        const int n = int(c.style);
        EXPECT_EQ(b.color(), formcolor::toQColor(c.color)) << n;
        EXPECT_EQ(b.lightColor(), formcolor::toQColor(c.light)) << n;
        EXPECT_EQ(b.shadowColor(), formcolor::toQColor(c.shadow)) << n;
        EXPECT_EQ(b.colorWhenDown(), formcolor::toQColor(c.whenDown)) << n;
        EXPECT_EQ(b.hotTrackColor(), formcolor::toQColor(c.hotTrack)) << n;
        EXPECT_EQ(b.isFlat(), c.flat) << n;
        EXPECT_EQ(b.buttonStyle(), c.buttonStyle) << n;
        EXPECT_EQ(b.fontColor(), c.font) << n;
    }
    // Red is the low byte: 255 is pure red, 49344 (0x00C0C0) olive gold.
    EXPECT_EQ(formcolor::toQColor(255), QColor(255, 0, 0));
    // Traced: 49344 is 0x00C0C0, so the low byte 0xC0 gives red 192, the next byte 0xC0 green 192,
    // and the top byte 0 blue.
    EXPECT_EQ(formcolor::toQColor(49344), QColor(192, 192, 0));

    // The colour is set before the custom style, so the check shows lcsCustom keeps an existing
    // colour instead of loading a preset.
    TLbSpeedButton custom;
    custom.setColor(Qt::red);
    custom.setColorStyle(ColorStyle::lcsCustom);
    EXPECT_EQ(custom.color(), QColor(Qt::red)) << "custom changes nothing";
}

TEST(LbSpeedButton, HotTrackColourAndFade)
{
    QWidget parent;
    TLbSpeedButton b(&parent);
    // Distinct base, hot-track and down colours let faceColor show which one is in effect.
    b.setColor(QColor(0, 0, 0));
    b.setHotTrackColor(QColor(160, 80, 240));
    b.setColorWhenDown(QColor(1, 2, 3));
    // Away from where the offscreen pointer rests, so only the test's own events hover it.
    parent.resize(300, 200);
    b.move(150, 120);
    parent.show();

    hover(&b);
    EXPECT_TRUE(b.isHovered());
    // A hover sets the step to its top value of 8, and the face takes the full hot-track colour.
    EXPECT_EQ(b.hotTrackStep(), 8);
    EXPECT_EQ(b.faceColor(), QColor(160, 80, 240));
    unhover(&b);
    EXPECT_EQ(b.hotTrackStep(), 0) << "without the fade the colour goes at once";
    EXPECT_EQ(b.faceColor(), QColor(0, 0, 0));

    // With setSlowDecease the leave starts a timed fade: the step is still 8 right after unhover
    // and then counts down.
    b.setSlowDecease(true);
    hover(&b);
    unhover(&b);
    EXPECT_EQ(b.hotTrackStep(), 8);
    // Waits up to a second for a step strictly between 0 and 8, then reads it once so the colour
    // check uses that same value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.hotTrackStep() < 8 && b.hotTrackStep() > 0; }, 1000));
    const int step = b.hotTrackStep();
    // The face is the hot-track colour scaled by step/8 toward the black base with integer
    // division; at step 4 that is (80, 40, 120).
    EXPECT_EQ(b.faceColor(), QColor(160 * step / 8, 80 * step / 8, 240 * step / 8));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.hotTrackStep() == 0; }, 2000));
    EXPECT_EQ(b.faceColor(), QColor(0, 0, 0));

    // Down is set after the fade has finished, and the down colour then takes the place of the
    // base colour.
    b.setDown(true);
    EXPECT_EQ(b.faceColor(), QColor(1, 2, 3)) << "the down colour wins";
}

TEST(LbSpeedButton, LongCaptionIsCutAtTheEnd)
{
    TLbSpeedButton b;
    // A 125 by 18 button; the checks below take 117 pixels, 8 less than the width, as the room for
    // the text.
    b.resize(125, 18);
    const QString caption = QStringLiteral("Inventory Categories and Price Lists");
    b.setCaption(caption);
    const QString shown = b.displayedCaption();
    const QFontMetrics metrics(b.font());
    EXPECT_LT(shown.size(), caption.size());
    EXPECT_TRUE(caption.startsWith(shown));
    // The cut text fits in 117 pixels while one more character would not, and it is a plain prefix
    // of the caption, so it is shortened from the end with no ellipsis.
    EXPECT_LE(metrics.horizontalAdvance(shown), 117);
    EXPECT_GT(metrics.horizontalAdvance(caption.left(shown.size() + 1)), 117) << "cut one character at a time";
    // With word wrap the caption can break over lines instead, so it is shown whole.
    b.setWordWrap(true);
    EXPECT_EQ(b.displayedCaption(), caption);
}

TEST(LbSpeedButton, FollowsItsAction)
{
    QWidget parent;
    // The ampersand marks R as the accelerator, and the button takes the text with the ampersand
    // unchanged.
    QAction action(QStringLiteral("&Receive"));
    int runs = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
    TLbSpeedButton b(&parent);
    b.setAction(&action);
    parent.show();
    EXPECT_EQ(b.caption(), QStringLiteral("&Receive"));
    // A later change of the action's text reaches the button, so the button keeps following the
    // action rather than copying it once.
    action.setText(QStringLiteral("Receive &Order"));
    EXPECT_EQ(b.caption(), QStringLiteral("Receive &Order"));
    // A disabled action disables the button, and a click on it then does not trigger the action.
    action.setEnabled(false);
    EXPECT_FALSE(b.isEnabled());
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    action.setEnabled(true);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    // Hiding the action hides the button as well.
    action.setVisible(false);
    EXPECT_FALSE(b.isVisible());
}

TEST(LbSpeedButton, AcceleratorClicksAndRestoresTheState)
{
    QWidget window;
    QAction action(QStringLiteral("&Receive"));
    int runs = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
    TLbSpeedButton b(&window);
    b.setAction(&action);
    window.show();
    // The window is made active and the test waits for that before sending Alt+R.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Alt+R matches the &R in the caption, triggers the action once, and leaves the button up
    // again afterwards.
    QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(b.isDown());
}

TEST(LbSpeedButton, SmokeLbSpeedButtonStyles)
{
    QWidget panel;
    // A fixed light background keeps the saved screenshot apart from the platform palette.
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    panel.setPalette(palette);
    auto *grid = new QGridLayout(&panel);
    const struct
    {
        ColorStyle style;
        const char *name;
    } styles[] = {
        { ColorStyle::lcsGold, "Gold" },
        { ColorStyle::lcsChrome, "Chrome" },
        { ColorStyle::lcsBlue, "Blue" },
        { ColorStyle::lcsRed, "Red" },
        { ColorStyle::lcsUltraFlat1, "Flat 1" },
        { ColorStyle::lcsUltraFlat2, "Flat 2" },
        { ColorStyle::lcsUltraFlatXP, "Flat XP" },
        { ColorStyle::lcsAqua, "Aqua" },
        { ColorStyle::lcsDefault, "Default" },
        { ColorStyle::lcsQuicken, "Quicken" },
        { ColorStyle::lcsKDE, "KDE" },
    };
    int row = 0;
    for (const auto &s : styles) {
        grid->addWidget(new QLabel(QString::fromLatin1(s.name)), row, 0);
        // Three columns per style: normal, down and disabled.
        for (int state = 0; state < 3; ++state) {
            auto *b = new TLbSpeedButton(&panel);
            b->setColorStyle(s.style);
            b->setCaption(state == 0 ? QStringLiteral("&Normal")
                    : state == 1     ? QStringLiteral("Down")
                                     : QStringLiteral("Disabled"));
            b->setFixedSize(100, 23);
            if (state == 1) {
                // Each down button gets its own group index (row + 1), so latching it does not
                // release the down button of another row on the same panel.
                b->setGroupIndex(row + 1);
                b->setDown(true);
            }
            // Only the third column is disabled.
            b->setEnabled(state != 2);
            grid->addWidget(b, row, state + 1);
        }
        ++row;
    }
    panel.show();
    testsupport::saveScreen(&panel, QStringLiteral("LbSpeedButtonStyles"));
    const QList<TLbSpeedButton *> buttons = panel.findChildren<TLbSpeedButton *>();
    // 11 styles times 3 states gives 33 buttons.
    ASSERT_EQ(buttons.size(), 33);
    EXPECT_EQ(buttons.front()->caption(), QStringLiteral("&Normal"));
}
