/*
 * Places a center's menu action in the bar; inserting before the placeholder and then removing it
 * keeps the action at the placeholder's position.
 */
#include "app/services/ui/CenterActionManager.h"

#include <QAction>

void CenterActionManager::placeAction(QAction *action, int index)
{
    if (!m_bar || !action)
        return;
    const QList<QAction *> items = m_bar->actions();
    if (index >= 0 && index < items.size()) {
        QAction *placeholder = items[index];
        m_bar->insertAction(placeholder, action);
        m_bar->removeAction(placeholder);
    } else {
        m_bar->addAction(action);
    }
}
