/*
 * Builds the Purchase Orders center: the actions of the navigation panel, the list of orders as
 * its main window, and handlers that open the order entry, receiving and shopping list windows
 * through three launchers. Each launcher is bound to a reference to m_context, so a later
 * setContext also changes what they receive. After a window closes, the handler refreshes the
 * list, and updateActions enables the actions that need a current order again from the row it
 * stands on.
 */
#include "inventory/purchasing/ui/TformCenterPurchaseOrder.h"

#include "app/common/Messages.h"
#include "app/data/PermissionCodes.h"
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/CenterList.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/purchasing/ui/PurchasingContextOf.h"
#include "inventory/purchasing/ui/TformChildListPO.h"
#include "inventory/purchasing/ui/TformPurchaseOrderEntry.h"
#include "inventory/purchasing/ui/TformPurchaseOrderReceive.h"
#include "inventory/purchasing/ui/TformShoppingList.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <functional>

TformCenterPurchaseOrder::TformCenterPurchaseOrder(const InventoryContext &context, QObject *owner)
    : ListCenter(QStringLiteral("Purchase Orders"), owner)
    , m_context(purchasingContextOf(context))
    , m_entry(std::bind_front(&EditPurchaseOrder, std::cref(m_context)))
    , m_receive(std::bind_front(&ReceivePurchaseOrder, std::cref(m_context)))
    , m_shoppingList(std::bind_front(&ShowShoppingList, std::cref(m_context)))
{
    actFindRecord = centerAction(QStringLiteral("Find PO..."), &TformCenterPurchaseOrder::actFindRecordExecute);
    actFindRecord->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Empty headings split the panel's actions into groups; CenterActions returns them in this
    // same order.
    ActionSpacer3 = TformAppFrame::makeHeading(QString(), this);
    actNewRecord = centerAction(QStringLiteral("Create new PO..."), &TformCenterPurchaseOrder::actNewRecordExecute);
    actNewRecord->setShortcut(Qt::Key_F8);
    actEditRecord = centerAction(QStringLiteral("Edit this PO..."), &TformCenterPurchaseOrder::actEditRecordExecute);
    actEditRecord->setShortcut(Qt::Key_F9);
    actDeleteRecord
        = centerAction(QStringLiteral("Delete this PO..."), &TformCenterPurchaseOrder::actDeleteRecordExecute);
    actCopyRecord = centerAction(QStringLiteral("Copy this PO..."), &TformCenterPurchaseOrder::actCopyRecordExecute);
    Action1 = TformAppFrame::makeHeading(QString(), this);
    actReceivePO = centerAction(QStringLiteral("Receive PO..."), &TformCenterPurchaseOrder::actReceivePOExecute);
    actPreviewRecord = centerAction(QStringLiteral("View PO..."), &TformCenterPurchaseOrder::actPreviewRecordExecute);
    actPrint = centerAction(QStringLiteral("Print PO..."), &TformCenterPurchaseOrder::actPrintExecute);
    actGenerate = centerAction(QStringLiteral("Shopping list..."), &TformCenterPurchaseOrder::actGenerateExecute);
    actSpacer2 = TformAppFrame::makeHeading(QString(), this);
    actCustomizeView
        = centerAction(QStringLiteral("Customize view..."), &TformCenterPurchaseOrder::actCustomizeViewExecute);
    updateActions();
}

bool TformCenterPurchaseOrder::allowed(int operation) const
{
    // With no permission callback in the context, every operation is refused.
    return m_context.canUserDoOperation && m_context.canUserDoOperation(operation);
}

QList<QAction *> TformCenterPurchaseOrder::CenterActions() const
{
    return visibleActions({ actFindRecord, ActionSpacer3, actNewRecord, actEditRecord, actDeleteRecord, actCopyRecord,
        Action1, actReceivePO, actPreviewRecord, actPrint, actGenerate, actSpacer2, actCustomizeView });
}

TChildForm *TformCenterPurchaseOrder::CreateMainChild()
{
    auto *list = new TformChildListPO(nullptr, ParentFrame());
    setUpCenterList(*list, QStringLiteral("Purchase Orders List"), QStringLiteral("PurchaseOrders"),
        QStringLiteral("Number"), QStringLiteral("Number"));
    // Without the PurchaseOrders permission, no double-click action is set and the list opens
    // without editing.
    const bool mayEdit = allowed(permission::PurchaseOrders);
    // A double click edits.
    if (mayEdit)
        list->SetPreviewAction([this](QObject *) { actEditRecord->trigger(); });
    return startMainList(list, mayEdit, actNewRecord, actCopyRecord, actEditRecord, actDeleteRecord);
}

