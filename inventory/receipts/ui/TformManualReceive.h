#pragma once

#include "inventory/receipts/ManualReceipt.h"
#include "inventory/stock/StockEngine.h"
#include "inventory/stock/ui/StockEntryWindow.h"
#include "platform/db/Database.h"

struct InventoryContext;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "Purchase Inventory": receives one quantity of one item at a stated total cost, without a
// purchase order. The layer and the allocation of the item's pending reductions are one
// transaction: a failure leaves the window open with the user's input and the stock as it was.
class TformManualReceive : public StockEntryWindow
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 1631;

    TformManualReceive(db::Database database, stock::Clock clock, QWidget *parent = nullptr);

    // Prepares the window for the item: its name, its three measurements (none chosen), empty
    // boxes and today's date. False, after saying "Cannot find record", when there is no item.
    bool prepare(int key);

    // "&Save": makes every check and shows the last failing one's text; a quantity that gives
    // no stock is refused too. Writes the layer and closes when all pass.
    bool save();

    int itemNumber() const { return m_item.number; }

    QLabel *nameLabel() const { return m_lbName; }
    QLineEdit *quantityBox() const { return m_edQuantity; }
    QComboBox *measurementList() const { return m_cbDescription; }
    QLineEdit *costBox() const { return m_edCost; }
    QDateEdit *datePicker() const { return m_dtcDateReceived; }
    QPushButton *saveButton() const { return m_btnSave; }
    QPushButton *cancelButton() const { return m_btnCancel; }
    QPushButton *helpButton() const { return m_btnHelp; }

private:
    void buildControls();

    receipts::ReceiptItem m_item;

    QLabel *m_lbName = nullptr;
    QLineEdit *m_edQuantity = nullptr;
    QComboBox *m_cbDescription = nullptr;
    QLineEdit *m_edCost = nullptr;
    QDateEdit *m_dtcDateReceived = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnHelp = nullptr;
};

// Receives stock of the item whose "Number" is sKey; when it was saved, sNewKey becomes the
// item's number.
void ShowManualReceive(const InventoryContext &context, QWidget *AOwner, const QString &sKey, QString &sNewKey);
