#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Draws a cell the model marks (a true value of `markRole`) on the marking colour, the button
// face when none is given, and keeps its text black when it is selected so it stays readable.
class MarkedCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    MarkedCellDelegate(int markRole, QColor mark = QColor(), QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_markRole;
    QColor m_mark;
};
