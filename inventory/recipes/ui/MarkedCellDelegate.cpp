#include "inventory/recipes/ui/MarkedCellDelegate.h"

MarkedCellDelegate::MarkedCellDelegate(int markRole, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_markRole(markRole)
{
}

void MarkedCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(m_markRole).toBool() && option->state.testFlag(QStyle::State_Selected))
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
}
