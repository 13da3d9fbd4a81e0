/*
 * Creates framed, sunken label panels on a status bar and finds them again by the object name
 * their index gives, so callers need not keep the pointers.
 */
#include "app/services/ui/StatusBarPanels.h"

#include <QLabel>
#include <QStatusBar>

namespace StatusBarPanels {

namespace {
QString panelName(int index)
{
    return QStringLiteral("StatusPanel%1").arg(index);
}
} // namespace

QList<QLabel *> addPanels(QStatusBar *bar, const QList<int> &widths)
{
    QList<QLabel *> panels;
    for (int i = 0; i < widths.size(); ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(panelName(i));
        label->setMinimumWidth(widths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // The last panel takes what is left of the bar.
        bar->addWidget(label, i + 1 == widths.size() ? 1 : 0);
        panels.append(label);
    }
    return panels;
}

QLabel *panel(const QStatusBar *bar, int index)
{
    // Index 2 looks for "StatusPanel2" among the bar's direct children only; a null bar or a
    // missing panel answers null.
    return bar ? bar->findChild<QLabel *>(panelName(index), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace StatusBarPanels
