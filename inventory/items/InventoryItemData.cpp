/*
 * Maps InventoryItem to and from the "Inventory" table and writes the item's recipes. The column
 * list is taken once from the table layout. itemValues must yield its values in that same order,
 * because save pairs columns[i] with values[i]. find selects every layout column for one number
 * and reads it back by name. save inserts every column but the first, "Number", or updates every
 * column but the kept ones, all in one transaction that also covers the optional rewrite of recipe
 * units. createRecipe and removeRecipe each run their two statements in one transaction.
 */
#include "inventory/items/InventoryItemData.h"

#include "app/common/RixCommon.h"
#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The stored fields in layout order, "Number" first.
const QStringList &itemColumns()
{
    // A static local initialized once, on the first call, so the layout is read only once per run.
    static const QStringList columns = [] {
        QStringList names;
        for (const db::FieldDef &field : setup::InventoryTableLayout(QStringLiteral("Inventory"))->fields)
            names << field.name;
        return names;
    }();
    return columns;
}

// Fields an update leaves alone: the number, and the two that other windows keep.
bool keptOnUpdate(const QString &column)
{
    return column == QLatin1String("Number") || column == QLatin1String("Last Price")
        || column == QLatin1String("Last Count Date");
}

// Quantities are stored rounded to five decimals, as they are compared.
QVariant nullableDouble(const std::optional<double> &value)
{
    // Empty stays a typed null double. Anything else is rounded, so 2.1234567 is stored as
    // Round5's five-decimal value.
    return value ? QVariant(Round5(*value)) : QVariant(QMetaType::fromType<double>());
}

// The sizes of the unit levels are the item's definition, stored as the user typed them.
QVariant nullableExact(const std::optional<double> &value)
{
    // No rounding here, so a size typed as 0.3333333 is stored exactly as typed.
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

QVariant nullableInt(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

std::optional<double> readNullableDouble(const QVariant &value)
{
    // Null reads back as an empty box rather than 0.
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

// The bound value of every column of itemColumns(), in the same order.
QVariantList itemValues(const InventoryItem &item)
{
    // Positional: a column added to the layout needs its value at the same place here. Reorder
    // point, par and alert values are rounded, while the weight conversion is stored as is.
    return { item.number, item.description, item.category, item.location, nullableInt(item.bin), item.vendor,
        item.productCode, item.vendorDescription, nullableDouble(item.minimumOrder), item.caseCost.toVariant(),
        item.caseDescription, nullableExact(item.packageSize), item.packageDescription, item.unitDescription,
        nullableExact(item.usableQuantity), Round5(item.reorderPoint), item.reorderUnit, Round5(item.parValue),
        item.parUnit, Round5(item.alertValue), item.alertUnit, item.receiveUnit, item.countUnit, item.weightConversion,
        item.conversionUnit, item.type, item.lastPrice.toVariant(), db::dateValue(item.lastCountDate), item.luCode,
        item.inactive, db::dateTimeValue(item.dateModified) };
}

InventoryItem readItem(const QSqlQuery &q)
{
    // Values are read by column name, so this does not depend on the select order.
    auto v = [&q](const char *column) { return q.value(QString::fromUtf8(column)); };
    InventoryItem item;
    item.number = v("Number").toLongLong();
    item.description = v("Description").toString();
    item.category = v("Category").toString();
    item.location = v("Location").toString();
    // A null bin leaves the optional empty.
    if (!v("Bin").isNull())
        item.bin = v("Bin").toInt();
    item.vendor = v("Vendor").toString();
    item.productCode = v("Product Code").toString();
    item.vendorDescription = v("Vendor Description").toString();
    item.minimumOrder = readNullableDouble(v("Minimum Order"));
    item.caseCost = Money::fromVariant(v("Case Cost"));
    item.caseDescription = v("Case Description").toString();
    item.packageSize = readNullableDouble(v("Package Size"));
    item.packageDescription = v("Package Description").toString();
    item.unitDescription = v("Unit Description").toString();
    item.usableQuantity = readNullableDouble(v("Usable Quantity"));
    // These fields are not optional, so a null in the row reads as 0.
    item.reorderPoint = v("Reorder Point").toDouble();
    item.reorderUnit = v("Reorder Unit").toString();
    item.parValue = v("Par Value").toDouble();
    item.parUnit = v("Par Unit").toString();
    item.alertValue = v("Alert Value").toDouble();
    item.alertUnit = v("Alert Unit").toString();
    item.receiveUnit = v("Receive Unit").toString();
    item.countUnit = v("Count Unit").toString();
    item.weightConversion = v("Weight Conversion").toDouble();
    item.conversionUnit = v("Conversion Unit").toString();
    item.type = v("Type").toString();
    item.lastPrice = Money::fromVariant(v("Last Price"));
    item.lastCountDate = db::readDate(v("Last Count Date"));
    item.luCode = v("LU Code").toString();
    item.inactive = db::readBool(v("Inactive"));
    item.dateModified = db::readDateTime(v("Date Modified"));
    return item;
}

} // namespace

InventoryItemData::InventoryItemData(db::Database database)
    : m_db(std::move(database))
{
}

std::optional<InventoryItem> InventoryItemData::find(qint64 number) const
{
    // Every column name is quoted and joined into the select list, and the number is bound as a
    // parameter.
    QStringList quoted;
    for (const QString &column : itemColumns())
        quoted << db::quoteIdent(column);
    QSqlQuery q = m_db.exec(
        QStringLiteral(R"(SELECT %1 FROM "Inventory" WHERE "Number" = ?)").arg(quoted.join(QStringLiteral(", "))),
        { number });
    if (!q.next())
        return std::nullopt;
    return readItem(q);
}

qint64 InventoryItemData::save(const InventoryItem &item, bool rewriteRecipeUnits, qint64 exceptRecipe) const
{
    const QStringList &columns = itemColumns();
    const QVariantList values = itemValues(item);
    // The insert or the update, and the recipe-unit rewrite, all run under this transaction. It is
    // committed only after every statement has succeeded.
    db::Transaction transaction(m_db);
    qint64 number = item.number;
    if (!item.isStored()) {
        QStringList names;
        QStringList marks;
        QVariantList params;
        // The loop starts at 1 to leave out "Number", which the insert generates. m_db.insert
        // answers the new value of that column.
        for (int i = 1; i < columns.size(); ++i) {
            names << db::quoteIdent(columns[i]);
            marks << QStringLiteral("?");
            params << values[i];
        }
        number = m_db.insert(QStringLiteral(R"(INSERT INTO "Inventory" (%1) VALUES (%2))")
                                 .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            params, QStringLiteral("Number"));
    } else {
        QStringList sets;
        QVariantList params;
        // The kept columns are skipped. The item's number is appended after the loop to fill the
        // WHERE placeholder, which comes after every SET placeholder.
        for (int i = 0; i < columns.size(); ++i) {
            if (keptOnUpdate(columns[i]))
                continue;
            sets << db::quoteIdent(columns[i]) + QStringLiteral(" = ?");
            params << values[i];
        }
        params << item.number;
        const QSqlQuery q = m_db.exec(
            QStringLiteral(R"(UPDATE "Inventory" SET %1 WHERE "Number" = ?)").arg(sets.join(QStringLiteral(", "))),
            params);
        // No row matched, for example because the item was deleted elsewhere. The throw happens
        // before the commit.
        if (q.numRowsAffected() == 0)
            throw db::DbError(QStringLiteral("Cannot find record"));
        // Every recipe line of this item takes its unit name, except the lines of recipe
        // exceptRecipe.
        if (rewriteRecipeUnits)
            m_db.exec(QStringLiteral(R"(UPDATE "RecipeItems" SET "Unit of Measure" = ? )"
                                     R"(WHERE "Inventory Number" = ? AND "Recipe Number" <> ?)"),
                { item.unitDescription, item.number, exceptRecipe });
    }
    transaction.commit();
    return number;
}

bool InventoryItemData::remove(qint64 number) const
{
    const QSqlQuery q = m_db.exec(QStringLiteral(R"(DELETE FROM "Inventory" WHERE "Number" = ?)"), { number });
    // True only when a row was actually deleted.
    return q.numRowsAffected() > 0;
}

QList<InventoryItemData::Vendor> InventoryItemData::vendors() const
{
    // Vendors without a code come first. "RecordID" orders vendors that share a code.
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Code", "Name" FROM "Vendor" )"
                                           R"(ORDER BY "Code" NULLS FIRST, "RecordID")"));
    QList<Vendor> result;
    while (q.next())
        result.append({ q.value(0).toString(), q.value(1).toString() });
    return result;
}

