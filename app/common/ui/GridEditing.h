#pragma once

#include <QModelIndex>

class QAbstractItemView;
class QHeaderView;
class QTableView;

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

// The narrowest a column can be and still show its whole title in the header's font: in bold
// where the header shows the current column's title in bold, and with room for the sort
// indicator where the grid shows one (it may come to sort by any column).
int columnTitleWidth(const QHeaderView *header, int logical);

// Widens every shown column that is narrower than its title (columnTitleWidth) to that width.
void fitColumnTitles(QHeaderView *header);

// The width the grid takes to show all its columns side by side: the columns, the row numbers
// where shown, the frame and the vertical scroll bar.
int widthForAllColumns(const QTableView *grid);

// Holds the grid at least as wide as widthForAllColumns, so the window opens showing every
// column, as far as the room its window is placed in allows (windowplacement::roomFor) once
// `besides` pixels are left for what the window puts around the grid. Called again (the columns
// changed), it measures anew.
void holdAllColumnsInView(QTableView *grid, int besides = 64);

} // namespace grid
