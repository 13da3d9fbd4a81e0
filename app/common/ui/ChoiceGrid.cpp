/*
 * Sets up a table view as a read-only picker of one whole row: rows select, nothing edits, row
 * numbers hide, the last column stretches.
 */
#include "app/common/ui/ChoiceGrid.h"

#include <QHeaderView>
#include <QTableView>

void setUpChoiceGrid(QTableView *grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
}
