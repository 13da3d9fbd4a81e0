/*
 * Turns a combo box's pop-up list into a two-column table without headers or grid lines, backed by
 * a new, empty two-column model that the combo box owns.
 */
#include "app/common/ui/TwoColumnDropDown.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

void setTwoColumnDropDown(QComboBox *combo, int firstWidth, int secondWidth)
{
    auto *view = new QTableView(combo);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    combo->setModel(new QStandardItemModel(0, 2, combo));
    combo->setView(view);
    // Widths are counted in widths of "M": with M 10 pixels wide, widths 4 and 20 give columns of
    // 40 and 200 pixels and a list at least 260 pixels wide.
    const int wide = combo->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    view->setColumnWidth(0, wide * firstWidth);
    view->setColumnWidth(1, wide * secondWidth);
    view->setMinimumWidth(wide * (firstWidth + secondWidth) + 20);
}
