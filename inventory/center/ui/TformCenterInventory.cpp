/*
 * Runs the Inventory center: it builds the navigation actions, opens the inventory list as the
 * center's one window, and routes each action to a launcher. Every launcher starts bound to this
 * center's own context, and a setter can replace it. Item actions read the key of the row the list
 * stands on and refresh the list afterwards, so its details show current data. The permission
 * check is the injected one when set, otherwise the context's, and it gates the item and stock
 * commands before any window opens.
 */
#include "inventory/center/ui/TformCenterInventory.h"

#include "app/common/Messages.h"
#include "app/data/PermissionCodes.h"
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/CenterList.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/adjust/ui/TformAdjust.h"
#include "inventory/adjust/ui/TformMultipleAdjustment.h"
#include "inventory/costs/ui/TformChangePrice.h"
#include "inventory/count/ui/TformAdjustCount.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "inventory/list/InventoryDetailsData.h"
#include "inventory/list/ui/TformChildListInventory.h"
#include "inventory/receipts/ui/TformManualReceive.h"
#include "inventory/receipts/ui/TformMultipleReceipts.h"
#include "inventory/returns/ui/TformReturn.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <functional>

namespace {
const QString NoRecipe = QStringLiteral("0");
} // namespace

// The launchers are bound by std::cref to the member m_context, not to the argument, so they see
// the copy this center owns. This relies on m_context being declared before them, so it is built
// first.
TformCenterInventory::TformCenterInventory(InventoryContext context, QObject *owner)
    : ListCenter(QStringLiteral("Inventory"), owner)
    , m_context(std::move(context))
    , m_itemEntry(itemEntryOf(m_context))
    , m_adjust(std::bind_front(&AdjustStock, std::cref(m_context)))
    , m_count(std::bind_front(&ShowAdjustCount, std::cref(m_context)))
    , m_multipleAdjust(std::bind_front(&ShowMultipleAdjustment, std::cref(m_context)))
    , m_manualReceipt(std::bind_front(&ShowManualReceive, std::cref(m_context)))
    , m_multipleReceipt(std::bind_front(&ShowMultipleReceipts, std::cref(m_context)))
    , m_return(std::bind_front(&ShowReturn, std::cref(m_context)))
    , m_changeCosts(std::bind_front(&ShowChangePrice, std::cref(m_context)))
{
    actFindRecord = centerAction(QStringLiteral("Find inventory item..."), &TformCenterInventory::actFindRecordExecute);
    actFindRecord->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    ActionSpacer = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actNewRecord = centerAction(QStringLiteral("Add new item..."), &TformCenterInventory::actNewRecordExecute);
    actNewRecord->setShortcut(Qt::Key_F8);
    actEditRecord = centerAction(QStringLiteral("Edit this item..."), &TformCenterInventory::actEditRecordExecute);
    actEditRecord->setShortcut(Qt::Key_F9);
    actCopyRecord = centerAction(QStringLiteral("Copy this item..."), &TformCenterInventory::actCopyRecordExecute);
    actDeleteRecord
        = centerAction(QStringLiteral("Delete this item..."), &TformCenterInventory::actDeleteRecordExecute);
    actSpacer4 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actAdjustInventory
        = centerAction(QStringLiteral("Single adjustment..."), &TformCenterInventory::actAdjustInventoryExecute);
    actMultipleAdjust
        = centerAction(QStringLiteral("Multiple adjustments..."), &TformCenterInventory::actMultipleAdjustExecute);
    actManualReceipt
        = centerAction(QStringLiteral("Single receipt..."), &TformCenterInventory::actManualReceiptExecute);
    actMultipleReceipt
        = centerAction(QStringLiteral("Multiple receipts..."), &TformCenterInventory::actMultipleReceiptExecute);
    actReturn = centerAction(QStringLiteral("Return item..."), &TformCenterInventory::actReturnExecute);
    actSpacer2 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actChangeCosts = centerAction(QStringLiteral("Change costs..."), &TformCenterInventory::actChangeCostsExecute);
    actAdjustCount = centerAction(QStringLiteral("Inventory count..."), &TformCenterInventory::actAdjustCountExecute);
    actSpacer3 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actCustomizeView
        = centerAction(QStringLiteral("Customize view..."), &TformCenterInventory::actCustomizeViewExecute);
    // The item actions start disabled. updateActions enables them once the list stands on a row.
    for (QAction *a : itemActions())
        a->setEnabled(false);
}

