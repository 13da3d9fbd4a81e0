#pragma once

#include "inventory/purchasing/PurchaseOrder.h"
#include "platform/db/Database.h"
#include "platform/db/StatementCache.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <optional>
#include <stdexcept>

// A purchasing rule that refuses a write (the order was closed or deleted by another
// workstation meanwhile): the text is for the user, and nothing was written.
class PurchaseOrderRuleError : public std::runtime_error
{
public:
    explicit PurchaseOrderRuleError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The reads and writes of "PurchaseOrders" and "PurchaseOrderItems", and what the purchasing
// windows read of "Inventory", "Vendor" and "InventoryReceipts". Every write that touches
// several rows runs in one transaction; every failure throws db::DbError. Statements are kept
// prepared for the life of the object.
class PurchaseOrderData
{
public:
    struct VendorChoice
    {
        QString code;
        QString name;
    };

    explicit PurchaseOrderData(const db::Database &database);
    PurchaseOrderData(const PurchaseOrderData &) = delete;
    PurchaseOrderData &operator=(const PurchaseOrderData &) = delete;

    const db::Database &database() const { return m_sql.database(); }
    // Rows inserted, updated or deleted through this object so far.
    qint64 rowsWritten() const { return m_sql.rowsWritten(); }

    std::optional<PurchaseOrder> find(qint64 number) const;
    // What the launcher needs to route a request for the order; found false when it is not there.
    PurchaseOrderFacts facts(qint64 number) const;

    // Every line of the order in position order (creation order among equal positions).
    QList<PurchaseOrderLine> lines(qint64 order) const;
    // Every line of the order in creation order, as receiving walks them.
    QList<PurchaseOrderLine> linesByNumber(qint64 order) const;

    // Every inventory item, by number.
    QHash<qint64, PurchaseItem> items() const;
    std::optional<PurchaseItem> item(qint64 number) const;
    // The items of the numbers given, by number; a number missing from "Inventory" has none.
    QHash<qint64, PurchaseItem> items(const QList<qint64> &numbers) const;
    // The vendors by name (code order among equal names).
    QList<VendorChoice> vendors() const;
    // The item's stock on hand: the sum of "Remaining" over its layers, in units.
    double stockOnHand(qint64 item) const;

    // Marks the order "Closed".
    void close(qint64 number) const;

    enum class RemoveResult { Removed, NotFound, Closed, HasReceivedLine };
    // Deletes the order and its lines in one transaction, after checking again under a lock that
    // it is neither closed nor holds a received line.
    RemoveResult remove(qint64 number) const;

    // Stores the order edited in the entry, in one transaction, and answers its number: a new
    // order is inserted (the number comes from the insert), a stored one updated, refused when
    // it was closed or deleted meanwhile. Lines without an item are not kept; the removed lines
    // are deleted; a line that is "Received" or "Cancelled" in the database is never changed or
    // deleted here. The order total is taken from the stored lines. A line with a negative
    // quantity or cost refuses the whole save (PurchaseOrderRuleError, negativeLineProblem).
    qint64 save(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines, const QList<qint64> &removedLines,
        const QDateTime &now) const;

    // Writes the lines of a stored order inside the caller's transaction, as save does; refuses
    // lines with a negative quantity or cost before writing any.
    void writeLines(qint64 order, const QList<PurchaseOrderLine> &lines, const QList<qint64> &removedLines) const;
    // Locks the order's header for the rest of the caller's transaction and answers its stored
    // status; throws PurchaseOrderRuleError when it is not there.
    QString lockOrder(qint64 number) const;
    // Answers the order total computed from the stored lines.
    Money storedTotal(qint64 order) const;

    // The writes of receiving, inside the caller's transaction.
    // The header's received date, fee, time of change and status.
    void writeReceivingHeader(const PurchaseOrder &order, const QDateTime &modified, const QString &status) const;
    // Marks the lines "Received", each with its own received date, a few hundred per statement.
    void markReceived(const QList<PurchaseOrderLine> &lines, const QDateTime &modified) const;
    // Sets the items' case costs, a few hundred per statement.
    void setCaseCosts(const QMap<qint64, Money> &caseCosts) const;
    // What the layers of the order's "Received" lines cost, by line.
    QHash<qint64, Money> receivedLayerCosts(qint64 order) const;

private:
    QList<PurchaseOrderLine> readLines(qint64 order, const QString &orderBy) const;

    mutable db::StatementCache m_sql;
};

// The message of a save refused because another workstation closed the order meanwhile.
QString orderClosedMeanwhileMessage();
