/*
 * Shared set-up for grids that are typed into in place. It sets selection, edit triggers and row
 * and column sizes from the font, moves the cursor without opening an editor, and commits open
 * cell editors.
 */
#include "app/common/ui/TypingGrid.h"

#include "app/common/ui/GridEditing.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLineEdit>

void setUpTypingGrid(QTableView *grid, const QList<int> &characters)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->verticalHeader()->hide();
    // Row height follows the font: for a font 14 pixels high, rows are 20 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    setColumnWidthsInAverageCharacters(grid, characters);
}

void setColumnWidthsInAverageCharacters(QTableView *grid, const QList<int> &characters)
{
    const int character = grid->fontMetrics().averageCharWidth();
    for (int column = 0; column < characters.size(); ++column)
        grid->setColumnWidth(column,
            std::max(characters[column] * character + 8, grid::columnTitleWidth(grid->horizontalHeader(), column)));
    grid->horizontalHeader()->setStretchLastSection(true);
}

void setCurrentCellWithoutEditing(QTableView *grid, const QModelIndex &index)
{
    const QAbstractItemView::EditTriggers triggers = grid->editTriggers();
    // Only the CurrentChanged trigger is switched off, and only for this one move, so the grid's
    // other triggers come back unchanged.
    grid->setEditTriggers(triggers & ~QAbstractItemView::EditTriggers(QAbstractItemView::CurrentChanged));
    grid->setCurrentIndex(index);
    grid->setEditTriggers(triggers);
}

void commitOpenEditors(QTableView *grid)
{
    // Only visible line editors in the viewport are committed, each through the grid's delegate.
    for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            emit grid->itemDelegate()->commitData(editor);
}
