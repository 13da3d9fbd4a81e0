#pragma once

// The operation numbers that security groups are allowed or denied (a "Permissions" row for a
// group and an operation denies it). The numbers are shared with the register program, which
// owns those up to 1000; the inventory program's own operations lie above 1000.
namespace SecurityOperation {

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
inline constexpr int InventoryCountFigures = 1005;
inline constexpr int InventoryCenter = 1006;
inline constexpr int ProgramDefaults = 1007;
inline constexpr int InitialStock = 1008;
inline constexpr int Security = 1009;
inline constexpr int Adjustments = 1010;
inline constexpr int ProductionRecipes = 1011;

} // namespace SecurityOperation
