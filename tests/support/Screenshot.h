#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Checks the window's layout at its default size on every test screen (LayoutCheck.h): each
// fault found fails the test, naming the picture, the screen and the widget. Then renders the
// window, as it stands on the first screen, into $TALVENMARK_SCREENS_DIR/<name>.png so people
// can look at every window of the programs in one folder (scripts/screens); without the variable
// no picture is written. Answers the file written, or an empty text.
QString saveScreen(QWidget *w, const QString &name);

} // namespace testsupport
