/*
 * Stacks QuickViewPanel widgets in one vertical layout and keeps their order in m_panels, which is
 * the only source arrange uses to rebuild the layout. A panel's dropped signal leads to
 * panelDropped, which works out a new index, and movePanel moves the panel and emits orderChanged.
 * setOrder reorders without emitting, so restoring a saved order does not report a change.
 */
#include "app/home/ui/QuickViewGroup.h"

#include "app/home/ui/QuickViewPanel.h"

#include <QVBoxLayout>

QuickViewGroup::QuickViewGroup(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(14, 8, 14, 8);
    m_layout->setSpacing(8);
    // The trailing stretch pushes the panels to the top; arrange adds it again after each rebuild.
    m_layout->addStretch(1);
}

void QuickViewGroup::addPanel(QuickViewPanel *panel)
{
    panel->setParent(this);
    m_panels.append(panel);
    // The lambda captures the panel, so panelDropped knows which panel was released without
    // checking the sender.
    connect(panel, &QuickViewPanel::dropped, this,
        [this, panel](const QPoint &globalPos) { panelDropped(panel, globalPos); });
    arrange();
}

QStringList QuickViewGroup::order() const
{
    QStringList names;
    for (const QuickViewPanel *panel : m_panels)
        names << panel->objectName();
    return names;
}

void QuickViewGroup::setOrder(const QStringList &panelNames)
{
    QList<QuickViewPanel *> ordered;
    for (const QString &name : panelNames)
        for (QuickViewPanel *panel : std::as_const(m_panels))
            if (panel->objectName() == name && !ordered.contains(panel))
                ordered.append(panel);
    for (QuickViewPanel *panel : std::as_const(m_panels))
        if (!ordered.contains(panel))
            ordered.append(panel);
    m_panels = ordered;
    arrange();
}

void QuickViewGroup::movePanel(QuickViewPanel *panel, int index)
{
    const qsizetype from = m_panels.indexOf(panel);
    if (from < 0)
        return;
    // Out-of-range indexes are clamped to the ends. Only a real move relays out and emits
    // orderChanged.
    index = qBound(0, index, int(m_panels.size()) - 1);
    if (from == index)
        return;
    m_panels.move(from, index);
    arrange();
    emit orderChanged();
}

void QuickViewGroup::arrange()
{
    // Only the layout items are deleted here; the panels stay children of this widget and are
    // added again below.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    for (QuickViewPanel *panel : std::as_const(m_panels))
        m_layout->addWidget(panel, 0, Qt::AlignHCenter);
    m_layout->addStretch(1);
    m_layout->invalidate();
}

void QuickViewGroup::panelDropped(QuickViewPanel *panel, const QPoint &globalPos)
{
    const int y = mapFromGlobal(globalPos).y();
    // The panel goes before the first other visible panel whose middle lies below the point.
    int index = 0;
    for (QuickViewPanel *other : std::as_const(m_panels)) {
        if (other == panel)
            continue;
        // The index counts other panels in list order, hidden ones included, up to the first
        // visible one whose middle lies below the drop point. For example, with A, B, C and A
        // dropped between B's and C's middles, the index is 1, and move(0, 1) gives B, A, C.
        if (other->isVisible() && other->geometry().center().y() > y)
            break;
        ++index;
    }
    movePanel(panel, index);
}
