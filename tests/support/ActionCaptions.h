#pragma once

#include <QAction>
#include <QList>
#include <QStringList>

namespace testsupport {

// The captions of actions in their order, as a menu or a center's action list shows them.
inline QStringList actionCaptions(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *a : actions)
        out << a->text();
    return out;
}

} // namespace testsupport
