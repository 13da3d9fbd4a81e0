/*
 * Query helpers that the sample tests call after provisioning, importing or posting, each reading
 * a sample database and answering either a count, a list of failure messages that is empty when
 * the data agrees, or a digest. The stock check balances each receipt layer against the reductions
 * attached to it. The item check repeats the item entry form's save refusals. The recipe check
 * follows recipe lines back to the sub-recipes they were copied from. The digest lets a test
 * compare two states of every inventory table.
 */
#include "tests/inventory/sample/SampleChecks.h"

#include "app/common/RixCommon.h"
#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace sampletest {

qint64 rowCount(const db::Database &db, const QString &table, const QString &where, const QVariantList &params)
{
    // The where text is added as it stands and params binds to its placeholders; an empty where
    // counts every row.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdent(table));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return db.scalar(sql, params).toLongLong();
}

QStringList stockEqualityFailures(const db::Database &db)
{
    QStringList failures;
    // Sums the quantity of every reduction attached to each receipt layer; a layer number of 0
    // marks a pending reduction that has no layer yet.
    QHash<qint64, double> attached;
    QSqlQuery reductions
        = db.exec(QStringLiteral(R"(SELECT "Receipt Number", "Quantity", "Number" FROM "InventoryReductions")"));
    while (reductions.next()) {
        const qint64 layer = reductions.value(0).toLongLong();
        const double quantity = reductions.value(1).toDouble();
        // A pending reduction is refused only when it is still below zero after Round5.
        if (layer == 0 && Round5(quantity) < 0)
            failures << QStringLiteral("pending reduction %1 is negative").arg(reductions.value(2).toLongLong());
        if (layer != 0)
            attached[layer] += quantity;
    }
    QSqlQuery layers = db.exec(QStringLiteral(R"(SELECT "Number", "Received", "Remaining" FROM "InventoryReceipts")"));
    while (layers.next()) {
        const qint64 layer = layers.value(0).toLongLong();
        const double received = layers.value(1).toDouble();
        const double remaining = layers.value(2).toDouble();
        // A layer's used quantity must equal what is attached to it: received 10 and remaining 4
        // needs reductions that sum to 6. A layer with no reductions reads 0, so its remaining
        // must equal received. Both sides go through Round5, so float sums compare as equal.
        if (Round5(received - remaining) != Round5(attached.value(layer)))
            failures << QStringLiteral("layer %1: received %2 - remaining %3 != reductions %4")
                            .arg(layer)
                            .arg(received)
                            .arg(remaining)
                            .arg(attached.value(layer));
        // The lower bound is checked on the raw value and the upper bound after rounding.
        if (remaining < 0 || Round5(remaining) > Round5(received))
            failures << QStringLiteral("layer %1: remaining %2 outside 0..%3").arg(layer).arg(remaining).arg(received);
    }
    return failures;
}

namespace {

// What a unit chooser of the item entry shows for a stored unit field: the entry whose
// name equals it among case, package and unit, "(blank)" standing for an empty name.
QString chooserText(const QString &field, const QStringList &names)
{
    // Empty names are skipped, so an empty field never matches an empty unit name.
    for (const QString &name : names)
        if (!name.isEmpty() && name == field)
            return name;
    // An empty field or the literal "(blank)" shows as "(blank)"; any other field that names none
    // of the units shows nothing.
    return field.isEmpty() || field == QLatin1String("(blank)") ? QStringLiteral("(blank)") : QString();
}

const QStringList &volumeUnits()
{
    static const QStringList units { QStringLiteral("tsp"), QStringLiteral("tbsp"), QStringLiteral("c"),
        QStringLiteral("pt"), QStringLiteral("qt"), QStringLiteral("fl oz"), QStringLiteral("gal"), QStringLiteral("L"),
        QStringLiteral("mL"), QStringLiteral("imp fl oz"), QStringLiteral("imp pt"), QStringLiteral("imp qt"),
        QStringLiteral("imp gal") };
    return units;
}

} // namespace

