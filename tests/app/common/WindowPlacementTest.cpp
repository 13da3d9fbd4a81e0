// Where windows open, frame and taskbar counted as the layout check counts them: the placement
// every program installs (the tests' main installs it too) acts on any window that is shown.
#include "app/common/ui/WindowPlacement.h"

#include "tests/support/LayoutCheck.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Runs the event loop three rounds so that a show, and any move or resize the placement makes
// after it, are handled before the test reads geometry.
void settle()
{
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
}

// Looks the 1366x768 test screen up by its size each time it is needed, as secondScreen does for
// 1920x1080.
QScreen *laptop()
{
    return testsupport::testScreen(QSize(1366, 768));
}

QScreen *secondScreen()
{
    return testsupport::testScreen(QSize(1920, 1080));
}

// Formats a rectangle as width x height and position, e.g. "1000x760 at 0,0", for failure
// messages.
std::string text(const QRect &r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ","
        + std::to_string(r.y());
}

// A 760-high client on a 768-high screen cannot fit once the taskbar and frame are counted, so the
// placement cuts only the height and leaves the width at 1000.
TEST(WindowPlacement, ADialogTallerThanTheLaptopOpensAsHighAsTheRoomWithItsTitleBarOnScreen)
{
    QDialog dialog;
    dialog.setScreen(laptop());
    dialog.resize(1000, 760);
    dialog.show();
    settle();
    const QRect room = testsupport::roomForWindows(laptop());
    const QRect framed = testsupport::withFrame(&dialog);
    EXPECT_TRUE(room.contains(framed)) << text(framed) << " in " << text(room);
    // The framed window fills the room top to bottom: its client height is the room's height less
    // the frame allowance's top and bottom.
    EXPECT_EQ(
        dialog.height(), room.height() - testsupport::FrameAllowance.top() - testsupport::FrameAllowance.bottom());
    EXPECT_EQ(dialog.width(), 1000);
}

// A fixed size cannot be shrunk, so the size stays 900x740 and the frame's top is put at the
// room's top; the bottom is left unchecked because it cannot fit.
TEST(WindowPlacement, AFixedDialogTallerThanTheRoomOpensWithItsTitleBarAtTheTop)
{
    QDialog dialog;
    dialog.setScreen(laptop());
    dialog.setFixedSize(900, 740);
    dialog.show();
    settle();
    const QRect room = testsupport::roomForWindows(laptop());
    const QRect framed = testsupport::withFrame(&dialog);
    EXPECT_EQ(dialog.size(), QSize(900, 740));
    EXPECT_EQ(framed.top(), room.top()) << text(framed);
    EXPECT_GE(framed.left(), room.left()) << text(framed);
}

TEST(WindowPlacement, ADialogOpensCentredOnItsParentWindow)
{
    QWidget parent;
    parent.setScreen(laptop());
    parent.setGeometry(200, 150, 800, 500);
    parent.show();
    settle();
    QDialog dialog(&parent);
    dialog.resize(300, 200);
    dialog.show();
    settle();
    // Centres are compared frame to frame, and a gap of up to 2 pixels, x plus y, is allowed for
    // rounding.
    const QPoint offset = testsupport::withFrame(&dialog).center() - testsupport::withFrame(&parent).center();
    EXPECT_LE(offset.manhattanLength(), 2) << text(dialog.geometry()) << " over " << text(parent.geometry());
}

TEST(WindowPlacement, AWindowPutUnderTheTaskbarByItsCodeIsMovedUpOnItsScreen)
{
    QWidget window;
    window.setScreen(laptop());
    // At y 600 a 300-high window would reach 900, below the 768-high screen; it must be moved up
    // inside the room, keeping its x of 100 and its size.
    window.setGeometry(100, 600, 400, 300);
    window.show();
    settle();
    const QRect room = testsupport::roomForWindows(laptop());
    const QRect framed = testsupport::withFrame(&window);
    EXPECT_TRUE(room.contains(framed)) << text(framed);
    EXPECT_EQ(window.geometry().left(), 100);
    EXPECT_EQ(window.size(), QSize(400, 300));
}

TEST(WindowPlacement, AWindowOpensOnTheScreenTheMouseIsOnAndFitsThatScreen)
{
    // No setScreen here, so only the cursor's position chooses the screen; 1900x1075 plus frame is
    // too big for that screen's room and must be fitted.
    QCursor::setPos(secondScreen()->geometry().center());
    QWidget window;
    window.resize(1900, 1075);
    window.show();
    settle();
    // Puts the cursor back on the laptop screen so windows shown by later tests do not open on the
    // second screen.
    QCursor::setPos(laptop()->geometry().center());
    const QRect room = testsupport::roomForWindows(secondScreen());
    const QRect framed = testsupport::withFrame(&window);
    EXPECT_TRUE(room.contains(framed)) << text(framed) << " in " << text(room);
}

TEST(WindowPlacement, TheRoomForAWindowIsWhatItsScreenLeavesLessItsFrame)
{
    QDialog dialog;
    dialog.setScreen(laptop());
    const QMargins frame = testsupport::FrameAllowance;
    // roomFor needs only the window's screen, not a show: it is the room's size shrunk by the
    // frame allowance on each side.
    EXPECT_EQ(windowplacement::roomFor(&dialog), testsupport::roomForWindows(laptop()).size().shrunkBy(frame));
}

} // namespace
