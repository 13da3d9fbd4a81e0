/*
 * Sizes each listed column to its character count times the width of the digit 0, plus 12 pixels,
 * or to its title width when that is wider. Example: 8 characters at 7 pixels gives 68.
 */
#include "inventory/recipes/ui/GridColumns.h"

#include "app/common/ui/GridEditing.h"

#include <QHeaderView>
#include <QTableView>

int setColumnWidthsInCharacters(QTableView *grid, const QList<int> &characters)
{
    const QFontMetrics metrics = grid->fontMetrics();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    int total = 0;
    for (int column = 0; column < characters.size(); ++column) {
        const int width
            = std::max(characters[column] * digit + 12, grid::columnTitleWidth(grid->horizontalHeader(), column));
        grid->setColumnWidth(column, width);
        total += width;
    }
    return total;
}
