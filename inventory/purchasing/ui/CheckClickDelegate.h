#pragma once

#include "inventory/recipes/ui/MarkedCellDelegate.h"

// A marked-cell delegate whose check boxes toggle with a single click anywhere in their cell.
// With rangeOnShift, a shift-click sets every row from the last clicked one to this one the
// way the last click set its row.
class CheckClickDelegate : public MarkedCellDelegate
{
    Q_OBJECT
public:
    CheckClickDelegate(int markRole, QColor mark, bool rangeOnShift, QObject *parent = nullptr);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    bool m_rangeOnShift;
    int m_anchorRow = -1;
};
