#include "inventory/center/ui/TformCenterInventory.h"

#include "app/common/Messages.h"
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/adjust/ui/TformAdjust.h"
#include "inventory/adjust/ui/TformMultipleAdjustment.h"
#include "inventory/costs/ui/TformChangePrice.h"
#include "inventory/count/ui/TformAdjustCount.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "inventory/list/InventoryDetailsData.h"
#include "inventory/list/ui/TformChildListInventory.h"
#include "inventory/receipts/ui/TformManualReceive.h"
#include "inventory/receipts/ui/TformMultipleReceipts.h"
#include "inventory/returns/ui/TformReturn.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>

namespace {
const QString AccessDenied = QStringLiteral("Access Denied.");
const QString NoRecipe = QStringLiteral("0");
} // namespace

TformCenterInventory::TformCenterInventory(QObject *owner)
    : TCustomCenter(QStringLiteral("Inventory"), owner)
    , m_itemEntry(&EditInventoryItem)
    , m_adjust(&AdjustStock)
    , m_count(&ShowAdjustCount)
    , m_multipleAdjust(&ShowMultipleAdjustment)
    , m_manualReceipt(&ShowManualReceive)
    , m_multipleReceipt(&ShowMultipleReceipts)
    , m_return(&ShowReturn)
    , m_changeCosts(&ShowChangePrice)
{
    auto action = [this](const QString &caption, void (TformCenterInventory::*run)()) {
        auto *a = new QAction(caption, this);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    actFindRecord = action(QStringLiteral("Find inventory item..."), &TformCenterInventory::actFindRecordExecute);
    actFindRecord->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    ActionSpacer = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actNewRecord = action(QStringLiteral("Add new item..."), &TformCenterInventory::actNewRecordExecute);
    actNewRecord->setShortcut(Qt::Key_F8);
    actEditRecord = action(QStringLiteral("Edit this item..."), &TformCenterInventory::actEditRecordExecute);
    actEditRecord->setShortcut(Qt::Key_F9);
    actCopyRecord = action(QStringLiteral("Copy this item..."), &TformCenterInventory::actCopyRecordExecute);
    actDeleteRecord = action(QStringLiteral("Delete this item..."), &TformCenterInventory::actDeleteRecordExecute);
    actSpacer4 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actAdjustInventory
        = action(QStringLiteral("Single adjustment..."), &TformCenterInventory::actAdjustInventoryExecute);
    actMultipleAdjust
        = action(QStringLiteral("Multiple adjustments..."), &TformCenterInventory::actMultipleAdjustExecute);
    actManualReceipt = action(QStringLiteral("Single receipt..."), &TformCenterInventory::actManualReceiptExecute);
    actMultipleReceipt
        = action(QStringLiteral("Multiple receipts..."), &TformCenterInventory::actMultipleReceiptExecute);
    actReturn = action(QStringLiteral("Return item..."), &TformCenterInventory::actReturnExecute);
    actSpacer2 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actChangeCosts = action(QStringLiteral("Change costs..."), &TformCenterInventory::actChangeCostsExecute);
    actAdjustCount = action(QStringLiteral("Inventory count..."), &TformCenterInventory::actAdjustCountExecute);
    actSpacer3 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actCustomizeView = action(QStringLiteral("Customize view..."), &TformCenterInventory::actCustomizeViewExecute);
    for (QAction *a : itemActions())
        a->setEnabled(false);
}

QList<QAction *> TformCenterInventory::itemActions() const
{
    return { actEditRecord, actCopyRecord, actDeleteRecord, actAdjustInventory, actMultipleAdjust, actManualReceipt,
        actMultipleReceipt, actReturn };
}

bool TformCenterInventory::allowed(int operation) const
{
    if (m_canUserDoOperation)
        return m_canUserDoOperation(operation);
    return inventoryItemEntryContextOf().canUserDoOperation(operation);
}

bool TformCenterInventory::checkPermission(int operation) const
{
    if (allowed(operation))
        return true;
    Messages::plain(AccessDenied);
    return false;
}

QWidget *TformCenterInventory::owner() const
{
    return m_mainListForm ? static_cast<QWidget *>(m_mainListForm) : ParentFrame();
}

QList<QAction *> TformCenterInventory::CenterActions() const
{
    QList<QAction *> actions;
    for (QAction *a : { actFindRecord, ActionSpacer, actNewRecord, actEditRecord, actCopyRecord, actDeleteRecord,
             actSpacer4, actAdjustInventory, actMultipleAdjust, actManualReceipt, actMultipleReceipt, actReturn,
             actSpacer2, actChangeCosts, actAdjustCount, actSpacer3, actCustomizeView })
        if (a->isVisible())
            actions.append(a);
    return actions;
}

TChildForm *TformCenterInventory::CreateMainChild()
{
    TdcApplicationServices &services = ApplicationServices();
    auto *list = new TformChildListInventory(nullptr, ParentFrame());
    list->SetListCaption(QStringLiteral("Inventory List"));
    list->SetDataConnection(services.DataConnection());
    list->SetListRegistryPath(services.UserRegistryPath());
    list->SetSystemDataConnection(services.SystemDataConnection());
    list->SetPrimaryKeyField(QStringLiteral("Number"));
    list->SetCenterKeyField(QStringLiteral("Number"));
    list->SetCenterNameField(QStringLiteral("Description"));
    list->SetFieldTableName(QStringLiteral("Inventory"));
    m_mainListForm = list;

    if (allowed(EditItemsOperation)) {
        list->SetNewAction([this](QObject *) { actNewRecord->trigger(); });
        list->SetCopyAction([this](QObject *) { actCopyRecord->trigger(); });
        list->SetEditAction([this](QObject *) { actEditRecord->trigger(); });
        list->SetDeleteAction([this](QObject *) { actDeleteRecord->trigger(); });
    } else {
        for (QAction *a : { actNewRecord, actEditRecord, actCopyRecord, actDeleteRecord })
            a->setVisible(false);
    }
    connect(
        list->gridList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateActions(); });
    connect(list->queryList, &QAbstractItemModel::modelReset, this, [this] { updateActions(); });

    // A find handed over before this first show runs the first query itself.
    if (!HasPendingFind())
        list->RunQuery(QString());
    updateActions();
    return list;
}

