#pragma once

#include "inventory/recipes/ui/MarkedCellDelegate.h"

class PurchaseOrderLinesModel;

// The editors of the order lines in the entry: the item combo over the items the filter lets
// through, by description; numbers for the ordered cases, the case price and the cost of one
// receive unit. Greyed cells keep black text when selected.
class PurchaseOrderLineDelegate : public MarkedCellDelegate
{
    Q_OBJECT
public:
    explicit PurchaseOrderLineDelegate(PurchaseOrderLinesModel *model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    PurchaseOrderLinesModel *m_model;
};
