#pragma once

#include "inventory/purchasing/ui/CheckClickDelegate.h"

// The editors of the lines in the receiving window: numbers for the received quantity and cost,
// a date picker for the received date; the check boxes toggle with one click.
class ReceiveLineDelegate : public CheckClickDelegate
{
    Q_OBJECT
public:
    explicit ReceiveLineDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
