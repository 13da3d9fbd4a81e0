/*
 * Takes mouse and key events on checkable, enabled cells and flips their check state through the
 * model's setData: a left-button release inside the cell, or Space or Select. The row toggled that
 * way is kept as the anchor for shift-click ranges. Any other cell is passed to
 * MarkedCellDelegate.
 */
#include "inventory/purchasing/ui/CheckClickDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

CheckClickDelegate::CheckClickDelegate(int markRole, QColor mark, bool rangeOnShift, QObject *parent)
    : MarkedCellDelegate(markRole, mark, parent)
    , m_rangeOnShift(rangeOnShift)
{
}

bool CheckClickDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.flags().testFlag(Qt::ItemIsUserCheckable) || !index.flags().testFlag(Qt::ItemIsEnabled))
        return MarkedCellDelegate::editorEvent(event, model, option, index);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // The double click is swallowed, so it neither toggles a third time nor opens an editor.
        return true; // the release of each click toggles already
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        const bool on = index.data(Qt::CheckStateRole).toInt() != Qt::Checked;
        // A range needs the anchor still inside the model's row count, since rows may have gone
        // since it was set.
        const bool range = m_rangeOnShift && mouse->modifiers().testFlag(Qt::ShiftModifier) && m_anchorRow >= 0
            && m_anchorRow < model->rowCount(index.parent());
        if (range) {
            // Every row in the range takes the anchor's current state. With the anchor at row 2
            // checked, a shift-click on row 5 checks rows 2 to 5. The anchor does not move, so the
            // next shift-click measures from row 2 again.
            const bool anchorOn
                = model->index(m_anchorRow, index.column(), index.parent()).data(Qt::CheckStateRole).toInt()
                == Qt::Checked;
            const int from = std::min(m_anchorRow, index.row());
            const int to = std::max(m_anchorRow, index.row());
            for (int row = from; row <= to; ++row)
                model->setData(model->index(row, index.column(), index.parent()),
                    anchorOn ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            return true;
        }
        m_anchorRow = index.row();
        return model->setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Select)
            return false;
        // A keyboard toggle also moves the anchor, as a plain click does.
        m_anchorRow = index.row();
        const bool on = index.data(Qt::CheckStateRole).toInt() != Qt::Checked;
        return model->setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    default:
        return false;
    }
}
