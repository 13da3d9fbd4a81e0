#pragma once

#include "app/list/ui/ListCenter.h"
#include "inventory/purchasing/PurchasingContext.h"
#include "inventory/purchasing/ui/TformChildListPO.h"

#include <functional>

class QAction;
class CenterActionManager;

// The Purchase Orders center: its one window is the list of orders; its actions find, create,
// edit, delete, copy, receive, view and print orders, open the shopping list and choose the
// list's columns.
class TformCenterPurchaseOrder : public ListCenter<TformChildListPO>
{
    Q_OBJECT
public:
    // ReceivePurchaseOrder (owner, key, view flag, new key).
    using ReceiveLauncher = std::function<void(QWidget *owner, const QString &key, bool viewMode, QString &newKey)>;
    // ShowShoppingList (owner): answers the numbers of the orders it created.
    using ShoppingListLauncher = std::function<QList<qint64>(QWidget *owner)>;

    // The center and the windows it opens work on the inventory's context.
    explicit TformCenterPurchaseOrder(const InventoryContext &context, QObject *owner = nullptr);

    // The windows and the context the center works with; EditPurchaseOrder,
    // ReceivePurchaseOrder, ShowShoppingList and the purchasing context of the inventory's
    // context (its permissions and options) unless told otherwise.
    void setEntryLauncher(EntryLauncher launcher) { m_entry = std::move(launcher); }
    void setReceiveLauncher(ReceiveLauncher launcher) { m_receive = std::move(launcher); }
    void setShoppingListLauncher(ShoppingListLauncher launcher) { m_shoppingList = std::move(launcher); }
    void setContext(PurchasingContext context) { m_context = std::move(context); }

    // The actions the navigation panel shows now, in order.
    QList<QAction *> CenterActions() const override;
    // Enables the actions that need a current order, and the print once a report host is there.
    void updateActions() override;

    void actNewRecordExecute();
    void actEditRecordExecute();
    void actDeleteRecordExecute();
    void actCopyRecordExecute();
    void actReceivePOExecute();
    void actPreviewRecordExecute();
    void actPrintExecute();
    void actGenerateExecute();

    QAction *actFindRecord;
    QAction *ActionSpacer3;
    QAction *actNewRecord;
    QAction *actEditRecord;
    QAction *actDeleteRecord;
    QAction *actCopyRecord;
    QAction *Action1;
    QAction *actReceivePO;
    QAction *actPreviewRecord;
    QAction *actPrint;
    QAction *actGenerate;
    QAction *actSpacer2;
    QAction *actCustomizeView;

protected:
    TChildForm *CreateMainChild() override;
    void HandPendingFind(const QString &findValue, const QString &findField) override;

    bool allowed(int operation) const override;

private:
    // Reads the list again, standing on the key (or the current row), and enables the actions
    // for the row it stands on; a database error is shown.
    void refreshList(const QString &key);
    PurchasingContext m_context;
    EntryLauncher m_entry;
    ReceiveLauncher m_receive;
    ShoppingListLauncher m_shoppingList;
};

// Builds the Purchase Orders center over the inventory's context into the main window's client
// panel and its menu entry.
void RegisterPurchaseOrderCenter(QWidget *panel, CenterActionManager &manager, const InventoryContext &context);