void TformCenterPurchaseOrder::HandPendingFind(const QString &findValue, const QString &findField)
{
    findInField(findValue, findField);
}

void TformCenterPurchaseOrder::updateActions()
{
    // Edit, delete, receive, copy and view need a current row; print needs one and a report
    // printer as well.
    const bool current = listStandsOnRow(m_mainListForm);
    for (QAction *a : { actEditRecord, actDeleteRecord, actReceivePO, actCopyRecord, actPreviewRecord })
        a->setEnabled(current);
    // Orders print through the report host once the program has one.
    actPrint->setEnabled(current && bool(m_context.reportPrinter));
}

// ---- actions ----

void TformCenterPurchaseOrder::actNewRecordExecute()
{
    QString newKey;
    // When permission is refused, newKey stays empty and the list is left as it was.
    if (checkPermission(permission::PurchaseOrders))
        m_entry(owner(), QString(), QString(), false, newKey);
    // The entry sets newKey to the saved order's number, so the list moves to the new order.
    if (!newKey.isEmpty())
        refreshList(newKey);
}

void TformCenterPurchaseOrder::actEditRecordExecute()
{
    QString newKey;
    if (checkPermission(permission::PurchaseOrders))
        m_entry(owner(), currentKey(), QString(), false, newKey);
    // An empty key keeps the current row; the refresh runs whether or not the entry saved.
    refreshList(QString());
}

void TformCenterPurchaseOrder::actDeleteRecordExecute()
{
    QString newKey;
    if (checkPermission(permission::PurchaseOrders))
        m_entry(owner(), currentKey(), QString(), true, newKey);
    // EditPurchaseOrder answers "x" only when the order was removed; a refusal or a cancel leaves
    // the list untouched.
    if (newKey == QLatin1String("x"))
        refreshList(QString());
}

void TformCenterPurchaseOrder::actCopyRecordExecute()
{
    QString newKey;
    // The "cOpY" mode is handed to EditPurchaseOrder with the current key; a saved copy's number
    // comes back in newKey.
    if (checkPermission(permission::PurchaseOrders))
        m_entry(owner(), currentKey(), QStringLiteral("cOpY"), false, newKey);
    if (!newKey.isEmpty())
        refreshList(newKey);
}

void TformCenterPurchaseOrder::actReceivePOExecute()
{
    QString newKey;
    // Receiving goes through the entry launcher with the "rEcEiVe" mode, so the permission check
    // and EditPurchaseOrder's routing come first.
    if (checkPermission(permission::PurchaseOrders))
        m_entry(owner(), currentKey(), QStringLiteral("rEcEiVe"), false, newKey);
    refreshList(QString());
}

void TformCenterPurchaseOrder::actPreviewRecordExecute()
{
    QString newKey;
    // Viewing opens the receive launcher in view mode, with no permission check here.
    m_receive(owner(), currentKey(), true, newKey);
    refreshList(QString());
}

void TformCenterPurchaseOrder::actPrintExecute()
{
    // Without an option reader, or when the "Purchase Order" option holds no positive report
    // number (a non-number reads as 0), nothing is printed.
    const int report = m_context.optionInteger ? m_context.optionInteger(QStringLiteral("Purchase Order")) : 0;
    if (report <= 0)
        return;
    if (!m_context.reportPrinter)
        return;
    try {
        // The report is limited to the current order by its criterion; a database error from the
        // printer is shown and does not leave the action.
        m_context.reportPrinter(report, QStringLiteral("Purchase"), { purchaseOrderCriterion(currentKey()) });
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

void TformCenterPurchaseOrder::actGenerateExecute()
{
    QStringList created;
    for (const qint64 number : m_shoppingList(owner()))
        created << QString::number(number);
    // value(0) is empty when no order was created, so the list then stays on its current row.
    refreshList(created.value(0));
    // The orders just made are selected and in view, as a new order is after its entry.
    if (m_mainListForm && !created.isEmpty())
        m_mainListForm->SelectKeys(created);
}

void TformCenterPurchaseOrder::refreshList(const QString &key)
{
    // Refreshing can change or lose the current row, so the actions are enabled again from the new
    // one.
    ListCenter::refreshList(key);
    updateActions();
}

void RegisterPurchaseOrderCenter(QWidget *panel, CenterActionManager &manager, const InventoryContext &context)
{
    TCustomCenter::BuildCenter(new TformCenterPurchaseOrder(context), panel, manager);
}
