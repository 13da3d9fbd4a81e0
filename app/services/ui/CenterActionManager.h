#pragma once

#include <QPointer>
#include <QWidget>

class QAction;

// The main menu as the center builders see it: a bar whose items 1 to 7 are placeholders
// for the centers, and Tag, the item the next builder fills. The main window sets Tag to 1
// before the first builder runs; each builder raises it by one.
class CenterActionManager
{
public:
    explicit CenterActionManager(QWidget *actionBar)
        : m_bar(actionBar)
    {
    }

    int Tag = 0;

    // Puts the action in place of the bar's item at that index (appends when the bar has
    // fewer items).
    void placeAction(QAction *action, int index);
    QWidget *actionBar() const { return m_bar; }

private:
    QPointer<QWidget> m_bar;
};
