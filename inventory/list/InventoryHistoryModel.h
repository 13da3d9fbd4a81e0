#pragma once

#include "inventory/list/InventoryDetailsData.h"

#include <QAbstractTableModel>

// The rows of an item's history for the details grid: one column per history field, in the
// field order of the history, titled with the field's name.
class InventoryHistoryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit InventoryHistoryModel(QObject *parent = nullptr);

    void setHistory(InventoryHistory history);
    void clear() { setHistory({}); }
    const InventoryHistory &history() const { return m_history; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows.
    QString text(int row, const QString &field) const;

private:
    InventoryHistory m_history;
};