QList<QAction *> TformCenterInventory::itemActions() const
{
    return { actEditRecord, actCopyRecord, actDeleteRecord, actAdjustInventory, actMultipleAdjust, actManualReceipt,
        actMultipleReceipt, actReturn };
}

// An injected check replaces the context's check entirely. When neither is set, every operation is
// refused.
bool TformCenterInventory::allowed(int operation) const
{
    if (m_canUserDoOperation)
        return m_canUserDoOperation(operation);
    return m_context.canUserDoOperation && m_context.canUserDoOperation(operation);
}

QList<QAction *> TformCenterInventory::CenterActions() const
{
    return visibleActions({ actFindRecord, ActionSpacer, actNewRecord, actEditRecord, actCopyRecord, actDeleteRecord,
        actSpacer4, actAdjustInventory, actMultipleAdjust, actManualReceipt, actMultipleReceipt, actReturn, actSpacer2,
        actChangeCosts, actAdjustCount, actSpacer3, actCustomizeView });
}

TChildForm *TformCenterInventory::CreateMainChild()
{
    auto *list = new TformChildListInventory(nullptr, ParentFrame());
    list->setContext(m_context);
    setUpCenterList(*list, QStringLiteral("Inventory List"), QStringLiteral("Inventory"), QStringLiteral("Number"),
        QStringLiteral("Description"));
    // Whether the list allows item editing follows the same InventoryItems permission that the
    // new, edit, copy and delete commands check.
    return startMainList(
        list, allowed(permission::InventoryItems), actNewRecord, actCopyRecord, actEditRecord, actDeleteRecord);
}

// The item handed over (a Home page link) is the one the list stands on: when the list's Find
// filter leaves it out, the filter is cleared so that it shows.
void TformCenterInventory::HandPendingFind(const QString &findValue, const QString &)
{
    if (!m_mainListForm)
        return;
    m_mainListForm->RunQuery(findValue);
    // The filter is cleared only when it is not empty, which avoids running an identical second
    // query. Example: with "bolt" typed in Find and item 1042 handed over, the first query misses
    // 1042, so Find is cleared and the query runs again unfiltered.
    if (m_mainListForm->KeyValue() != findValue && !m_mainListForm->edFind->text().isEmpty()) {
        m_mainListForm->edFind->clear();
        m_mainListForm->RunQuery(findValue);
    }
}

void TformCenterInventory::ShowCurrentChild(QObject *sender)
{
    // A list made by this show computed the details with its first query; one shown again
    // reads them anew, since other windows may have moved stock meanwhile.
    const bool shownBefore = !m_mainListForm.isNull();
    // Both flags are taken before the base call. On the first show that call creates the list, so
    // checking m_mainListForm afterwards could not tell a new list from a reused one.
    const bool finding = HasPendingFind();
    TCustomCenter::ShowCurrentChild(sender);
    if (shownBefore && m_mainListForm)
        m_mainListForm->RefreshItemDetails();
    // The item handed over is in sight once the list has its size.
    if (finding && m_mainListForm)
        m_mainListForm->gridList->scrollTo(m_mainListForm->gridList->currentIndex());
}

void TformCenterInventory::updateActions()
{
    // Only the eight item actions follow the highlight. Find, new, costs, count and customize keep
    // their state.
    const bool highlighted = listStandsOnRow(m_mainListForm);
    for (QAction *a : itemActions())
        a->setEnabled(highlighted);
}

// ---- actions ----

void TformCenterInventory::actNewRecordExecute()
{
    if (!checkPermission(permission::InventoryItems))
        return;
    QString newKey;
    // An empty key asks for a new item, and the entry fills newKey only when one is saved. An
    // empty result leaves the list untouched.
    m_itemEntry(owner(), QString(), QString(), false, NoRecipe, newKey);
    if (!newKey.isEmpty() && m_mainListForm)
        refreshList(newKey);
}

void TformCenterInventory::actEditRecordExecute()
{
    if (!checkPermission(permission::InventoryItems))
        return;
    if (!m_mainListForm)
        return;
    QString newKey;
    // The list is re-read even when the entry is cancelled, since the entry may have saved before
    // closing.
    m_itemEntry(owner(), m_mainListForm->KeyValue(), QString(), false, NoRecipe, newKey);
    refreshList(QString());
}

