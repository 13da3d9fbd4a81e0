/*
 * Defines the layouts of the application database's tables: name, typed fields with string widths,
 * and indexes. Each function builds a fresh value on every call. The provisioning code creates and
 * extends tables from these layouts and writes to their fields by name, and the dictionary checks
 * its list fields against productTable. Renaming a field here therefore changes what the seed rows
 * and the list settings must use.
 */
#include "server/provisioning/AppTables.h"

#include "server/provisioning/TableSeeding.h"

namespace server {

namespace {
using db::FieldDef;
using db::IndexOption;
using db::TableLayout;
using namespace db::layout;
} // namespace

// Property is unique regardless of case, so two option names that differ only in case count as one
// option.
TableLayout programOptionsTable()
{
    return { QStringLiteral("ProgramOptions"), { string("Property", 30), string("Value", 50) },
        { index("By Property", { "Property" }, IndexOption::Unique | IndexOption::CaseInsensitive) } };
}

// Code is unique. Password holds the PIN and is indexed but not unique, so two staff rows may
// share one. Fingerprint Template and Last Login are never seeded.
TableLayout staffTable()
{
    return { QStringLiteral("Staff"),
        { string("Code", 10), string("Password", 15), string("Status", 15), integer("Security Group"),
            string("First Name", 20), string("Last Name", 25), blob("Fingerprint Template"), dateTime("Last Login") },
        { index("By Code", { "Code" }, IndexOption::Unique), index("By Password", { "Password" }) } };
}

// Number is auto-increment and keyed through numberKey, the same key the Audit, Order and
// OrderItems layouts use.
TableLayout groupsTable()
{
    return { QStringLiteral("Groups"), { autoInc("Number"), string("Description", 25), dateTime("Date Modified") },
        { numberKey() } };
}

// No unique index: the same group and operation may appear more than once. Group Number matches
// Groups.Number by value only; no key joins them.
TableLayout permissionsTable()
{
    return { QStringLiteral("Permissions"),
        { integer("Group Number"), integer("Operation"), dateTime("Date Modified") },
        { index("By Group", { "Group Number" }), index("By Operation", { "Operation" }) } };
}

TableLayout auditTable()
{
    return { QStringLiteral("Audit"),
        { autoInc("Number"), string("Type", 10), string("Table", 30), string("Item ID", 20), memo("Description"),
            dateTime("Change Date"), string("User Code", 10), string("Override By", 10), currency("Deleted Amount") },
        { numberKey() } };
}

// Number is indexed but not unique. By Class Position sorts by position, and by name within a
// position.
TableLayout meReportTable()
{
    return { QStringLiteral("MEReport"),
        { integer("Number"), string("Name", 50), string("Category", 30), currency("Menu Price"), currency("Food Cost"),
            integer("Menu Sales Mix"), floating("Menu Mix Percent"), currency("Menu Revenues"),
            currency("Contribution Margin"), currency("Menu Costs"), currency("Menu CM"), string("Item Class", 10),
            integer("Class Position"), date("Period Start"), date("Period End"), currency("Average Margin"),
            floating("Popularity Threshold") },
        { index("By Number", { "Number" }), index("By Class Position", { "Class Position", "Name" }) } };
}

// Code is one character wide, matching Product.Type and OrderItems.Type.
TableLayout productTypeTable()
{
    return { QStringLiteral("ProductType"), { string("Code", 1), string("Description", 30), boolean("Inventory") },
        { index("By Code", { "Code" }, IndexOption::Unique) } };
}

// The fields are built in groups so the loops can put numbered columns between named ones: Price
// Level 1 to Price Level 6 follow Retail Price, and Time 1 Price to Time 4 Price follow Quarter
// Price. That makes 8 + 6 + 14 + 4 + 5 = 37 fields.
TableLayout productTable()
{
    QList<FieldDef> columns { string("Code", 10), string("Description", 30), string("Receipt Description", 20),
        string("Type", 1), string("Category", 20), floating("Shipping Weight"), currency("Standard Cost"),
        currency("Retail Price") };
    for (int level = 1; level <= 6; ++level)
        columns.append(currency(QStringLiteral("Price Level %1").arg(level)));
    columns.append({ integer("Prep Location"), boolean("Inactive"), string("GL Account", 25), boolean("Return Allowed"),
        boolean("Refund Allowed"), string("SN Prefix", 3), boolean("Ask for Price"), string("Popup Message", 50),
        string("PLU Code", 30), blob("Image"), integer("Box Label"), currency("Half Price"), currency("Third Price"),
        currency("Quarter Price") });
    for (int time = 1; time <= 4; ++time)
        columns.append(currency(QStringLiteral("Time %1 Price").arg(time)));
    columns.append({ currency("Delivery Adjustment Price"), boolean("Calculate Portion Prices"),
        dateTime("Date Modified"), string("User Code", 10), string("Gift Card Indicator", 1) });
    return { QStringLiteral("Product"), columns,
        { index("By Code", { "Code" }, IndexOption::Unique), index("By Description", { "Description" }) } };
}

// By Business Day lists a day's orders by Number.
TableLayout orderTable()
{
    return { QStringLiteral("Order"), { autoInc("Number"), date("Business Day"), string("Payment Status", 20) },
        { numberKey(), index("By Business Day", { "Business Day", "Number" }) } };
}

// Order Number matches Order.Number by value, and By Order Number lists one order's lines by
// Number. Product is ten characters wide, like Product.Code, and Type is one character wide, like
// ProductType.Code.
TableLayout orderItemsTable()
{
    // "Number" keeps the lines of an order in the order they were rung up.
    return { QStringLiteral("OrderItems"),
        { autoInc("Number"), integer("Order Number"), string("Product", 10), string("Type", 1), floating("Quantity"),
            currency("Amount"), string("Receipt Description", 45), integer("Multiple Portion"), integer("Portion Size"),
            boolean("Normally Included"), date("Business Day"), boolean("Posted To Inventory") },
        { numberKey(), index("By Order Number", { "Order Number", "Number" }) } };
}

} // namespace server
