#pragma once

#include <functional>

// Runs a save of the purchasing windows (an order, its receipt, the orders of the shopping list)
// under the wait cursor. A rule of the order the save refuses, or a database error, is shown
// and answers false; the window stays open with what the user entered.
bool runPurchasingSave(const std::function<void()> &save);
