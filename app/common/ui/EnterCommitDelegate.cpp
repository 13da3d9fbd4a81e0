/*
 * Catches Enter and Return in its editors: stores the text, closes the editor with no hint so the
 * view moves nowhere by itself, then calls the stored callback to move on.
 */
#include "app/common/ui/EnterCommitDelegate.h"

#include <QKeyEvent>

EnterCommitDelegate::EnterCommitDelegate(QObject *parent, std::function<void()> next)
    : QStyledItemDelegate(parent)
    , m_next(std::move(next))
{
}

bool EnterCommitDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto *editor = qobject_cast<QWidget *>(object);
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_next();
            // Returning true keeps the key from the editor and the view.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
