#pragma once

#include <QSize>

class QWidget;

// Every top-level window of a program opens inside the part of its screen left for windows, with
// its title bar on screen (windowfit): no larger than that part leaves room for, down to its
// minimum size; centred on its parent window, or on the screen, unless its code gave it a
// position; and moved inside that part. Windows do nothing for it: the program installs the
// placement once, and it acts each time a window is shown, after the window's own show handling
// (a dialog's centring by Qt included) and before the window reaches the screen.
namespace windowplacement {

// Places every top-level window from now on when it is shown. Once per program, after the
// QApplication is made.
void install();

// The largest size the window (without its frame) may take on the screen it opens on.
QSize roomFor(const QWidget *window);

// Centres the window on the screen the user works on (where there are several, the one the mouse
// is on), whatever its parent: for windows that open in the middle of the screen. The position
// then counts as the window's own.
void centreOnScreen(QWidget *window);

} // namespace windowplacement
