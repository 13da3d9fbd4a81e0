#pragma once

#include "inventory/purchasing/PurchasingContext.h"

// The purchasing windows' context: the inventory's context with the program options of its
// database.
PurchasingContext purchasingContextOf(const InventoryContext &inventory);
