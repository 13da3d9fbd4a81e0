#pragma once

#include "inventory/count/OnHandCount.h"

#include <QAbstractTableModel>
#include <QHash>

namespace count {

// The count window's grid: the listed items with their on-hand figures and the entry typed
// for each in the current batch. Only the entry column is editable; what an edit does to the
// batch is the window's business (it checks and stages the entry, then shows it here).
class CountItemsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { DescriptionColumn, CaseColumn, PackageColumn, UnitColumn, CountUnitColumn, EntryColumn, ColumnCount };

    explicit CountItemsModel(QObject *parent = nullptr);

    void setItems(const QList<CountItem> &items);
    // The typed entries by item number.
    void setEntries(const QHash<int, QString> &entries);
    void setEntry(int item, const QString &text);
    // The item's stock on hand as it is now (an entry was staged against it).
    void setOnHand(int item, bool stocked, double onHand);
    // Without the permission the figures read 0.00.
    void setShowFigures(bool show);

    const CountItem &item(int row) const { return m_items[row]; }
    int rowOfItem(int item) const;
    QString entry(int item) const { return m_entries.value(item); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<CountItem> m_items;
    QHash<int, QString> m_entries;
    bool m_showFigures = false;
};

} // namespace count
