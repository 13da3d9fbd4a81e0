#pragma once

#include "inventory/purchasing/PurchaseOrder.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <functional>

// The lines of the order in the receiving window, in creation order, held in memory until the
// order is held or received. The user ticks what arrived and corrects its quantity, cost, date
// and whether it updates the item's case cost; "Received" and "Cancelled" lines, and every line
// in view mode, are read-only. The fee is shared among the lines as receiving will book it.
class ReceiveLinesModel : public QAbstractTableModel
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
    static constexpr int GreyedRole = Qt::UserRole + 1;

    explicit ReceiveLinesModel(QObject *parent = nullptr);

    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    void setItems(QHash<qint64, PurchaseItem> items);
    const PurchaseItem *item(qint64 number) const;
    void setViewMode(bool viewMode);
    bool viewMode() const { return m_viewMode; }

    void setLines(const QList<PurchaseOrderLine> &lines);
    const QList<PurchaseOrderLine> &lines() const { return m_lines; }
    const PurchaseOrderLine &line(int row) const { return m_lines.at(row); }
    int lineCount() const { return int(m_lines.size()); }

    void setFee(Money fee);
    Money fee() const { return m_fee; }
    // The fee share of each line, as receiving books it.
    Money feeShare(int row) const { return m_shares.value(row); }
    // "Received Order Total": ticked lines and the fee.
    Money receivedTotal() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool isFinished(int row) const;
    bool isEditable(int row, int column) const;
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

signals:
    // After every change of a line or of the fee.
    void linesChanged();

private:
    void recalculate();
    void lineEdited(int row);

    QList<PurchaseOrderLine> m_lines;
    QList<Money> m_shares;
    QHash<qint64, PurchaseItem> m_items;
    Money m_fee;
    bool m_viewMode = false;
    std::function<QDateTime()> m_now;
};
