#pragma once

#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/stock/StockEngine.h"
#include "inventory/stock/StoredLayers.h"

#include <QList>

// What a line of an order is worth as received: its quantity times its cost per receive unit,
// as money. Negative values count as nothing.
Money receivedValue(const PurchaseOrderLine &line);

// The order's fees shared among its lines in proportion to their received values, ticked or
// not ("Cancelled" lines take no share: they never reach stock). The shares are exact to the
// ten-thousandth and add up to the whole fee whenever any line has a value; none when no line
// has. Index by index with `lines`.
QList<Money> feeShares(const QList<PurchaseOrderLine> &lines, Money fee);

// "Received Order Total": the ticked lines' received values, each rounded to cents, plus the
// fee when it is above zero.
Money receivedOrderTotal(const QList<PurchaseOrderLine> &lines, Money fee);

// An amount shared by weights to the ten-thousandth: the parts add up to the amount exactly, the
// units left over by rounding down go to the largest remainders (earlier parts first on ties).
// With no positive weight the whole amount goes to the last part (none when there are no parts).
QList<Money> shareByWeights(Money amount, const QList<double> &weights);

// A received quantity in the item's smallest unit, and the number of receive units in a case,
// by the line's receive unit compared exactly with the item's names (case, then package, else
// units).
struct ReceiptUnits
{
    double baseQuantity = 0;
    double caseFactor = 1;
};
ReceiptUnits receiptUnits(const PurchaseItem &item, const QString &receivedUnit, double quantityReceived);

// What a receipt run came to.
struct ReceiptRun
{
    bool closed = false; // every line was ticked: the order is "Closed"
    int receivedLines = 0; // lines that became "Received" in this run
    // Ticked lines left as they were because their item no longer exists.
    QList<PurchaseOrderLine> skipped;
};

// The writes of the receiving window. Each call is one transaction under a lock on the order:
// all of it is stored or nothing, and a line another workstation received meanwhile is neither
// changed nor received twice. An order without a received date, with a fee below zero or with a
// line of negative quantity or cost is refused (PurchaseOrderRuleError) and nothing is stored.
class PurchaseOrderReceiver
{
public:
    explicit PurchaseOrderReceiver(const db::Database &db, stock::Clock clock = stock::systemClock());

    // "&Hold": the order's received date and fee, and its lines, new back orders included.
    void hold(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines);

    // "Save and Receive Stock": stores as hold does, then every ticked line that is neither
    // "Received" nor "Cancelled" becomes "Received" with a receipt layer (its cost the line's
    // received value and fee share), the item's case cost follows the line where it asks for it,
    // and the item's pending reductions are attached to its layers, oldest business day first.
    // The order is closed when every line is ticked. The fee reaches the layers whole once the
    // order closes, however many runs received it. A run that loses to another workstation
    // runs again, whole (db::runOperation). When the connection breaks at its COMMIT, the layers
    // it wrote are looked for (db::runCheckedOperation): found, the run answers as saved; else it
    // fails saying whether it was saved or must be looked at.
    ReceiptRun receive(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines);

    // Rows written so far by this receiver and its stock engine.
    qint64 rowsWritten() const;

private:
    // Inside the caller's transaction: locks the order, refuses one closed meanwhile and writes
    // the lines as edited. Answers the order's stored status.
    QString lockAndWriteLines(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines);
    void writeHeader(const PurchaseOrder &order, bool close);
    // The fee the order's layers already carry, from lines received in earlier runs.
    Money bookedFees(qint64 order, const QList<PurchaseOrderLine> &lines);
    // One try of receive(), inside its transaction; `written` gets the layers it wrote.
    ReceiptRun receiveLines(
        const PurchaseOrder &order, const QList<PurchaseOrderLine> &edited, std::vector<stock::WrittenLayer> &written);

    PurchaseOrderData m_data;
    stock::StockEngine m_engine;
    stock::Clock m_clock;
};
