/*
 * Turns the general list window into the purchase order list. Alternating row colours are switched
 * off, and a delegate paints every cell of a row whose Status is closed in the button face colour,
 * asking isClosedRow for each cell it draws.
 */
#include "inventory/purchasing/ui/TformChildListPO.h"

#include "app/list/ListQueryModel.h"
#include "inventory/purchasing/PurchaseOrder.h"

#include <QStyledItemDelegate>
#include <QTableView>

namespace {

class ClosedRowDelegate : public QStyledItemDelegate
{
public:
    explicit ClosedRowDelegate(TformChildListPO *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Selected cells of a closed row get black highlighted text.
        if (!m_list->isClosedRow(index.row()))
            return;
        option->backgroundBrush = option->palette.color(QPalette::Button);
        if (option->state.testFlag(QStyle::State_Selected))
            option->palette.setColor(QPalette::HighlightedText, Qt::black);
    }

private:
    TformChildListPO *m_list;
};

} // namespace

TformChildListPO::TformChildListPO(QWidget *aOwner)
    : TformChildList(aOwner)
{
    build();
}

TformChildListPO::TformChildListPO(QWidget *aOwner, QWidget *aParent)
    : TformChildList(aOwner, aParent)
{
    build();
}

void TformChildListPO::build()
{
    gridList->setAlternatingRowColors(false);
    gridList->setItemDelegate(new ClosedRowDelegate(this));
}

bool TformChildListPO::isClosedRow(int row) const
{
    // A layout that leaves "Status" out of the query colours nothing.
    if (row < 0 || row >= queryList->rowCount() || queryList->fieldIndex(QStringLiteral("Status")) < 0)
        return false;
    // The comparison with postatus::closed() is exact, so letter case must match; rows out of
    // range count as not closed.
    return queryList->value(row, QStringLiteral("Status")).toString() == postatus::closed();
}
