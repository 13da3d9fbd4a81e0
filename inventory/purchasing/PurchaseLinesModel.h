#pragma once

#include "inventory/lines/LineGridModel.h"
#include "inventory/purchasing/PurchaseOrder.h"

#include <QHash>
#include <QList>

// What the order entry's and the receiving window's grids share: the order's lines shown, one a
// row, and the items they name.
class PurchaseLinesModel : public LineGridModel
{
    Q_OBJECT
public:
    const PurchaseItem *item(qint64 number) const;
    const QHash<qint64, PurchaseItem> &items() const { return m_items; }

    const QList<PurchaseOrderLine> &lines() const { return m_lines; }
    const PurchaseOrderLine &line(int row) const { return m_lines.at(row); }
    int lineCount() const override { return int(m_lines.size()); }
    // A "Received" or "Cancelled" line, which no longer changes.
    bool isFinished(int row) const;

protected:
    using LineGridModel::LineGridModel;

    QList<PurchaseOrderLine> m_lines;
    QHash<qint64, PurchaseItem> m_items;
};
