#pragma once

#include "inventory/purchasing/PurchasingContext.h"
#include "inventory/purchasing/ShoppingList.h"
#include "inventory/purchasing/ShoppingListModel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// "Shopping List": every active standard item at or below its reorder point, with the cases
// that bring it back to par less what is on order. The user selects rows, corrects quantities
// and costs, and "Create Purchase Orders" makes one order per vendor from the selection in one
// transaction. The rows live in the work table "ShoppingList" of the in-memory database while
// the window is open.
class TformShoppingList : public QDialog
{
    Q_OBJECT
public:
    // The item entry, as EditInventoryItem (owner, key, mode, delete flag, recipe number, new key).
    using ItemEntry = std::function<void(QWidget *owner, const QString &key, const QString &mode, bool deleteItem,
        const QString &recipeNumber, QString &newKey)>;

    explicit TformShoppingList(PurchasingContext context, QWidget *parent = nullptr);
    ~TformShoppingList() override;

    // "Create Purchase Orders": false when the user may not create orders or they could not be
    // stored (the window then stays open as it was).
    bool createPurchaseOrders();
    // "Select by Vendor", "Filter by Vendor" and "Sort:" as if the entry was chosen.
    void chooseSelection(const QString &entry);
    void chooseFilter(const QString &entry);
    void chooseSort(const QString &entry);
    // "Add Inventory" and "Edit Inventory".
    void addInventory();
    void editInventory();

    void setItemEntry(ItemEntry entry) { m_itemEntry = std::move(entry); }

    bool savePressed() const { return m_savePressed; }
    QList<qint64> createdOrders() const { return m_createdOrders; }
    ShoppingListModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QString orderTotalText() const;
    QComboBox *selectCombo() const { return m_cbSelect; }
    QComboBox *filterCombo() const { return m_cbFilter; }
    QComboBox *sortCombo() const { return m_cbSort; }
    QPushButton *createButton() const { return m_btnCreate; }
    QPushButton *editInventoryButton() const { return m_btnInventoryEdit; }

private:
    QWidget *buildChoicePanel();
    QWidget *buildButtonPanel();
    void BuildShoppingList();
    void cellEntered(const QModelIndex &current);
    bool allowed(int operation) const;

    PurchasingContext m_context;
    std::unique_ptr<ShoppingListTable> m_table;
    ShoppingListModel *m_model = nullptr;
    ItemEntry m_itemEntry;
    bool m_savePressed = false;
    bool m_movingFocus = false;
    QString m_sortShown;
    QList<qint64> m_createdOrders;

    QTableView *m_grid = nullptr;
    QComboBox *m_cbSelect = nullptr;
    QComboBox *m_cbFilter = nullptr;
    QComboBox *m_cbSort = nullptr;
    QLabel *m_labOrderTotal = nullptr;
    QPushButton *m_btnInventoryAdd = nullptr;
    QPushButton *m_btnInventoryEdit = nullptr;
    QPushButton *m_btnCreate = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Opens the shopping list and answers the numbers of the orders it created (none when it was
// cancelled); the caller refreshes its own list afterwards.
QList<qint64> ShowShoppingList(const PurchasingContext &context, QWidget *owner);
