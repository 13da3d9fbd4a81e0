#pragma once

#include "inventory/batches/BatchItems.h"
#include "inventory/batches/StagingBatch.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>

namespace batches {

// What a column of a batch window's grid shows.
enum class BatchColumn {
    Description,
    CaseTotal, // the stock on hand in whole cases, packages and the units beyond
    PackageTotal,
    UnitTotal,
    CountUnit,
    ReceiveUnit,
    ProductCode,
    CaseCost,
    PackageSize,
    UsableQuantity,
    Entry, // the entry typed for the item in the batch; edited in place
    Cost, // the cost staged for the item; edited in place
};

struct BatchColumnSpec
{
    BatchColumn column;
    QString title; // "\n" between two title lines
    int width; // in average characters
};

// The grid of a batch window: the listed items with the columns the window names and the rows
// staged for them in the current batch. Only the entry and cost columns are editable; what an
// edit does to the batch is the window's business (it checks and stages it, then shows it here).
class BatchItemsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit BatchItemsModel(QList<BatchColumnSpec> columns, QObject *parent = nullptr);

    void setItems(const QList<BatchItem> &items);
    // The staged rows of the batch, by item.
    void setStagedRows(const QMap<int, StagedRow> &rows);
    void setStagedRow(const StagedRow &row);
    void clearStagedRow(int item);
    // Without the permission the on-hand figures read 0.00.
    void setShowFigures(bool show);
    // Rows whose staged quantity exceeds the stock on hand are painted red.
    void setMarkExceeding(bool mark) { m_markExceeding = mark; }

    const BatchItem &item(int row) const { return m_items[row]; }
    int rowOfItem(int item) const;
    // The item's staged row, or nullptr when it has none.
    const StagedRow *stagedRow(int item) const;
    QString entry(int item) const;
    // The staged quantity exceeds the stock on hand as loaded.
    bool exceedsStock(int row) const;
    // The grid column showing `column`, or -1.
    int columnOf(BatchColumn column) const;
    BatchColumn columnKind(int column) const { return m_columns[column].column; }
    const QList<BatchColumnSpec> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void rowChanged(int item);

    QList<BatchColumnSpec> m_columns;
    QList<BatchItem> m_items;
    QHash<int, int> m_rowOfItem;
    QMap<int, StagedRow> m_staged;
    bool m_showFigures = false;
    bool m_markExceeding = false;
};

} // namespace batches
