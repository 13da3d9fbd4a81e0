#pragma once

#include "platform/db/Catalog.h"
#include "platform/db/Schema.h"

#include <QList>
#include <QString>
#include <QStringList>

// The in-place upgrade of one table as data: the column changes an older layout may need,
// each with the check that tells from the table as it is whether it is needed, and the steps
// that follow them in every case.
namespace setup {

struct ColumnChange
{
    enum class Check {
        Missing, // needed while the column is missing
        Present, // needed while the column is there
        SizeDiffers, // needed while the column is there with a size other than field.size
        TypeDiffers, // needed while the column is there with a type other than field.type
    };
    enum class Action {
        Add, // adds `field`
        Redefine, // gives the column `from` the name, type and size of `field`, keeping its values
        Drop, // drops the column
    };

    QString column; // the column the check looks at
    Check check = Check::Missing;
    Action action = Action::Add;
    db::FieldDef field;
    QString from;
};

// A column that is missing gets added.
ColumnChange addColumn(const db::FieldDef &field);
// A text column of another size is redefined to the field's size.
ColumnChange resizeColumn(const db::FieldDef &field);
// A column of another type is redefined to the field's type.
ColumnChange retypeColumn(const db::FieldDef &field);
// While the field is missing, the column `from` becomes it.
ColumnChange renameColumn(const QString &from, const db::FieldDef &field);
// A column still there is dropped.
ColumnChange dropColumn(const QString &column);

struct UpgradeStep
{
    enum class Kind {
        SetInventoryTypeDefault, // items without a type become "Standard"
        ConvertSubRecipeTypes, // recipes whose type is none of the three get one
        CreateFieldIndex, // "By " + fields[0] on that field, unless an index of that name is there
        CreateNamedIndex, // "By " + word on the fields, unless an index of that name is there
    };
    Kind kind = Kind::SetInventoryTypeDefault;
    QString word;
    QStringList fields;

    // The index a CreateFieldIndex or CreateNamedIndex step makes.
    QString indexName() const;
    bool operator==(const UpgradeStep &other) const = default;
};

struct TableUpgradePlan
{
    QString table;
    QList<ColumnChange> changes; // as the plan lists them, before the check
    QList<UpgradeStep> after; // after the column changes, in every case
};

// Whether the table as it is needs the change.
bool isNeeded(const ColumnChange &change, const db::TableInfo &table);
// The plan's changes the table needs, in the plan's order.
QList<ColumnChange> neededChanges(const QList<ColumnChange> &changes, const db::TableInfo &table);

// How a plan shows in the log: "Add \"Location\" String(20)", "Redefine \"Sub Recipe\" as
// \"Recipe Type\" String(10)", "Drop \"Issued\"".
QString describeChange(const ColumnChange &change);

} // namespace setup
