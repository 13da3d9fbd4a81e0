#pragma once

#include "inventory/InventoryContext.h"

// The item entry and the stock windows work on the inventory's context: the application
// database, the local clock ("Date Modified"), the server's clock (the lookup-list rows), the
// logged-in user's permissions and the windows they open.
using InventoryItemEntryContext = InventoryContext;
