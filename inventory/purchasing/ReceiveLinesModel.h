#pragma once

#include "inventory/purchasing/PurchaseLinesModel.h"

#include <QHash>
#include <QList>
#include <functional>

// The lines of the order in the receiving window, in creation order, held in memory until the
// order is held or received. The user ticks what arrived and corrects its quantity, cost, date
// and whether it updates the item's case cost; "Received" and "Cancelled" lines, and every line
// in view mode, are read-only. The fee is shared among the lines as receiving will book it.
class ReceiveLinesModel : public PurchaseLinesModel
{
    Q_OBJECT
public:
    enum Column {
        OrderedColumn,
        DescriptionColumn,
        OrderCostColumn,
        OrderTotalColumn,
        StatusColumn,
        ReceivedUnitColumn,
        ReceivedColumn,
        QuantityReceivedColumn,
        ReceivedCostColumn,
        ExtendedCostColumn,
        FeesColumn,
        DateReceivedColumn,
        ChangeCostColumn,
        ColumnCount
    };

    explicit ReceiveLinesModel(QObject *parent = nullptr);

    void setItems(QHash<qint64, PurchaseItem> items);
    void setViewMode(bool viewMode);
    bool viewMode() const { return m_viewMode; }

    void setLines(const QList<PurchaseOrderLine> &lines);

    void setFee(Money fee);
    Money fee() const { return m_fee; }
    // The fee share of each line, as receiving books it.
    Money feeShare(int row) const { return m_shares.value(row); }
    // "Received Order Total": ticked lines and the fee.
    Money receivedTotal() const;

    QVariant data(const QModelIndex &index, int role) const override;
    // The ticks, the received quantity, cost and date of a line still to receive; a quantity or
    // cost below zero is refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool isEditable(int row, int column) const override;
    bool isGreyed(int row, int column) const;
    // Ticks or unticks a line; false when the line cannot change.
    bool toggle(int row, int column);

    // The received date chosen for the order: every line not yet received takes it.
    void setDateOfOpenLines(const QDate &date);

    // NoChange: nothing happens and nothing is said (view mode, or the item no longer exists).
    enum class BackOrderResult { Added, NoChange, NotOpen, DifferentUnit, NothingToBackOrder };
    // Splits the rest of an "Open" line received in cases off as a "Backordered" line of its own,
    // appended after the others; `changeCost` is the option "Change Inventory Price".
    BackOrderResult backOrder(int row, bool changeCost);
    static QString backOrderMessage(BackOrderResult result);

    // The line's receive unit and the cost of one of it from the cost of what was received.
    // False (nothing changes) when the line has received nothing yet.
    bool changeReceiveUnit(int row, const QString &unit, double cost);

private:
    // "Received" and "Update Cost" are ticked, the others typed into.
    Qt::ItemFlag editFlag(int column) const override;
    // A line's value moves every line's share of the fee.
    void lineEdited(int row) override;
    void recalculate();

    QList<Money> m_shares;
    Money m_fee;
    bool m_viewMode = false;
};
