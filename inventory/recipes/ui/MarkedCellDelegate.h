#pragma once

#include <QStyledItemDelegate>

// Draws cells as the model paints them, except that a cell the model marks (a true value of
// `markRole`) keeps black text when it is selected, so a coloured cell stays readable.
class MarkedCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    MarkedCellDelegate(int markRole, QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_markRole;
};
