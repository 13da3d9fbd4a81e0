#include "server/provisioning/AppTables.h"

#include "server/provisioning/TableSeeding.h"

namespace server {

namespace {
using T = db::FieldType;
using db::FieldDef;
using db::TableLayout;
} // namespace

TableLayout programOptionsTable()
{
    return { QStringLiteral("ProgramOptions"),
        { { QStringLiteral("Property"), T::String, 30 }, { QStringLiteral("Value"), T::String, 50 } },
        { { QStringLiteral("By Property"), { QStringLiteral("Property") }, true, false, true } } };
}

TableLayout staffTable()
{
    return { QStringLiteral("Staff"),
        { { QStringLiteral("Code"), T::String, 10 }, { QStringLiteral("Password"), T::String, 15 },
            { QStringLiteral("Status"), T::String, 15 }, { QStringLiteral("Security Group"), T::Integer },
            { QStringLiteral("First Name"), T::String, 20 }, { QStringLiteral("Last Name"), T::String, 25 },
            { QStringLiteral("Fingerprint Template"), T::Blob }, { QStringLiteral("Last Login"), T::DateTime } },
        { { QStringLiteral("By Code"), { QStringLiteral("Code") }, true },
            { QStringLiteral("By Password"), { QStringLiteral("Password") } } } };
}

TableLayout groupsTable()
{
    return { QStringLiteral("Groups"),
        { { QStringLiteral("Number"), T::AutoInc }, { QStringLiteral("Description"), T::String, 25 },
            { QStringLiteral("Date Modified"), T::DateTime } },
        { numberKey() } };
}

TableLayout permissionsTable()
{
    return { QStringLiteral("Permissions"),
        { { QStringLiteral("Group Number"), T::Integer }, { QStringLiteral("Operation"), T::Integer },
            { QStringLiteral("Date Modified"), T::DateTime } },
        { { QStringLiteral("By Group"), { QStringLiteral("Group Number") } },
            { QStringLiteral("By Operation"), { QStringLiteral("Operation") } } } };
}

TableLayout auditTable()
{
    return { QStringLiteral("Audit"),
        { { QStringLiteral("Number"), T::AutoInc }, { QStringLiteral("Type"), T::String, 10 },
            { QStringLiteral("Table"), T::String, 30 }, { QStringLiteral("Item ID"), T::String, 20 },
            { QStringLiteral("Description"), T::Memo }, { QStringLiteral("Change Date"), T::DateTime },
            { QStringLiteral("User Code"), T::String, 10 }, { QStringLiteral("Override By"), T::String, 10 },
            { QStringLiteral("Deleted Amount"), T::Currency } },
        { numberKey() } };
}

TableLayout meReportTable()
{
    return { QStringLiteral("MEReport"),
        { { QStringLiteral("Number"), T::Integer }, { QStringLiteral("Name"), T::String, 50 },
            { QStringLiteral("Category"), T::String, 30 }, { QStringLiteral("Menu Price"), T::Currency },
            { QStringLiteral("Food Cost"), T::Currency }, { QStringLiteral("Menu Sales Mix"), T::Integer },
            { QStringLiteral("Menu Mix Percent"), T::Float }, { QStringLiteral("Menu Revenues"), T::Currency },
            { QStringLiteral("Contribution Margin"), T::Currency }, { QStringLiteral("Menu Costs"), T::Currency },
            { QStringLiteral("Menu CM"), T::Currency }, { QStringLiteral("Item Class"), T::String, 10 },
            { QStringLiteral("Class Position"), T::Integer }, { QStringLiteral("Period Start"), T::Date },
            { QStringLiteral("Period End"), T::Date }, { QStringLiteral("Average Margin"), T::Currency },
            { QStringLiteral("Popularity Threshold"), T::Float } },
        { { QStringLiteral("By Number"), { QStringLiteral("Number") } },
            { QStringLiteral("By Class Position"), { QStringLiteral("Class Position"), QStringLiteral("Name") } } } };
}

TableLayout productTypeTable()
{
    return { QStringLiteral("ProductType"),
        { { QStringLiteral("Code"), T::String, 1 }, { QStringLiteral("Description"), T::String, 30 },
            { QStringLiteral("Inventory"), T::Boolean } },
        { { QStringLiteral("By Code"), { QStringLiteral("Code") }, true } } };
}

TableLayout productTable()
{
    QList<FieldDef> columns { { QStringLiteral("Code"), T::String, 10 },
        { QStringLiteral("Description"), T::String, 30 }, { QStringLiteral("Receipt Description"), T::String, 20 },
        { QStringLiteral("Type"), T::String, 1 }, { QStringLiteral("Category"), T::String, 20 },
        { QStringLiteral("Shipping Weight"), T::Float }, { QStringLiteral("Standard Cost"), T::Currency },
        { QStringLiteral("Retail Price"), T::Currency } };
    for (int level = 1; level <= 6; ++level)
        columns.append({ QStringLiteral("Price Level %1").arg(level), T::Currency });
    columns.append({ { QStringLiteral("Prep Location"), T::Integer }, { QStringLiteral("Inactive"), T::Boolean },
        { QStringLiteral("GL Account"), T::String, 25 }, { QStringLiteral("Return Allowed"), T::Boolean },
        { QStringLiteral("Refund Allowed"), T::Boolean }, { QStringLiteral("SN Prefix"), T::String, 3 },
        { QStringLiteral("Ask for Price"), T::Boolean }, { QStringLiteral("Popup Message"), T::String, 50 },
        { QStringLiteral("PLU Code"), T::String, 30 }, { QStringLiteral("Image"), T::Blob },
        { QStringLiteral("Box Label"), T::Integer }, { QStringLiteral("Half Price"), T::Currency },
        { QStringLiteral("Third Price"), T::Currency }, { QStringLiteral("Quarter Price"), T::Currency } });
    for (int time = 1; time <= 4; ++time)
        columns.append({ QStringLiteral("Time %1 Price").arg(time), T::Currency });
    columns.append({ { QStringLiteral("Delivery Adjustment Price"), T::Currency },
        { QStringLiteral("Calculate Portion Prices"), T::Boolean }, { QStringLiteral("Date Modified"), T::DateTime },
        { QStringLiteral("User Code"), T::String, 10 }, { QStringLiteral("Gift Card Indicator"), T::String, 1 } });
    return { QStringLiteral("Product"), columns,
        { { QStringLiteral("By Code"), { QStringLiteral("Code") }, true },
            { QStringLiteral("By Description"), { QStringLiteral("Description") } } } };
}

TableLayout orderTable()
{
    return { QStringLiteral("Order"),
        { { QStringLiteral("Number"), T::AutoInc }, { QStringLiteral("Business Day"), T::Date },
            { QStringLiteral("Payment Status"), T::String, 20 } },
        { numberKey(),
            { QStringLiteral("By Business Day"), { QStringLiteral("Business Day"), QStringLiteral("Number") } } } };
}

TableLayout orderItemsTable()
{
    // "Number" keeps the lines of an order in the order they were rung up.
    return { QStringLiteral("OrderItems"),
        { { QStringLiteral("Number"), T::AutoInc }, { QStringLiteral("Order Number"), T::Integer },
            { QStringLiteral("Product"), T::String, 10 }, { QStringLiteral("Type"), T::String, 1 },
            { QStringLiteral("Quantity"), T::Float }, { QStringLiteral("Amount"), T::Currency },
            { QStringLiteral("Receipt Description"), T::String, 45 },
            { QStringLiteral("Multiple Portion"), T::Integer }, { QStringLiteral("Portion Size"), T::Integer },
            { QStringLiteral("Normally Included"), T::Boolean }, { QStringLiteral("Business Day"), T::Date },
            { QStringLiteral("Posted To Inventory"), T::Boolean } },
        { numberKey(),
            { QStringLiteral("By Order Number"), { QStringLiteral("Order Number"), QStringLiteral("Number") } } } };
}

} // namespace server
