/*
 * Paints cells the model marks. After the base style is set up, a true mark role replaces the
 * background, and a selected marked cell gets black highlighted text.
 */
#include "inventory/recipes/ui/MarkedCellDelegate.h"

MarkedCellDelegate::MarkedCellDelegate(int markRole, QColor mark, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_markRole(markRole)
    , m_mark(mark)
{
}

void MarkedCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!index.data(m_markRole).toBool())
        return;
    // An invalid colour, which is the default, falls back to the palette's button colour.
    option->backgroundBrush = m_mark.isValid() ? m_mark : option->palette.color(QPalette::Button);
    if (option->state.testFlag(QStyle::State_Selected))
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
}
