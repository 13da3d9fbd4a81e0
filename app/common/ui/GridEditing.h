#pragma once

#include <QModelIndex>

class QAbstractItemView;

// The cursor and the open editor of a grid that a window drives from its buttons and keys.
namespace grid {

// Writes what the open editor holds into the model and closes it, so a button acts on what the
// user typed.
void commitOpenEditor(QAbstractItemView *view);

// The row of the current cell; -1 when there is none.
int currentRow(const QAbstractItemView *view);

// Makes the cell current while `moving` is set, so the window's handler of a newly entered cell
// can tell its own moves from the user's. Rows outside the model are ignored.
void selectCell(QAbstractItemView *view, int row, int column, bool &moving);

} // namespace grid
