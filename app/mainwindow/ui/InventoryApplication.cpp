/*
 * Catches a database error or a refused figure that escapes any event handler, shows it as a
 * message, and lets the event loop go on. For a database error, operationOf supplies the phrase
 * naming the window where it happened.
 */
#include "app/mainwindow/ui/InventoryApplication.h"

#include "app/common/DatabaseErrorReport.h"
#include "app/common/Messages.h"
#include "app/common/NumberRangeError.h"
#include "platform/db/DbError.h"

#include <QWidget>

InventoryApplication::InventoryApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool InventoryApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(operationOf(receiver), error);
        // Returning false reports the event as unhandled; the exception stops here instead of
        // leaving the event loop.
        return false;
    } catch (const NumberRangeError &error) {
        // A figure refused as beyond any quantity or amount (a sum of absurd amounts typed in).
        Messages::error(error.message());
        return false;
    }
}

QString InventoryApplication::operationOf(QObject *receiver)
{
    // Walks up to the first widget only. A button in a window titled "Vendors" gives working in
    // "Vendors"; an untitled window gives the general phrase.
    for (QObject *object = receiver; object; object = object->parent()) {
        if (const auto *widget = qobject_cast<QWidget *>(object)) {
            const QString title = widget->window()->windowTitle();
            if (!title.isEmpty())
                return QStringLiteral("working in \"%1\"").arg(title);
            break;
        }
    }
    return QStringLiteral("working in the program");
}