// Each item row goes through the refusals that saving the item entry would raise, and every
// message is prefixed with the item's description and number.
QStringList itemEntryFailures(const db::Database &db)
{
    QStringList failures;
    QSqlQuery items = db.exec(QStringLiteral(
        R"(SELECT "Description", "Usable Quantity", "Package Size", "Case Description", "Unit Description", )"
        R"("Package Description", "Receive Unit", "Reorder Unit", "Count Unit", "Par Unit", "Alert Unit", )"
        R"("Weight Conversion", "Conversion Unit", "LU Code", "Type", "Vendor", "Minimum Order", "Number" FROM "Inventory")"));
    while (items.next()) {
        const QString description = items.value(0).toString();
        // The order is case, package, unit, taken from columns 3, 5 and 4, which is the order
        // chooserText searches.
        const QStringList names { items.value(3).toString(), items.value(5).toString(), items.value(4).toString() };
        QStringList failed;
        if (description.isEmpty())
            failed << QStringLiteral("The Inventory Description cannot be left blank");
        // A NULL reads as 0 here, so a NULL quantity gets both this message and the blank message
        // below.
        if (items.value(1).toDouble() == 0)
            failed << QStringLiteral("The Usable Quantity cannot be zero");
        if (items.value(2).toDouble() == 0)
            failed << QStringLiteral("The Package Size cannot be zero");
        if (names[0].isEmpty())
            failed << QStringLiteral("The Case Description cannot be left blank");
        if (names[2].isEmpty())
            failed << QStringLiteral("The Unit Description cannot be left blank");
        if (names[1].isEmpty())
            failed << QStringLiteral("The Package Description cannot be left blank");
        if (items.value(2).isNull())
            failed << QStringLiteral("The Packages/Case cannot be left blank");
        if (items.value(1).isNull())
            failed << QStringLiteral("The Units/Package cannot be left blank");
        const char *choosers[] = { "Receive", "Reorder", "Count", "Par", "Alert" };
        // Columns 6 to 10 hold the receive, reorder, count, par and alert units, in the same order
        // as choosers.
        for (int c = 0; c < 5; ++c) {
            const QString shown = chooserText(items.value(6 + c).toString(), names);
            if (shown.isEmpty() || shown == QLatin1String("(blank)"))
                failed << QStringLiteral("The %1 unit can not be blank").arg(QString::fromLatin1(choosers[c]));
        }
        // The conversion box opens ticked when both values are set; a half-set conversion
        // would be refused on save, and the unit must be one the box offers.
        const double weight = items.value(11).toDouble();
        const QString conversion = items.value(12).toString();
        // Weight and unit must be set together: a weight of 2.5 with no unit fails, and so does a
        // unit of "c" with weight 0. A unit that is set must also be one of the volume units.
        if ((weight != 0) != !conversion.isEmpty() || (!conversion.isEmpty() && !volumeUnits().contains(conversion)))
            failed << QStringLiteral("The conversion unit and value can not be blank");
        const QString lookup = items.value(13).toString();
        // An empty PLU is allowed; one or two characters fail.
        if (!lookup.isEmpty() && lookup.size() < 3)
            failed << QStringLiteral("The PLU code must be at least 3 characters in length");
        // What saving does to a production item.
        if (items.value(14).toString() == QLatin1String("Production")
            && (!items.value(15).toString().isEmpty() || items.value(16).toDouble() != 0))
            failed << QStringLiteral("production item with vendor data");
        // Any type other than Production or Standard is reported with its value.
        if (items.value(14).toString() != QLatin1String("Production")
            && items.value(14).toString() != QLatin1String("Standard"))
            failed << QStringLiteral("type %1").arg(items.value(14).toString());
        for (const QString &message : failed)
            failures << QStringLiteral("%1 (%2): %3").arg(description).arg(items.value(17).toInt()).arg(message);
    }
    return failures;
}

