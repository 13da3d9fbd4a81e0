/*
 * Makes either a top-level window that centres itself on its screen the first time it is shown, or
 * a window embedded in a parent panel whose rectangle it takes at once and keeps taking through an
 * event filter on the panel's resizes.
 */
#include "app/services/TChildForm.h"

#include <QEvent>
#include <QScreen>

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
        setGeometry(aParent->rect());
        aParent->installEventFilter(this);
    }
}

bool TChildForm::eventFilter(QObject *watched, QEvent *event)
{
    // Client alignment: the embedded window always covers its panel.
    if (watched == m_tempParent && event->type() == QEvent::Resize)
        setGeometry(m_tempParent->rect());
    return QWidget::eventFilter(watched, event);
}

void TChildForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centring happens once, so a stand-alone window the user has moved stays where it was put
    // when shown again.
    if (m_asChild || m_centred)
        return;
    m_centred = true;
    if (QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
