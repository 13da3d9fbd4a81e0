#include "app/common/ui/GridEditing.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QScopedValueRollback>

namespace grid {

void commitOpenEditor(QAbstractItemView *view)
{
    QWidget *editor = view->indexWidget(view->currentIndex());
    if (editor == nullptr)
        return;
    QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
        Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

int currentRow(const QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void selectCell(QAbstractItemView *view, int row, int column, bool &moving)
{
    QAbstractItemModel *model = view->model();
    if (model == nullptr || row < 0 || row >= model->rowCount())
        return;
    QScopedValueRollback<bool> guard(moving, true);
    view->setCurrentIndex(model->index(row, column));
}

} // namespace grid
