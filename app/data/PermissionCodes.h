#pragma once

#include <QString>

// The operations a security group can be refused (the "Operation" of a "Permissions" row), and
// what a refused user is told. The numbers are shared with the register program, which owns
// those up to 1000; the inventory program's own operations lie above 1000.
namespace permission {

inline constexpr int ProgramAccess = 12;
inline constexpr int ReportMaintenance = 16;
inline constexpr int ToolsCenter = 17;
inline constexpr int SecurityWindow = 20;

// Above this number an operation belongs to the inventory program; the security window only
// ever writes rows of those.
inline constexpr int LastRegisterOperation = 1000;

inline constexpr int InventoryItems = 1001;
inline constexpr int Recipes = 1002;
inline constexpr int PurchaseOrders = 1003;
inline constexpr int Vendors = 1004;
inline constexpr int CountFigures = 1005;
// Offered in the security window; no operation checks it.
inline constexpr int InventoryCenter = 1006;
inline constexpr int ProgramDefaults = 1007;
inline constexpr int InitialStock = 1008;
inline constexpr int Security = 1009;
inline constexpr int AdjustmentsAndReceipts = 1010;
inline constexpr int ProductionRecipes = 1011;

// A guarded action refuses with this text in a plain box.
QString accessDeniedText();
// Program access, the Tools center and the security window refuse with this one in a warning box.
QString accessDeniedWarningText();

// For a guarded action: answers true, after saying accessDeniedText() in a plain box, when the
// user may not do it (`allowed` is false).
bool refuseUnless(bool allowed);

} // namespace permission
