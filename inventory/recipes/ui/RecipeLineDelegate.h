#pragma once

#include "inventory/recipes/ui/MarkedCellDelegate.h"

class RecipeLinesModel;

// The editors of the recipe lines: the items by description in the first column, a number
// for the portion, the volume units in the unit column. Greyed cells keep black text when
// selected.
class RecipeLineDelegate : public MarkedCellDelegate
{
    Q_OBJECT
public:
    explicit RecipeLineDelegate(RecipeLinesModel *model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    RecipeLinesModel *m_model;
};
