#pragma once

#include "inventory/batches/ui/BatchWindow.h"
#include "inventory/count/InitialCount.h"

// "Starting Count": starts the stock records over. The user types a counted quantity for any
// listed item (active or not); "&Save" empties the stock, purchase and sales tables and gives
// every counted item one layer holding its count, valued at its case cost, all in one
// transaction.
class TformInitialCount : public BatchWindow
{
    Q_OBJECT
public:
    explicit TformInitialCount(InventoryItemEntryContext context, QWidget *parent = nullptr);

    // "&Save": after the warning, replaces all stock with the counts and closes; a failure
    // changes nothing, says so and leaves the window open.
    void save() override;
};

// Shows the initial count modally. The Tools center opens it, after checking permission 1008.
void ShowInitialCount(const InventoryContext &context, QWidget *owner);
