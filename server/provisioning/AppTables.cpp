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

} // namespace server