// Loads items, recipe types and all recipe lines, ordered by recipe and position, then checks each
// line against its item and, for a copied line, against the sub-recipe it came from.
QStringList recipeFailures(const db::Database &db)
{
    struct ItemRow
    {
        QString unit, conversion;
        double weight = 0;
    };
    QHash<int, ItemRow> items;
    QSqlQuery itemRows = db.exec(QStringLiteral(
        R"(SELECT "Number", "Unit Description", "Conversion Unit", "Weight Conversion" FROM "Inventory")"));
    while (itemRows.next())
        items.insert(itemRows.value(0).toInt(),
            { itemRows.value(1).toString(), itemRows.value(2).toString(), itemRows.value(3).toDouble() });
    QHash<int, QString> types;
    QSqlQuery recipes = db.exec(QStringLiteral(R"(SELECT "Number", "Recipe Type" FROM "Recipe")"));
    while (recipes.next())
        types.insert(recipes.value(0).toInt(), recipes.value(1).toString());

    struct LineRow
    {
        int recipe, item, parent, position;
        double portion, extended, quantity;
        QString unit;
    };
    QList<LineRow> lines;
    QSqlQuery lineRows = db.exec(QStringLiteral(
        R"(SELECT "Recipe Number", "Inventory Number", "Recipe Parent", "Position", "Portion", "Extended Portion", )"
        R"("Quantity", "Unit of Measure" FROM "RecipeItems" ORDER BY "Recipe Number", "Position", "Number")"));
    while (lineRows.next())
        lines.append({ lineRows.value(0).toInt(), lineRows.value(1).toInt(), lineRows.value(2).toInt(),
            lineRows.value(3).toInt(), lineRows.value(4).toDouble(), lineRows.value(5).toDouble(),
            lineRows.value(6).toDouble(), lineRows.value(7).toString() });

    QStringList failures;
    QHash<int, int> lastPosition;
    QMap<QPair<int, int>, double> multipliers;
    for (const LineRow &line : lines) {
        const QString where = QStringLiteral("recipe %1 position %2").arg(line.recipe).arg(line.position);
        if (!types.contains(line.recipe))
            failures << where + QStringLiteral(": no such recipe");
        // lastPosition reads 0 for a new recipe, so positions must start at 1 and rise by one: 1,
        // 2, 4 fails at 4, and so does a repeated 2.
        if (line.position != lastPosition.value(line.recipe) + 1)
            failures << where + QStringLiteral(": positions do not run 1, 2, ...");
        lastPosition[line.recipe] = line.position;
        const auto item = items.find(line.item);
        if (item == items.end()) {
            failures << where + QStringLiteral(": item %1 does not exist").arg(line.item);
            continue;
        }
        const bool converts = !item->conversion.isEmpty();
        // An item with a conversion unit takes any volume unit; an item without one must use its
        // own unit description.
        if (converts ? !volumeUnits().contains(line.unit) : line.unit != item->unit)
            failures << where + QStringLiteral(": unit %1").arg(line.unit);
        if (line.parent == 0) {
            // A line of the recipe's own has an extended portion equal to its portion, or, when
            // the item converts, ConvertVolume applied to the portion times the item's weight. Its
            // quantity must equal its portion.
            const double extended = Round5(
                converts ? ConvertVolume(line.unit, item->conversion, line.portion * item->weight) : line.portion);
            if (Round5(line.extended) != extended || Round5(line.quantity) != Round5(line.portion))
                failures << where
                        + QStringLiteral(": extended portion %1, expected %2").arg(line.extended).arg(extended);
            continue;
        }
        if (types.value(line.parent) != QLatin1String("Sub Recipe"))
            failures << where + QStringLiteral(": copied from %1, which is no sub-recipe").arg(line.parent);
        // A copied line must match a line of the parent by item and unit, with the parent's
        // portion equal to this line's quantity. This searches all lines for each copy.
        const bool inParent = std::any_of(lines.begin(), lines.end(), [&](const LineRow &own) {
            return own.recipe == line.parent && own.item == line.item && own.unit == line.unit
                && Round5(own.portion) == Round5(line.quantity);
        });
        if (!inParent)
            failures << where + QStringLiteral(": no such line in sub-recipe %1").arg(line.parent);
        if (line.quantity == 0) {
            failures << where + QStringLiteral(": copied line without quantity");
            continue;
        }
        // Every line copied from one parent into one recipe must share one scale: a parent portion
        // of 2 copied as 6 gives 3, so a sibling with quantity 1 must have portion 3, within 1e-4.
        const double multiplier = line.portion / line.quantity;
        const auto key = qMakePair(line.recipe, line.parent);
        if (multipliers.contains(key) && std::abs(multipliers[key] - multiplier) > 1e-4)
            failures << where
                    + QStringLiteral(": multiplier %1, other copies %2").arg(multiplier).arg(multipliers[key]);
        multipliers.insert(key, multiplier);
    }
    return failures;
}

QString inventoryDigest(const db::Database &db)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const setup::InventoryTable &table : setup::InventoryTables()) {
        const db::TableLayout &layout = table.layout;
        QStringList columns;
        for (const db::FieldDef &field : layout.fields)
            columns << db::quoteIdent(field.name);
        // Rows are sorted by every column, so the digest does not depend on the order the engine
        // returns them in.
        QSqlQuery rows = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                                     .arg(columns.join(QStringLiteral(", ")), db::quoteIdent(layout.name)));
        // The table name is hashed before its rows, and "|" and newline separate values and rows,
        // so values cannot run together across columns, rows or tables.
        hash.addData(layout.name.toUtf8());
        while (rows.next()) {
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant value = rows.value(c);
                // Numbers as the engines give them back differ in form, not in value.
                bool isNumber = false;
                // Any value that parses as a number, text included, is hashed as up to 12
                // significant digits, so "5" and "5.0" hash alike.
                const double number = value.toString().toDouble(&isNumber);
                hash.addData((isNumber ? QString::number(number, 'g', 12) : value.toString()).toUtf8());
                hash.addData("|");
            }
            hash.addData("\n");
        }
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace sampletest
