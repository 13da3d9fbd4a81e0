#pragma once

#include "inventory/returns/ReturnReceipt.h"

#include <QAbstractTableModel>

namespace returns {

// The return window's list of the receipts that can still give something back: remaining
// quantity in the receive unit, that unit, its cost and the day it was received.
class ReturnableReceiptsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { RemainingColumn, ReceiptUnitColumn, CostColumn, DateColumn, ColumnCount };

    explicit ReturnableReceiptsModel(QObject *parent = nullptr);

    void setReceipts(const QList<ReturnableReceipt> &receipts);
    const ReturnableReceipt &receipt(int row) const { return m_receipts[row]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<ReturnableReceipt> m_receipts;
};

} // namespace returns
