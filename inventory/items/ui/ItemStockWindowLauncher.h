#pragma once

#include "app/common/Messages.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "platform/db/DbError.h"

#include <QString>
#include <QWidget>

// The launcher of a stock window over one item (the manual receipt, the return): the key must
// be an item number; the window is prepared for that item and shown, and answers the item's
// number in `newKey` when it saved. A database error is shown.
template <class Window>
void showItemStockWindow(const InventoryContext &context, QWidget *owner, const QString &key, QString &newKey)
{
    bool numeric = false;
    const int item = key.trimmed().toInt(&numeric);
    try {
        Window form(context.database, context.now, owner);
        if (!numeric) {
            Messages::information(Messages::recordNotFoundText());
            return;
        }
        if (!form.prepare(item))
            return;
        form.exec();
        if (form.savePressed())
            newKey = QString::number(form.itemNumber());
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}
