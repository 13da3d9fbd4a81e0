#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Renders a window into $TALVENMARK_SCREENS_DIR/<name>.png so people can look at every window
// of the programs in one folder (scripts/screens). Does nothing when the variable is not set.
// Answers the file written, or an empty text.
QString saveScreen(QWidget *w, const QString &name);

} // namespace testsupport
