#pragma once

#include <QList>
#include <QString>
#include <QTableView>

// A grid whose cells are typed into in place: one cell selected at a time, editing starts on
// any trigger, no row numbers, rows a line of text high; columns as setColumnWidthsInAverageCharacters.
void setUpTypingGrid(QTableView *grid, const QList<int> &characters);

// Each column as wide as its count of average characters plus a margin; the last column
// takes the rest of the grid's width.
void setColumnWidthsInAverageCharacters(QTableView *grid, const QList<int> &characters);

// Stores what an open cell editor of the grid holds, as a window does before it closes.
void commitOpenEditors(QTableView *grid);

// The number of the item in the grid's current row, or 0. `Model` answers rowCount() and
// item(row).number.
template <class Model> int currentItemNumber(const QTableView *grid, const Model &model)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || current.row() >= model.rowCount())
        return 0;
    return model.item(current.row()).number;
}

// Moves the grid's cursor to `column` of the item's row, or of the first row when the item is
// not listed. `Model` answers rowCount(), index() and rowOfItem(number) (-1 when not listed).
template <class Model> void selectItemOrFirst(QTableView *grid, const Model &model, int item, int column)
{
    const int row = model.rowOfItem(item);
    if (row >= 0)
        grid->setCurrentIndex(model.index(row, column));
    else if (model.rowCount() > 0)
        grid->setCurrentIndex(model.index(0, column));
}

// Makes the cell current without opening its editor, whatever the grid's edit triggers: the
// keyboard stays where the user is typing.
void setCurrentCellWithoutEditing(QTableView *grid, const QModelIndex &index);

// Moves the grid's cursor to `column` of the first row whose item's description starts with
// `text`, ignoring case; nothing moves for an empty text or when no description matches. The
// cell is not opened for typing, so the rest of what the user types stays in the find box.
// `Model` answers rowCount(), index() and item(row).description.
template <class Model> void findItemByDescription(QTableView *grid, const Model &model, const QString &text, int column)
{
    if (text.isEmpty())
        return;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.item(row).description.startsWith(text, Qt::CaseInsensitive)) {
            setCurrentCellWithoutEditing(grid, model.index(row, column));
            return;
        }
}
