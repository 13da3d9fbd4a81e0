#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QScreen;
class QWidget;

namespace testsupport {

// The screens of every test program: a 1366×768 laptop screen (the primary one) and a
// 1920×1080 screen to its right (TestMain gives the offscreen platform both).
inline const QList<QSize> &testScreenSizes()
{
    static const QList<QSize> sizes { QSize(1366, 768), QSize(1920, 1080) };
    return sizes;
}
QScreen *testScreen(const QSize &size);

// What a desktop adds that the offscreen platform has not: a window manager's frame around each
// window, a title bar of 32 px over borders of 4 px, and a taskbar of 40 px along the bottom of a
// screen that reports none. A window with its frame must lie inside what the taskbar leaves.
inline constexpr QMargins FrameAllowance { 4, 36, 4, 4 };
inline constexpr int PanelAllowance = 40;
// The part of the screen a window with its frame may take.
QRect roomForWindows(const QScreen *screen);
// The window with the frame a window manager draws around it.
QRect withFrame(const QWidget *window);

// What a user would find wrong with the window as it is laid out and placed now, one line per
// fault, each naming the widget: a caption, label, button, navigation button, group box title or
// column title whose text is wider (or taller) than its room by the widget's own font metrics, or
// that a parent cuts off; a grid of a dialog whose columns do not fit it; a window that with its
// frame is larger than the room its screen leaves for windows, or cannot be made that small, or
// lies partly outside that room (its title bar above the top, its bottom under the taskbar).
QStringList layoutFaults(QWidget *window);

// The faults of the window as it opens on each test screen: the check does not size or move it
// but opens it anew with the mouse on that screen, as a user would there, and takes the size and
// position the window and the program's placement chose (a window whose parent window is shown
// opens over it, on the parent's screen); a maximised window fills each screen. A dialog already
// running modally cannot be opened anew: it is checked where it opened, and elsewhere only for
// its size. Each line names the screen. The window is left on the first screen.
QStringList layoutFaultsOnTestScreens(QWidget *window);

} // namespace testsupport
