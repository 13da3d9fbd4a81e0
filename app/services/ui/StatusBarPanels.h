#pragma once

#include <QList>

class QLabel;
class QStatusBar;

// A status bar divided into fixed-width text panels, numbered from 0 at the left.
namespace StatusBarPanels {

QList<QLabel *> addPanels(QStatusBar *bar, const QList<int> &widths);
// The panel of that number, or null when the bar has none.
QLabel *panel(const QStatusBar *bar, int index);

} // namespace StatusBarPanels
