#pragma once

#include <QList>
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

// What a user would find wrong with the window as it is laid out now, one line per fault, each
// naming the widget: a caption, label, button, navigation button, group box title or column
// title whose text is wider (or taller) than its room by the widget's own font metrics, or that
// a parent cuts off; a grid of a dialog whose columns do not fit it; a window larger than the
// screen it is on.
QStringList layoutFaults(QWidget *window);

// The faults of the window at its default size on each test screen: the size its code gives it,
// or the size it takes by itself when shown when the code gives none; a maximised window fills
// each screen. Each line names the screen. The window is left on the first screen.
QStringList layoutFaultsOnTestScreens(QWidget *window);

} // namespace testsupport