qint64 InventoryItemData::createRecipe(const InventoryItem &item, const QDateTime &now) const
{
    db::Transaction transaction(m_db);
    // The item's description serves as both the recipe name and its description, with a zero menu
    // price and a 0 food cost percentage.
    const qint64 recipe = m_db.insert(
        QStringLiteral(R"(INSERT INTO "Recipe" ("Name", "Description", "Menu Price", "Food Cost Percentage", )"
                       R"("Recipe Type", "Date Modified") VALUES (?, ?, ?, ?, ?, ?))"),
        { item.description, item.description, Money().toVariant(), 0.0, QStringLiteral("Standard"),
            db::dateTimeValue(now) },
        QStringLiteral("Number"));
    // A positive weight conversion becomes the line's extended portion: 2.5 gives 2.5, while 0
    // gives 1.
    const double extendedPortion = item.weightConversion > 0 ? item.weightConversion : 1.0;
    // The single line takes portion 1, quantity 1 and position 1 in the item's unit. It refers to
    // item.number, so the item must already be stored.
    m_db.exec(QStringLiteral(R"(INSERT INTO "RecipeItems" ("Recipe Number", "Inventory Number", "Portion", )"
                             R"("Extended Portion", "Unit of Measure", "Quantity", "Position", "Date Modified") )"
                             R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?))"),
        { recipe, item.number, 1.0, extendedPortion, item.unitDescription, 1.0, 1, db::dateTimeValue(now) });
    transaction.commit();
    return recipe;
}

void InventoryItemData::removeRecipe(qint64 recipe) const
{
    db::Transaction transaction(m_db);
    // The lines go first, then the recipe row, both inside the same transaction.
    m_db.exec(QStringLiteral(R"(DELETE FROM "RecipeItems" WHERE "Recipe Number" = ?)"), { recipe });
    m_db.exec(QStringLiteral(R"(DELETE FROM "Recipe" WHERE "Number" = ?)"), { recipe });
    transaction.commit();
}
