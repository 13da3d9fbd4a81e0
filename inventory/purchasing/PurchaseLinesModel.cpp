/*
 * Looks up an item by number, answering null when it is absent, and tells whether a row's line is
 * finished, false for a row out of range.
 */
#include "inventory/purchasing/PurchaseLinesModel.h"

const PurchaseItem *PurchaseLinesModel::item(qint64 number) const
{
    const auto it = m_items.constFind(number);
    return it == m_items.constEnd() ? nullptr : &it.value();
}

bool PurchaseLinesModel::isFinished(int row) const
{
    return row >= 0 && row < lineCount() && m_lines[row].isFinished();
}
