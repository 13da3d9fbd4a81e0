#pragma once

#include "inventory/batches/ui/ItemBatchWindow.h"
#include "inventory/count/CountItemsModel.h"
#include "inventory/count/OnHandCount.h"

// "On-Hand Count": lists the items with their stock on hand in cases, packages and units and
// takes the counted quantity of any of them. Each entry is staged at once as a row of the
// window's count batch, so that a count left by closing the window can be loaded again; "Save
// Count" sets each counted item's stock to the count through the stock engine.
class TformAdjustCount : public ItemBatchWindow
{
    Q_OBJECT
public:
    explicit TformAdjustCount(InventoryItemEntryContext context, QWidget *parent = nullptr);

    // The entry typed for the item in a row: an empty one withdraws the item's entry; a
    // number (in the item's count unit, or cases+packages+units) stages the difference between
    // the books and the count; any other text, or a negative count, is refused with a message.
    bool stageEntry(int row, const QString &text);
    // "&Save Count": after the question, applies the batch and starts a new one.
    void saveCount();

    void reloadItems() override;

    count::CountItemsModel *model() const { return m_model; }
    int currentItem() const override;

protected:
    void save() override { saveCount(); }
    void showFigures(bool show) override;
    int entryColumn() const override { return count::CountItemsModel::EntryColumn; }
    bool isEntryColumn(int column) const override { return column == count::CountItemsModel::EntryColumn; }
    void stageTyped(const QModelIndex &index, const QString &text) override;
    void selectItem(int item) override;
    void findItem(const QString &text) override;

private:
    void loadEntries();

    count::OnHandCount m_count;
    count::CountItemsModel *m_model;
};

// Shows the on-hand count modally.
void ShowAdjustCount(const InventoryContext &context, QWidget *owner);
