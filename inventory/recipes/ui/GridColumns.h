#pragma once

#include <QList>

class QTableView;

// Sets the grid's column widths from widths in characters, each at least as wide as its title;
// answers the width of all columns together.
int setColumnWidthsInCharacters(QTableView *grid, const QList<int> &characters);