void TformCenterInventory::HandPendingFind(const QString &findValue, const QString &)
{
    if (m_mainListForm)
        m_mainListForm->RunQuery(findValue);
}

void TformCenterInventory::ShowCurrentChild(QObject *sender)
{
    // A list made by this show computed the details with its first query; one shown again
    // reads them anew, since other windows may have moved stock meanwhile.
    const bool shownBefore = !m_mainListForm.isNull();
    TCustomCenter::ShowCurrentChild(sender);
    if (shownBefore && m_mainListForm)
        m_mainListForm->RefreshItemDetails();
}

void TformCenterInventory::updateActions()
{
    const bool highlighted
        = m_mainListForm && m_mainListForm->gridList->currentIndex().isValid() && !m_mainListForm->KeyValue().isEmpty();
    for (QAction *a : itemActions())
        a->setEnabled(highlighted);
}

// ---- actions ----

void TformCenterInventory::actFindRecordExecute()
{
    if (m_mainListForm)
        m_mainListForm->SetFindActive(!m_mainListForm->FindActive());
}

void TformCenterInventory::actNewRecordExecute()
{
    if (!checkPermission(EditItemsOperation))
        return;
    QString newKey;
    m_itemEntry(owner(), QString(), QString(), false, NoRecipe, newKey);
    if (!newKey.isEmpty() && m_mainListForm)
        refreshList(newKey);
}

void TformCenterInventory::actEditRecordExecute()
{
    if (!checkPermission(EditItemsOperation))
        return;
    if (!m_mainListForm)
        return;
    QString newKey;
    m_itemEntry(owner(), m_mainListForm->KeyValue(), QString(), false, NoRecipe, newKey);
    refreshList(QString());
}

void TformCenterInventory::actCopyRecordExecute()
{
    if (!checkPermission(EditItemsOperation))
        return;
    if (!m_mainListForm)
        return;
    QString newKey;
    m_itemEntry(owner(), m_mainListForm->KeyValue(), QStringLiteral("cOpY"), false, NoRecipe, newKey);
    if (!newKey.isEmpty())
        refreshList(newKey);
}

void TformCenterInventory::actDeleteRecordExecute()
{
    if (!checkPermission(EditItemsOperation))
        return;
    if (!m_mainListForm)
        return;
    const QString key = m_mainListForm->KeyValue();
    bool numeric = false;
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
    m_itemEntry(owner(), key, QString(), true, NoRecipe, newKey);
    if (newKey == QLatin1String("x"))
        refreshList(QString());
}

// The stock windows refresh the list afterwards whether or not they opened: the item's details
// show its stock as it is now.
void TformCenterInventory::runStockWindow(int operation, const std::function<void()> &open)
{
    if (operation == 0 || checkPermission(operation))
        open();
    if (m_mainListForm)
        refreshList(QString());
}

void TformCenterInventory::actAdjustInventoryExecute()
{
    runStockWindow(AdjustStockOperation, [this] {
        const QString key = m_mainListForm ? m_mainListForm->KeyValue() : QString();
        if (!key.isEmpty())
            m_adjust(owner(), key, false, false, QString(), QString(), 0, 0, QDateTime(), QString());
    });
}

void TformCenterInventory::actMultipleAdjustExecute()
{
    runStockWindow(AdjustStockOperation, [this] { m_multipleAdjust(owner()); });
}

void TformCenterInventory::actManualReceiptExecute()
{
    runStockWindow(AdjustStockOperation, [this] {
        const QString key = m_mainListForm ? m_mainListForm->KeyValue() : QString();
        QString newKey;
        if (!key.isEmpty())
            m_manualReceipt(owner(), key, newKey);
    });
}

void TformCenterInventory::actMultipleReceiptExecute()
{
    runStockWindow(AdjustStockOperation, [this] { m_multipleReceipt(owner()); });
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

void TformCenterInventory::refreshList(const QString &key)
{
    try {
        m_mainListForm->RefreshTheQuery(key);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

void TformCenterInventory::actCustomizeViewExecute()
{
    if (m_mainListForm)
        m_mainListForm->actCustomizeViewExecute();
}

void RegisterInventoryCenter(QWidget *panel, CenterActionManager &manager)
{
    TCustomCenter::BuildCenter(new TformCenterInventory, panel, manager);
}
