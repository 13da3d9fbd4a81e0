#pragma once

#include "inventory/purchasing/PurchaseLinesModel.h"

#include <QHash>
#include <QList>
#include <functional>

// The lines of the order in the entry, held in memory until the order is saved, in position
// order. Lines whose position lies outside 0 to 999 are not shown but kept (and counted in the
// total). "Received" and "Cancelled" lines are read-only. The columns are the entry's grid.
class PurchaseOrderLinesModel : public PurchaseLinesModel
{
    Q_OBJECT
public:
    enum Column {
        DescriptionColumn,
        QuantityColumn,
        CostColumn,
        ExtendedCostColumn,
        OrderUnitColumn,
        StatusColumn,
        VendorDescriptionColumn,
        ReceivedCostColumn,
        ColumnCount
    };
    // Greyed (GreyedRole), shown on the button face: every cell of a finished line and the
    // looked-up and calculated cells of the others.
    static constexpr int LastShownPosition = 999;

    explicit PurchaseOrderLinesModel(QObject *parent = nullptr);

    // The stock on hand of an item, in units, for the suggested quantity.
    void setStockOnHand(std::function<double(qint64)> stockOnHand) { m_stockOnHand = std::move(stockOnHand); }
    // What a new line starts with: the options "Received Default" and "Change Inventory Price".
    void setLineDefaults(bool received, bool changeCost);

    void setItems(QHash<qint64, PurchaseItem> items);
    // Takes in a changed or new item (after it was edited elsewhere).
    void updateItem(const PurchaseItem &item);

    // The item combo's list: every item while the filter is off; with it on, the vendor's items
    // or, before a vendor is chosen, the standard items. By description.
    void setItemFilter(const QString &vendor, bool byVendor, bool active);
    bool itemPassesFilter(const PurchaseItem &item) const;
    QList<PurchaseItem> filteredItems() const;

    // Every line of the order; the shown ones in position order.
    void setLines(const QList<PurchaseOrderLine> &lines);
    QList<PurchaseOrderLine> allLines() const;
    // Stored lines the user removed.
    const QList<qint64> &removedLines() const { return m_removed; }
    Money total() const;

    QVariant data(const QModelIndex &index, int role) const override;
    // The item (its number), the ordered cases, the case price or the cost of one receive unit of
    // a line that is not finished; each runs the rule of its column. A quantity or cost below
    // zero is refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool isEditable(int row, int column) const override;
    bool isGreyed(int row, int column) const;

    // Chooses the row's item: the suggested cases and the item's figures. False when the line
    // is finished or the item is not known.
    bool applyItem(int row, qint64 item);
    // The item the item search handed back for the row: when the filter lets it through, the
    // line takes it as if it had been picked (applyItem), also when it is the line's own item,
    // whose figures the search may have changed. False, changing nothing, when the filter keeps
    // it out or the line cannot take it.
    bool takeSearchedItem(int row, qint64 item);

    // Appends an empty line with the defaults and answers its row.
    int appendLine();
    // Removes a line that was added and never given an item; true when it did.
    bool dropIfEmpty(int row);
    // Removes the line; the lines that followed it are numbered again from its position on.
    // Answers the row that is current afterwards (-1 when none is left).
    int removeLine(int row);
    // Moves the line one place up (down) by swapping positions with its neighbour. Answers its
    // new row.
    int moveUp(int row);
    int moveDown(int row);

private:
    QList<PurchaseOrderLine> m_hidden;
    QList<qint64> m_removed;
    std::function<double(qint64)> m_stockOnHand;
    bool m_receivedDefault = false;
    bool m_changeCostDefault = false;
    QString m_filterVendor;
    bool m_filterByVendor = false;
    bool m_filterActive = false;
};
