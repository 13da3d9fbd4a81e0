#include "server/provisioning/AppTables.h"

namespace server {

namespace {
using T = ColumnType;
} // namespace

TableDef programOptionsTable()
{
    return {QStringLiteral("ProgramOptions"),
            {{QStringLiteral("Property"), T::Text, 30}, {QStringLiteral("Value"), T::Text, 50}},
            {},
            {{QStringLiteral("By Property"), {QStringLiteral("Property")}, true, true}}};
}

TableDef staffTable()
{
    return {QStringLiteral("Staff"),
            {{QStringLiteral("Code"), T::Text, 10},
             {QStringLiteral("Password"), T::Text, 15},
             {QStringLiteral("Status"), T::Text, 15},
             {QStringLiteral("Security Group"), T::Integer},
             {QStringLiteral("First Name"), T::Text, 20},
             {QStringLiteral("Last Name"), T::Text, 25},
             {QStringLiteral("Fingerprint Template"), T::Blob},
             {QStringLiteral("Last Login"), T::DateTime}},
            {QStringLiteral("Code")},
            {{QStringLiteral("By Code"), {QStringLiteral("Code")}, true, false},
             {QStringLiteral("By Password"), {QStringLiteral("Password")}, false, false}}};
}

TableDef groupsTable()
{
    return {QStringLiteral("Groups"),
            {{QStringLiteral("Number"), T::Identity},
             {QStringLiteral("Description"), T::Text, 25},
             {QStringLiteral("Date Modified"), T::DateTime}},
            {},
            {}};
}

TableDef permissionsTable()
{
    return {QStringLiteral("Permissions"),
            {{QStringLiteral("Group Number"), T::Integer},
             {QStringLiteral("Operation"), T::Integer},
             {QStringLiteral("Date Modified"), T::DateTime}},
            {},
            {{QStringLiteral("By Group"), {QStringLiteral("Group Number")}},
             {QStringLiteral("By Operation"), {QStringLiteral("Operation")}}}};
}

TableDef auditTable()
{
    return {QStringLiteral("Audit"),
            {{QStringLiteral("Number"), T::Identity},
             {QStringLiteral("Type"), T::Text, 10},
             {QStringLiteral("Table"), T::Text, 30},
             {QStringLiteral("Item ID"), T::Text, 20},
             {QStringLiteral("Description"), T::Memo},
             {QStringLiteral("Change Date"), T::DateTime},
             {QStringLiteral("User Code"), T::Text, 10},
             {QStringLiteral("Override By"), T::Text, 10},
             {QStringLiteral("Deleted Amount"), T::Money}},
            {},
            {}};
}

TableDef meReportTable()
{
    return {QStringLiteral("MEReport"),
            {{QStringLiteral("Number"), T::Integer},
             {QStringLiteral("Name"), T::Text, 50},
             {QStringLiteral("Category"), T::Text, 30},
             {QStringLiteral("Menu Price"), T::Money},
             {QStringLiteral("Food Cost"), T::Money},
             {QStringLiteral("Menu Sales Mix"), T::Integer},
             {QStringLiteral("Menu Mix Percent"), T::Double},
             {QStringLiteral("Menu Revenues"), T::Money},
             {QStringLiteral("Contribution Margin"), T::Money},
             {QStringLiteral("Menu Costs"), T::Money},
             {QStringLiteral("Menu CM"), T::Money},
             {QStringLiteral("Item Class"), T::Text, 10},
             {QStringLiteral("Class Position"), T::Integer}},
            {},
            {{QStringLiteral("By Number"), {QStringLiteral("Number")}},
             {QStringLiteral("By Class Position"), {QStringLiteral("Class Position"), QStringLiteral("Name")}}}};
}

TableDef productTypeTable()
{
    return {QStringLiteral("ProductType"),
            {{QStringLiteral("Code"), T::Text, 1},
             {QStringLiteral("Description"), T::Text, 30},
             {QStringLiteral("Inventory"), T::Boolean}},
            {QStringLiteral("Code")},
            {{QStringLiteral("By Code"), {QStringLiteral("Code")}, true}}};
}

TableDef productTable()
{
    QList<Column> columns{{QStringLiteral("Code"), T::Text, 10},
                          {QStringLiteral("Description"), T::Text, 30},
                          {QStringLiteral("Receipt Description"), T::Text, 20},
                          {QStringLiteral("Type"), T::Text, 1},
                          {QStringLiteral("Category"), T::Text, 20},
                          {QStringLiteral("Shipping Weight"), T::Double},
                          {QStringLiteral("Standard Cost"), T::Money},
                          {QStringLiteral("Retail Price"), T::Money}};
    for (int level = 1; level <= 6; ++level)
        columns.append({QStringLiteral("Price Level %1").arg(level), T::Money});
    columns.append({{QStringLiteral("Prep Location"), T::Integer},
                    {QStringLiteral("Inactive"), T::Boolean},
                    {QStringLiteral("GL Account"), T::Text, 25},
                    {QStringLiteral("Return Allowed"), T::Boolean},
                    {QStringLiteral("Refund Allowed"), T::Boolean},
                    {QStringLiteral("SN Prefix"), T::Text, 3},
                    {QStringLiteral("Ask for Price"), T::Boolean},
                    {QStringLiteral("Popup Message"), T::Text, 50},
                    {QStringLiteral("PLU Code"), T::Text, 30},
                    {QStringLiteral("Image"), T::Blob},
                    {QStringLiteral("Box Label"), T::Integer},
                    {QStringLiteral("Half Price"), T::Money},
                    {QStringLiteral("Third Price"), T::Money},
                    {QStringLiteral("Quarter Price"), T::Money}});
    for (int time = 1; time <= 4; ++time)
        columns.append({QStringLiteral("Time %1 Price").arg(time), T::Money});
    columns.append({{QStringLiteral("Delivery Adjustment Price"), T::Money},
                    {QStringLiteral("Calculate Portion Prices"), T::Boolean},
                    {QStringLiteral("Date Modified"), T::DateTime},
                    {QStringLiteral("User Code"), T::Text, 10},
                    {QStringLiteral("Gift Card Indicator"), T::Text, 1}});
    return {QStringLiteral("Product"),
            columns,
            {QStringLiteral("Code")},
            {{QStringLiteral("By Code"), {QStringLiteral("Code")}, true},
             {QStringLiteral("By Description"), {QStringLiteral("Description")}}}};
}

TableDef orderTable()
{
    return {QStringLiteral("Order"),
            {{QStringLiteral("Number"), T::Identity},
             {QStringLiteral("Business Day"), T::Date},
             {QStringLiteral("Payment Status"), T::Text, 20}},
            {},
            {{QStringLiteral("By Business Day"), {QStringLiteral("Business Day"), QStringLiteral("Number")}}}};
}

TableDef orderItemsTable()
{
    // "Number" keeps the lines of an order in the order they were rung up.
    return {QStringLiteral("OrderItems"),
            {{QStringLiteral("Number"), T::Identity},
             {QStringLiteral("Order Number"), T::Integer},
             {QStringLiteral("Product"), T::Text, 10},
             {QStringLiteral("Type"), T::Text, 1},
             {QStringLiteral("Quantity"), T::Double},
             {QStringLiteral("Amount"), T::Money},
             {QStringLiteral("Receipt Description"), T::Text, 45},
             {QStringLiteral("Multiple Portion"), T::Integer},
             {QStringLiteral("Portion Size"), T::Integer},
             {QStringLiteral("Normally Included"), T::Boolean},
             {QStringLiteral("Business Day"), T::Date},
             {QStringLiteral("Posted To Inventory"), T::Boolean}},
            {},
            {{QStringLiteral("By Order Number"), {QStringLiteral("Order Number"), QStringLiteral("Number")}}}};
}

} // namespace server
