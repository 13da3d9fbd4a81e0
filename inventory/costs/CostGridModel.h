#pragma once

#include "inventory/costs/CostGridData.h"

#include <QAbstractTableModel>

namespace costs {

// The grid of "Change Inventory Cost": vendor product code, vendor description, the case's
// name and its cost; only the cost is editable, and what an edit does is the window's business.
class CostGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ProductCodeColumn, VendorDescriptionColumn, CaseDescriptionColumn, CaseCostColumn, ColumnCount };

    explicit CostGridModel(QObject *parent = nullptr);

    void setItems(const QList<CostItem> &items);
    const CostItem &item(int row) const { return m_items[row]; }
    int rowOfItem(int item) const;
    // Shows a cost the window stored.
    void setCaseCost(int row, Money cost);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<CostItem> m_items;
};

} // namespace costs