void TformCenterInventory::actCopyRecordExecute()
{
    if (!checkPermission(permission::InventoryItems))
        return;
    if (!m_mainListForm)
        return;
    QString newKey;
    // The second argument carries the copy marker. The copy's key comes back in newKey, and the
    // list moves onto the copy.
    m_itemEntry(owner(), m_mainListForm->KeyValue(), QStringLiteral("cOpY"), false, NoRecipe, newKey);
    if (!newKey.isEmpty())
        refreshList(newKey);
}

void TformCenterInventory::actDeleteRecordExecute()
{
    if (!checkPermission(permission::InventoryItems))
        return;
    if (!m_mainListForm)
        return;
    const QString key = m_mainListForm->KeyValue();
    bool numeric = false;
    // Keys that are not integers, such as an empty key when no row is current, stop the delete
    // silently before any query.
    const qint64 number = key.toLongLong(&numeric);
    if (!numeric)
        return;
    QList<RelatedRecipe> recipes;
    try {
        recipes = InventoryDetailsData(m_mainListForm->DataConnection()).relatedRecipes(number);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    if (!recipes.isEmpty()) {
        // An item that a recipe uses stays; the message names every such recipe.
        QString text = QStringLiteral("This item cannot be deleted.  It is part of one of the following recipes: \n\r");
        for (const RelatedRecipe &recipe : std::as_const(recipes))
            text += QStringLiteral("\n\r") + recipe.name;
        Messages::plain(text);
        return;
    }
    QString newKey;
    // The entry is opened in delete mode. It reports a completed delete by setting newKey to "x",
    // and only then is the list re-read.
    m_itemEntry(owner(), key, QString(), true, NoRecipe, newKey);
    if (newKey == QLatin1String("x"))
        refreshList(QString());
}

// The stock windows refresh the list afterwards whether or not they opened: the item's details
// show its stock as it is now.
void TformCenterInventory::runStockWindow(int operation, const std::function<void()> &open)
{
    // An operation of 0 skips the permission check. Return, change costs and count pass 0.
    if (operation == 0 || checkPermission(operation))
        open();
    if (m_mainListForm)
        refreshList(QString());
}

void TformCenterInventory::actAdjustInventoryExecute()
{
    runStockWindow(permission::AdjustmentsAndReceipts, [this] {
        // The key is read when the window is about to open, not when the action fires. With no
        // current row nothing opens, yet runStockWindow still refreshes.
        const QString key = m_mainListForm ? m_mainListForm->KeyValue() : QString();
        if (!key.isEmpty())
            m_adjust(owner(), key, false, false, QString(), QString(), 0, 0, QDateTime(), QString());
    });
}

void TformCenterInventory::actMultipleAdjustExecute()
{
    runStockWindow(permission::AdjustmentsAndReceipts, [this] { m_multipleAdjust(owner()); });
}

void TformCenterInventory::actManualReceiptExecute()
{
    runStockWindow(permission::AdjustmentsAndReceipts, [this] {
        const QString key = m_mainListForm ? m_mainListForm->KeyValue() : QString();
        QString newKey;
        if (!key.isEmpty())
            m_manualReceipt(owner(), key, newKey);
    });
}

void TformCenterInventory::actMultipleReceiptExecute()
{
    runStockWindow(permission::AdjustmentsAndReceipts, [this] { m_multipleReceipt(owner()); });
}

void TformCenterInventory::actReturnExecute()
{
    runStockWindow(0, [this] {
        const QString key = m_mainListForm ? m_mainListForm->KeyValue() : QString();
        QString newKey;
        if (!key.isEmpty())
            m_return(owner(), key, newKey);
    });
}

void TformCenterInventory::actChangeCostsExecute()
{
    runStockWindow(0, [this] { m_changeCosts(owner()); });
}

void TformCenterInventory::actAdjustCountExecute()
{
    runStockWindow(0, [this] { m_count(owner()); });
}

void RegisterInventoryCenter(QWidget *panel, CenterActionManager &manager, const InventoryContext &context)
{
    // The center is built over a copy of the context, so the caller's context need not outlive it.
    TCustomCenter::BuildCenter(new TformCenterInventory(context), panel, manager);
}
