#include "app/services/ui/TChildForm.h"

#include "app/common/ui/WindowPlacement.h"

#include <QEvent>
#include <QLayout>
#include <QShowEvent>

namespace {

// The panel's client area: what the bands its layout puts at its top (the main window's
// caption band) leave free.
QRect clientArea(const QWidget *panel, const QWidget *self)
{
    QRect area = panel->rect();
    const QLayout *layout = panel->layout();
    if (!layout)
        return area;
    for (int i = 0; i < layout->count(); ++i) {
        const QWidget *band = layout->itemAt(i)->widget();
        if (!band || band == self || band->isHidden())
            continue;
        if (band->geometry().top() > area.top())
            break;
        area.setTop(band->geometry().bottom() + 1);
    }
    return area;
}

} // namespace

TChildForm::TChildForm(QWidget *aOwner)
    : QWidget(aOwner, Qt::Window)
{
}

TChildForm::TChildForm(QWidget *aOwner, QWidget *aParent)
    : QWidget(aParent)
    , m_asChild(true)
    , m_tempParent(aParent)
{
    Q_UNUSED(aOwner);
    if (aParent) {
        setGeometry(clientArea(aParent, this));
        aParent->installEventFilter(this);
    }
}

bool TChildForm::eventFilter(QObject *watched, QEvent *event)
{
    // Client alignment: the embedded window always covers its panel's client area.
    if (watched == m_tempParent && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        setGeometry(clientArea(m_tempParent, this));
    return QWidget::eventFilter(watched, event);
}

void TChildForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A stand-alone window opens in the middle of the screen each time it is shown (not when it
    // comes back from being minimised).
    if (m_asChild || event->spontaneous())
        return;
    windowplacement::centreOnScreen(this);
}
