/*
 * Builds the column changes of a table upgrade plan, decides from the table as the catalog reports
 * it which of them still apply, and turns each into a line for the log. The factory functions fill
 * in a ColumnChange: the column its check looks at, the check, the action, the target field and,
 * for Redefine and Drop, the source column in `from`. neededChanges runs each change of a plan
 * through isNeeded and keeps the plan's order, and describeChange renders the ones that remain.
 */
#include "setup/UpgradePlan.h"

namespace setup {

namespace {

// Only String fields carry their size in the text; any other field shows its type name alone,
// without a size.
QString describeField(const db::FieldDef &field)
{
    QString type = db::fieldTypeName(field.type);
    if (field.type == db::FieldType::String)
        type += QStringLiteral("(%1)").arg(field.size);
    return QStringLiteral("\"%1\" %2").arg(field.name, type);
}

} // namespace

ColumnChange addColumn(const db::FieldDef &field)
{
    // An Add creates the column, so there is no source column and `from` stays empty.
    return { field.name, ColumnChange::Check::Missing, ColumnChange::Action::Add, field, QString() };
}

ColumnChange resizeColumn(const db::FieldDef &field)
{
    // Resize and retype redefine the column in place: `from` is the field's own name, which
    // describeChange shows in the short "Redefine" form.
    return { field.name, ColumnChange::Check::SizeDiffers, ColumnChange::Action::Redefine, field, field.name };
}

ColumnChange retypeColumn(const db::FieldDef &field)
{
    return { field.name, ColumnChange::Check::TypeDiffers, ColumnChange::Action::Redefine, field, field.name };
}

// The check looks at the new name, so the rename runs only while the new column is missing and is
// skipped on a later run that already finds it.
ColumnChange renameColumn(const QString &from, const db::FieldDef &field)
{
    return { field.name, ColumnChange::Check::Missing, ColumnChange::Action::Redefine, field, from };
}

ColumnChange dropColumn(const QString &column)
{
    // Only the name is needed to drop, so the field carries nothing else; the Present check makes
    // a second run skip it.
    return { column, ColumnChange::Check::Present, ColumnChange::Action::Drop, db::FieldDef { column }, column };
}

QString UpgradeStep::indexName() const
{
    if (kind == Kind::CreateFieldIndex)
        return QStringLiteral("By ") + fields.value(0);
    if (kind == Kind::CreateNamedIndex)
        return QStringLiteral("By ") + word;
    return {};
}

bool isNeeded(const ColumnChange &change, const db::TableInfo &table)
{
    // An absent column gives no value, so every check except Missing answers false for it.
    const std::optional<db::FieldInfo> column = table.findField(change.column);
    switch (change.check) {
    case ColumnChange::Check::Missing:
        return !column;
    case ColumnChange::Check::Present:
        return column.has_value();
    case ColumnChange::Check::SizeDiffers:
        // A column that is not text at all also counts as differing: a String column of size 10
        // against a field of 20 is needed, and so is an Integer column whatever its size.
        return column && (column->type != db::FieldType::String || column->size != change.field.size);
    case ColumnChange::Check::TypeDiffers:
        return column && column->type != change.field.type;
    }
    return false;
}

QList<ColumnChange> neededChanges(const QList<ColumnChange> &changes, const db::TableInfo &table)
{
    QList<ColumnChange> needed;
    for (const ColumnChange &change : changes)
        if (isNeeded(change, table))
            needed << change;
    return needed;
}

QString describeChange(const ColumnChange &change)
{
    switch (change.action) {
    case ColumnChange::Action::Add:
        return QStringLiteral("Add ") + describeField(change.field);
    case ColumnChange::Action::Redefine:
        // Resize and retype set `from` to the field's name, so they take this short form; so does
        // a rename whose old name differs only in case.
        if (change.from.compare(change.field.name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Redefine ") + describeField(change.field);
        // For example, renameColumn("Sub Recipe", a String(10) field "Recipe Type") gives Redefine
        // "Sub Recipe" as "Recipe Type" String(10).
        return QStringLiteral("Redefine \"%1\" as %2").arg(change.from, describeField(change.field));
    case ColumnChange::Action::Drop:
        return QStringLiteral("Drop \"%1\"").arg(change.column);
    }
    return {};
}

} // namespace setup
