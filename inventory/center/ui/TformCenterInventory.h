#pragma once

#include "app/list/ui/ListCenter.h"
#include "inventory/InventoryContext.h"
#include "inventory/items/ui/ItemEntryLauncher.h"
#include "inventory/list/ui/TformChildListInventory.h"

#include <functional>

class QAction;
class QWidget;
class CenterActionManager;

// The Inventory center: its one window is the inventory list with the item details; its
// actions find, add, edit, copy and delete items, open the stock windows (adjustments,
// receipts, return, costs, count) and choose the list's columns.
class TformCenterInventory : public ListCenter<TformChildListInventory>
{
    Q_OBJECT
public:
    // The center uses EditInventoryItem unless told otherwise.
    using ItemEntryLauncher = ::ItemEntryLauncher;

    // Opens the adjustment window as AdjustStock does in dialog mode (owner, key, is recipe,
    // batch, unit description, type, quantity, cost, date, comment).
    using AdjustLauncher = std::function<double(QWidget *owner, const QString &key, bool isRecipe, bool batch,
        const QString &unitDescription, const QString &type, double quantity, double cost, const QDateTime &date,
        const QString &comment)>;
    // Opens a window without a key: the on-hand count (ShowAdjustCount), the multiple adjustment
    // (ShowMultipleAdjustment), the multiple receipts (ShowMultipleReceipts), the cost grid
    // (ShowChangePrice).
    using CountLauncher = WindowLauncher;
    // Opens a window for the highlighted item: the single receipt (ShowManualReceive), the
    // return (ShowReturn); owner, key, new key.
    using ItemWindowLauncher = std::function<void(QWidget *owner, const QString &key, QString &newKey)>;

    // The center and the windows it opens work on the context.
    explicit TformCenterInventory(InventoryContext context, QObject *owner = nullptr);

    void SetItemEntryLauncher(ItemEntryLauncher launcher) { m_itemEntry = std::move(launcher); }
    void SetAdjustLauncher(AdjustLauncher launcher) { m_adjust = std::move(launcher); }
    void SetCountLauncher(CountLauncher launcher) { m_count = std::move(launcher); }
    void SetMultipleAdjustLauncher(WindowLauncher launcher) { m_multipleAdjust = std::move(launcher); }
    void SetManualReceiptLauncher(ItemWindowLauncher launcher) { m_manualReceipt = std::move(launcher); }
    void SetMultipleReceiptLauncher(WindowLauncher launcher) { m_multipleReceipt = std::move(launcher); }
    void SetReturnLauncher(ItemWindowLauncher launcher) { m_return = std::move(launcher); }
    void SetChangeCostsLauncher(WindowLauncher launcher) { m_changeCosts = std::move(launcher); }
    // The permission check; the context's unless told otherwise.
    void SetPermissionCheck(std::function<bool(int operation)> check) { m_canUserDoOperation = std::move(check); }

    void ShowCurrentChild(QObject *sender) override;

    // The actions the navigation panel shows now, in order.
    QList<QAction *> CenterActions() const override;

    void actNewRecordExecute();
    void actEditRecordExecute();
    void actCopyRecordExecute();
    void actDeleteRecordExecute();
    void actAdjustInventoryExecute();
    void actMultipleAdjustExecute();
    void actManualReceiptExecute();
    void actMultipleReceiptExecute();
    void actReturnExecute();
    void actChangeCostsExecute();
    void actAdjustCountExecute();

    QAction *actFindRecord;
    QAction *ActionSpacer;
    QAction *actNewRecord;
    QAction *actEditRecord;
    QAction *actCopyRecord;
    QAction *actDeleteRecord;
    QAction *actSpacer4;
    QAction *actAdjustInventory;
    QAction *actMultipleAdjust;
    QAction *actManualReceipt;
    QAction *actMultipleReceipt;
    QAction *actReturn;
    QAction *actSpacer2;
    QAction *actChangeCosts;
    QAction *actAdjustCount;
    QAction *actSpacer3;
    QAction *actCustomizeView;

protected:
    TChildForm *CreateMainChild() override;
    void HandPendingFind(const QString &findValue, const QString &findField) override;

    bool allowed(int operation) const override;
    void updateActions() override;

private:
    // The actions that work on the highlighted item.
    QList<QAction *> itemActions() const;
    // Runs a stock window, after checking `operation` when it is not 0, and refreshes the list
    // afterwards whether or not the window opened.
    void runStockWindow(int operation, const std::function<void()> &open);

    InventoryContext m_context;
    ItemEntryLauncher m_itemEntry;
    AdjustLauncher m_adjust;
    CountLauncher m_count;
    WindowLauncher m_multipleAdjust;
    ItemWindowLauncher m_manualReceipt;
    WindowLauncher m_multipleReceipt;
    ItemWindowLauncher m_return;
    WindowLauncher m_changeCosts;
    std::function<bool(int)> m_canUserDoOperation;
};

// Builds the Inventory center over the inventory's context into the main window's client panel
// and its menu entry.
void RegisterInventoryCenter(QWidget *panel, CenterActionManager &manager, const InventoryContext &context);
