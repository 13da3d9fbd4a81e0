#pragma once

#include "inventory/purchasing/PurchasingContext.h"

// The purchasing windows' context in the running program: the item entry's registered context
// (database, clock, permissions) with the application services' program options.
PurchasingContext purchasingContextOf();
