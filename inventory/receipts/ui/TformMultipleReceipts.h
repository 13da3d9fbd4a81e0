#pragma once

#include "inventory/batches/ui/BatchWindow.h"
#include "inventory/receipts/MultipleReceipts.h"

// "Multiple Receipts": receives quantities and total costs for many items as one batch, without
// a purchase order. Each item received becomes a layer of its own, after which its pending
// reductions attach to its layers.
class TformMultipleReceipts : public BatchWindow
{
    Q_OBJECT
public:
    explicit TformMultipleReceipts(InventoryItemEntryContext context, QWidget *parent = nullptr);

    // "Receive": asks, refuses a batch with rows that have no quantity above 0 or a negative
    // cost (naming them), else receives every row on the window's date and says how many.
    void save() override;

    const receipts::MultipleReceiptsResult &lastResult() const { return m_lastResult; }

private:
    receipts::MultipleReceipts m_receipts;
    receipts::MultipleReceiptsResult m_lastResult;
};

// Shows the multiple receipts modally.
void ShowMultipleReceipts(const InventoryContext &context, QWidget *owner);
