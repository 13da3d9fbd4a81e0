#pragma once

#include "inventory/purchasing/PurchaseOrder.h"
#include "inventory/purchasing/PurchaseOrderReceiving.h"
#include "inventory/purchasing/PurchasingContext.h"
#include "inventory/purchasing/ReceiveLinesModel.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class OptionalDateEdit;

// "Receive Purchase Order": the lines of one order, ticked as they arrive, with their received
// quantity, unit, cost and date, the order's fees and its back orders. The window edits a copy;
// "&Hold" stores the order without receiving, "Save and Receive Stock" stores it and receives the
// ticked lines, each in one transaction; Cancel leaves the database as it was. In view mode the
// order is shown read-only and "Close" closes it.
class TformPurchaseOrderReceive : public QDialog
{
    Q_OBJECT
public:
    // Changes a line's receive unit (ShowChangePOItem unless a test says otherwise).
    using ChangeUnitDialog = std::function<void(QWidget *owner, QString &itemOrUnit, double &cost)>;

    explicit TformPurchaseOrderReceive(PurchasingContext context, QWidget *parent = nullptr);

    // False, after saying "Cannot find record", when the order is not there.
    bool open(qint64 number, bool viewMode);

    // "&Hold" ("Close" in view mode): false when the order stays open (a refused or failed save).
    bool hold();
    // "Save and Receive Stock": false when nothing was received.
    bool saveAndReceive();
    // "Backorder Item" and "Change Receive Unit" on the current line.
    void backOrder();
    void changeReceiveUnit();
    // Leaving the fee box.
    void feeLeft();
    // A date chosen in the "Date Received" picker.
    void receivedDateChosen(const QDate &date);

    void setChangeUnitDialog(ChangeUnitDialog dialog) { m_changeUnit = std::move(dialog); }

    bool savePressed() const { return m_savePressed; }
    bool viewMode() const { return m_viewMode; }
    PurchaseOrder currentOrder() const;
    ReceiveLinesModel *linesModel() const { return m_lines; }
    QTableView *grid() const { return m_gridItems; }
    QLineEdit *feeEdit() const { return m_edFees; }
    OptionalDateEdit *receivedPicker() const { return m_dtcReceived; }
    QString receivedTotalText() const;
    QPushButton *holdButton() const { return m_btnHold; }
    QPushButton *receiveButton() const { return m_btnSaveAndIssue; }
    QPushButton *backOrderButton() const { return m_btnBackOrder; }
    QPushButton *changeUnitButton() const { return m_btnChangeUnit; }
    QPushButton *cancelButton() const { return m_btnCancel; }

private:
    QWidget *buildHeaderPanel();
    QWidget *buildLinesPanel();
    QWidget *buildFeePanel();
    QWidget *buildButtonPanel();

    void SetViewMode();
    void showTotals();
    void updateLineButtons();
    void cellEntered(const QModelIndex &current);
    void selectLine(int row, int column);
    // The receiving window's one message about lines it could not receive.
    void reportSkipped(const QList<PurchaseOrderLine> &skipped);

    PurchasingContext m_context;
    PurchaseOrderReceiver m_receiver;
    PurchaseOrder m_order;
    ChangeUnitDialog m_changeUnit;
    bool m_viewMode = false;
    bool m_savePressed = false;
    bool m_movingFocus = false;

    ReceiveLinesModel *m_lines = nullptr;

    QComboBox *m_lucVendor = nullptr;
    QDateEdit *m_dtcOrder = nullptr;
    QDateEdit *m_dtcExpected = nullptr;
    OptionalDateEdit *m_dtcReceived = nullptr;
    QLabel *m_lblDateReceived = nullptr;
    QLabel *m_lblPONumber = nullptr;
    QTableView *m_gridItems = nullptr;
    QLineEdit *m_edFees = nullptr;
    QLabel *m_labOrderTotal = nullptr;
    QPushButton *m_btnSaveAndIssue = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnHold = nullptr;
    QPushButton *m_btnBackOrder = nullptr;
    QPushButton *m_btnChangeUnit = nullptr;
};

// Opens the receiving window on the order (key: its number as text), read-only with viewMode.
// newKey becomes the order's number when the window was closed with saving, and stays as it was
// else.
void ReceivePurchaseOrder(
    const PurchasingContext &context, QWidget *owner, const QString &key, bool viewMode, QString &newKey);
