/*
 * Helpers that tie a TformChildList to the application services and a window's actions.
 * setUpCenterList gives the list its connections, registry path and table, using one key field as
 * both the primary key and the center key. offerListRecordActions either hides the four record
 * actions or lets the list trigger them. followListCurrentRow calls back on a current-row change
 * and on a model reset. refreshListShowingErrors shows a database error as a message instead of
 * passing it on.
 */
#include "app/list/ui/CenterList.h"

#include "app/common/Messages.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/TformChildList.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>

void setUpCenterList(TformChildList &list, const QString &caption, const QString &table, const QString &keyField,
    const QString &nameField)
{
    TdcApplicationServices &services = ApplicationServices();
    list.SetListCaption(caption);
    list.SetDataConnection(services.DataConnection());
    list.SetListRegistryPath(services.UserRegistryPath());
    list.SetSystemDataConnection(services.SystemDataConnection());
    list.SetPrimaryKeyField(keyField);
    list.SetCenterKeyField(keyField);
    list.SetCenterNameField(nameField);
    list.SetFieldTableName(table);
}

void offerListRecordActions(TformChildList &list, bool allowed, QAction *newRecord, QAction *copyRecord,
    QAction *editRecord, QAction *deleteRecord)
{
    // When not allowed, all four actions are hidden and the list gets no handlers.
    if (!allowed) {
        for (QAction *a : { newRecord, editRecord, copyRecord, deleteRecord })
            a->setVisible(false);
        return;
    }
    list.SetNewAction([newRecord](QObject *) { newRecord->trigger(); });
    list.SetCopyAction([copyRecord](QObject *) { copyRecord->trigger(); });
    list.SetEditAction([editRecord](QObject *) { editRecord->trigger(); });
    list.SetDeleteAction([deleteRecord](QObject *) { deleteRecord->trigger(); });
}

void followListCurrentRow(TformChildList &list, QObject *context, const std::function<void()> &changed)
{
    QObject::connect(
        list.gridList->selectionModel(), &QItemSelectionModel::currentRowChanged, context, [changed] { changed(); });
    // A reset replaces the rows without a row change, so the callback is also tied to it.
    QObject::connect(list.queryList, &QAbstractItemModel::modelReset, context, [changed] { changed(); });
}

bool listStandsOnRow(const TformChildList *list)
{
    // A valid grid index alone is not enough; the row's key must also be non-empty.
    return list && list->gridList->currentIndex().isValid() && !list->KeyValue().isEmpty();
}

void refreshListShowingErrors(TformChildList *list, const QString &key)
{
    if (!list)
        return;
    try {
        list->RefreshTheQuery(key);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

// Keeps the order of the given actions, dropping the hidden ones.
QList<QAction *> visibleActions(const QList<QAction *> &actions)
{
    QList<QAction *> visible;
    for (QAction *a : actions)
        if (a->isVisible())
            visible.append(a);
    return visible;
}

void toggleListFind(TformChildList *list)
{
    if (list)
        list->SetFindActive(!list->FindActive());
}
