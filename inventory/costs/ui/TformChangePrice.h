#pragma once

#include "inventory/costs/CostGridModel.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/items/ui/ItemEntryLauncher.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

// "Change Inventory Cost": walks through the items, of one vendor or of all, and takes new case
// costs typed straight into the grid. Each cost is written when it is entered (also when the
// window closes on it); only the item's "Case Cost" changes.
class TformChangePrice : public QDialog
{
    Q_OBJECT
public:
    explicit TformChangePrice(InventoryItemEntryContext context, QWidget *parent = nullptr);

    void setItemEntryLauncher(ItemEntryLauncher launcher) { m_itemEntry = std::move(launcher); }

    // Fills the vendor list ("All" and every vendor by name), chooses "All" and lists the items.
    void prepare();
    // The cost typed for the item in a row: an amount of 0 or more is written; other text is
    // refused with a message and leaves the cost as it was.
    bool setCost(int row, const QString &text);
    // Lists the items of the chosen vendor, or all of them for "All".
    void chooseVendor(int index);
    // "Ne&w" and "E&dit".
    void newItem();
    void editItem();
    // Reads the items again, standing on `item` (or on the same item when 0).
    void reloadItems(int item = 0);

    costs::CostGridModel *model() const { return m_model; }
    QTableView *grid() const { return m_wwDBGrid1; }
    QComboBox *vendorList() const { return m_cbVendor; }
    QLineEdit *findBox() const { return m_findBox; }
    // The item of the highlighted row, or 0.
    int currentItem() const;

    // Closing writes a cost still being typed.
    void done(int result) override;

private:
    void buildControls();
    void findItem(const QString &text);

    InventoryItemEntryContext m_context;
    costs::CostGridModel *m_model;
    ItemEntryLauncher m_itemEntry;
    QString m_vendorCode; // the chosen vendor's code; empty for "All"

    QLineEdit *m_findBox = nullptr;
    QComboBox *m_cbVendor = nullptr;
    QTableView *m_wwDBGrid1 = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnNew = nullptr;
    QPushButton *m_btnEdit = nullptr;
};

// Shows the cost grid modally.
void ShowChangePrice(const InventoryContext &context, QWidget *owner);
