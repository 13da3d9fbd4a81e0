#pragma once

#include "inventory/returns/ReturnReceipt.h"
#include "inventory/returns/ReturnableReceiptsModel.h"
#include "inventory/stock/ui/StockEntryWindow.h"

struct InventoryContext;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;

// "Return Item": sends part or all of one earlier paid receipt of an item back to the vendor.
// The user picks the receipt, types the quantity in the item's receive unit and any fees; the
// return is one transaction that lowers the receipt's layer, records a "Return" carrying the
// money returned and covers again what had been consumed from the layer.
class TformReturn : public StockEntryWindow
{
    Q_OBJECT
public:
    TformReturn(db::Database database, stock::Clock clock, QWidget *parent = nullptr);

    // Prepares the window for the item: its name and receive unit and the receipts it can
    // return, newest first. False, after saying "Cannot find record", when there is no item.
    bool prepare(int key);

    // "Return": makes every check and shows the last failing one's text; returns the stock and
    // closes when all pass.
    bool returnStock();

    int itemNumber() const { return m_item.number; }
    // The chosen receipt, or null.
    const returns::ReturnableReceipt *selectedReceipt() const;

    returns::ReturnableReceiptsModel *model() const { return m_model; }
    QTableView *grid() const { return m_gridPurchases; }
    QLabel *nameLabel() const { return m_lbName; }
    QLabel *unitLabel() const { return m_lbUnit; }
    QLabel *costLabel() const { return m_lbCost; }
    QLineEdit *quantityBox() const { return m_edQuantity; }
    QLineEdit *feesBox() const { return m_edFees; }
    QPushButton *returnButton() const { return m_btnOk; }
    QPushButton *cancelButton() const { return m_btnCancel; }

private:
    // The window's builder, and one builder for each of its parts.
    void buildControls();
    QLayout *buildHeader();
    QTableView *buildGrid();
    QLayout *buildFields();
    QLayout *buildButtons();
    // The cost of the quantity typed, from the chosen receipt: "$0.00".
    void showReturnCost();

    returns::ReturnItem m_item;
    returns::ReturnableReceiptsModel *m_model;

    QLabel *m_lbName = nullptr;
    QTableView *m_gridPurchases = nullptr;
    QLineEdit *m_edQuantity = nullptr;
    QLabel *m_lbUnit = nullptr;
    QLabel *m_lbCost = nullptr;
    QLineEdit *m_edFees = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Returns stock of the item whose "Number" is sKey; when it was returned, sNewKey becomes the
// item's number.
void ShowReturn(const InventoryContext &context, QWidget *AOwner, const QString &sKey, QString &sNewKey);
