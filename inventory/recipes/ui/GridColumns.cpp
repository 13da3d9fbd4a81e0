#include "inventory/recipes/ui/GridColumns.h"

#include <QHeaderView>
#include <QTableView>

int setColumnWidthsInCharacters(QTableView *grid, const QList<int> &characters)
{
    const QFontMetrics metrics = grid->fontMetrics();
    const QFontMetrics titleMetrics = grid->horizontalHeader()->fontMetrics();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    int total = 0;
    for (int column = 0; column < characters.size(); ++column) {
        const QString title = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // Bold titles and the sort indicator need a little more than the text itself.
        const int width
            = std::max(characters[column] * digit + 12, titleMetrics.horizontalAdvance(title) * 11 / 10 + 16);
        grid->setColumnWidth(column, width);
        total += width;
    }
    return total;
}
