#pragma once

#include "inventory/purchasing/PurchaseOrder.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/PurchaseOrderLinesModel.h"
#include "inventory/purchasing/PurchasingContext.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

// "Purchase Order": the vendor, dates and lines of one open order. The window edits a copy of
// the order and of its lines; nothing is written until Save, which checks the order and stores
// the header and every line in one transaction (a new order gets its number from that insert).
// Cancel leaves the database as it was. Controls carry the program's component names as object
// names (lucVendor, gridItems, ...).
class TformPurchaseOrderEntry : public QDialog
{
    Q_OBJECT
public:
    explicit TformPurchaseOrderEntry(PurchasingContext context, QWidget *parent = nullptr);

    // A new order: dated today, "Open", without lines.
    void openNew();
    // A new order with the source's vendor, dates, fee and lines; false, after saying "Cannot
    // find record", when the source is not there.
    bool openCopy(qint64 source);
    // False, after saying "Cannot find record", when the order is not there.
    bool openEdit(qint64 number);

    // "&Save": false when the order was refused or could not be stored (the window then stays
    // open as it was).
    bool save();

    // "&Add Item", "&Remove Item", the arrows and "Add/Edit Inventory Item".
    void addItem();
    void removeItem();
    void moveLineUp();
    void moveLineDown();
    void editInventoryItem();
    // The vendor combo: a vendor chosen by its code (the combo and its search button do this).
    void chooseVendor(const QString &code);
    // "Show only items for this vendor".
    void setFilterChecked(bool checked);

    bool savePressed() const { return m_savedNumber != 0; }
    qint64 savedNumber() const { return m_savedNumber; }
    // The order as the controls hold it now.
    PurchaseOrder currentOrder() const;
    PurchaseOrderLinesModel *linesModel() const { return m_lines; }
    QTableView *grid() const { return m_gridItems; }
    QComboBox *vendorCombo() const { return m_lucVendor; }
    QString orderTotalText() const;
    QString orderNumberText() const;
    QPushButton *removeButton() const { return m_btnRemoveItem; }
    QDateEdit *expectedPicker() const { return m_dtcExpected; }

private:
    QWidget *buildHeaderPanel();
    QWidget *buildLinesPanel();
    QWidget *buildTotalPanel();
    QWidget *buildButtonPanel();

    void showOrder(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines);
    void loadLookups();
    void loadVendors(const QString &currentCode);
    void applyFilter();
    void vendorPicked(int index);
    void vendorLeft();
    void searchVendor();
    void showTotals();
    void cellEntered(const QModelIndex &current);
    void selectLine(int row, int column = PurchaseOrderLinesModel::DescriptionColumn);

    PurchasingContext m_context;
    PurchaseOrderData m_data;
    PurchaseOrder m_order; // carries what the controls do not show
    QList<PurchaseOrderData::VendorChoice> m_vendors;
    QString m_vendorChecked; // the code of the vendor the combo last settled on
    qint64 m_savedNumber = 0; // 0 until Save stored the order
    bool m_movingFocus = false;

    PurchaseOrderLinesModel *m_lines = nullptr;

    QComboBox *m_lucVendor = nullptr;
    QToolButton *m_speedButton1 = nullptr;
    QDateEdit *m_dtcOrder = nullptr;
    QDateEdit *m_dtcExpected = nullptr;
    QDateEdit *m_dtcReceived = nullptr;
    QLabel *m_lblDateReceived = nullptr;
    QLabel *m_lblPONumber = nullptr;
    QCheckBox *m_cbFilter = nullptr;
    QTableView *m_gridItems = nullptr;
    QPushButton *m_btnAddEditInventory = nullptr;
    QPushButton *m_btnUp = nullptr;
    QPushButton *m_btnDown = nullptr;
    QPushButton *m_btnAddItem = nullptr;
    QPushButton *m_btnRemoveItem = nullptr;
    QLabel *m_labOrderTotal = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Opens the order: key is the order's number as text, empty for a new order; mode "cOpY" copies
// the keyed order into a new one, "rEcEiVe" hands it to the receiving window. An order with
// nothing left to receive is closed first, and an order that is not open is shown read-only in
// the receiving window. With deleteOrder set the keyed order is deleted after its checks and a
// confirmation, without a window, and newKey becomes "x". Otherwise newKey becomes the saved
// order's number when the entry was closed by Save, and stays as it was else.
void EditPurchaseOrder(const PurchasingContext &context, QWidget *owner, const QString &key, const QString &mode,
    bool deleteOrder, QString &newKey);
