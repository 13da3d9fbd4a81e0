#pragma once

#include "inventory/batches/BatchItemsModel.h"
#include "inventory/batches/ui/ItemBatchWindow.h"

// An item batch window whose grid shows the columns its setup names: a quantity typed for an
// item (and a cost, where there is a cost column) is staged in the window's batch. The multiple
// adjustment, the multiple receipts and the initial count are built on it.
class BatchWindow : public ItemBatchWindow
{
    Q_OBJECT
public:
    BatchWindow(InventoryItemEntryContext context, BatchWindowSetup setup, QWidget *parent = nullptr);

    // The quantity typed for the item in a row: empty withdraws the item's entry; a quantity
    // above 0 (in the item's entry unit, or cases+packages+units) is staged; anything else is
    // refused with the window's message and withdraws the entry.
    bool stageEntry(int row, const QString &text);
    // The total cost typed for the item in a row (a cost column only): an amount of 0 or more
    // is staged; anything else is refused with a message and changes nothing.
    bool stageCost(int row, const QString &text);

    void reloadItems() override;
    // Lists every item, active or not, of every category, whatever the category list and "Show
    // Inactive" show, until the user changes either of them (after a save that applied the
    // batch). The list reads again.
    void listEveryItem();

    batches::BatchItemsModel *model() const { return m_model; }
    int currentItem() const override;

protected:
    void filterChosen() override;
    void showFigures(bool show) override;
    int entryColumn() const override;
    bool isEntryColumn(int column) const override;
    void stageTyped(const QModelIndex &index, const QString &text) override;
    void selectItem(int item) override;
    void findItem(const QString &text) override;

private:
    batches::BatchItemsModel *m_model;
    bool m_everyItem = false; // listEveryItem() until a filter control changes
};
