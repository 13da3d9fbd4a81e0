#pragma once

#include "inventory/lines/LineGridModel.h"
#include "inventory/purchasing/ShoppingList.h"

#include <optional>

// The shopping list's grid over its work table: the rows the table shows in the chosen sort,
// limited to a vendor when a filter is set. A row is selected for ordering by its check box
// ("Selected"); the order total of the selected rows is kept as a running amount that follows
// every selection, every edit of a selected row's quantity or cost and every bulk choice. The
// order quantity and the case cost are editable; every change is posted to the work table.
class ShoppingListModel : public LineGridModel
{
    Q_OBJECT
public:
    enum Column {
        SelectedColumn,
        NameColumn,
        DescriptionColumn,
        CaseDescriptionColumn,
        ParValueColumn,
        OnOrderColumn,
        OnHandColumn,
        MinimumOrderColumn,
        OrderQuantityColumn,
        CostColumn,
        ExtendedCostColumn,
        ReceiveUnitColumn,
        PackageDescriptionColumn,
        PackageSizeColumn,
        NumberColumn,
        ProductCodeColumn,
        UsableQuantityColumn,
        VendorCodeColumn,
        LocationColumn,
        BinColumn,
        ColumnCount
    };
    // Greyed (GreyedRole), on light grey: what the user reads but does not type.

    explicit ShoppingListModel(ShoppingListTable &table, QObject *parent = nullptr);

    // Fills the work table with the rows, every one selected; the vendors' names are kept in the
    // order first met.
    void load(const QList<ShoppingRow> &rows);
    QStringList vendorNames() const { return m_vendorNames; }
    bool isEmpty() const { return m_empty; }

    Money total() const { return m_total; }

    int lineCount() const override { return int(m_rows.size()); }
    // "Selected" is ticked; the order quantity and the cost are typed.
    bool isEditable(int row, int column) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // "Selected" (its check state), the order quantity or the cost; neither may be below zero.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    const ShoppingRow &row(int row) const { return m_rows.at(row); }
    bool isGreyed(int column) const;

    // Selects or deselects the row, moving the total by its extended cost.
    void setRowSelected(int row, bool select);

    // "Select by Vendor": "All", "None" or a vendor's name. A name selects that vendor's rows and
    // deselects every other row; choosing the same name again does nothing unless "All" or
    // "None" was chosen in between.
    void chooseSelection(const QString &entry);
    // "Filter by Vendor": a vendor's name, or nothing for all rows. The selection stays.
    void setVendorFilter(const std::optional<QString> &vendorName);
    // A new sort deselects every row and the total becomes 0.
    void setSort(ShoppingListTable::Sort sort);
    ShoppingListTable::Sort sort() const { return m_sort; }

    // Every row of the table in vendor and description order, as orders are made from them.
    QList<ShoppingRow> rowsForOrders() const;

    static QString allEntry() { return QStringLiteral("All"); }
    static QString noneEntry() { return QStringLiteral("None"); }

signals:
    void totalChanged(Money total);

private:
    Qt::ItemFlag editFlag(int column) const override;

    void reload();
    void setAll(bool select);
    void setTotal(Money total);
    void post(int row);

    ShoppingListTable &m_table;
    QList<ShoppingRow> m_rows;
    QStringList m_vendorNames;
    bool m_empty = true;
    Money m_total;
    QString m_lastChosen;
    std::optional<QString> m_filter;
    ShoppingListTable::Sort m_sort = ShoppingListTable::Sort::ByVendorAndDescription;
};
