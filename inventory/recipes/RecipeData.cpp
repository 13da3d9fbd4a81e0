/*
 * Reads and writes recipes and their lines in "Recipe" and "RecipeItems". A line holds either an
 * item typed by the user or a copy of one line of an included sub-recipe, tagged with that
 * sub-recipe in "Recipe Parent". save() writes the recipe row, updates or inserts its own lines,
 * rebuilds each copy block from the sub-recipe's stored lines, renumbers the lines and then calls
 * RebuildParentRecipes. That call regenerates the copies of this recipe in every recipe including
 * it, and recursively in their includers, using a path of recipe numbers to refuse cycles.
 * Warnings collected along the way come back in RecipeWriteResult, and a production recipe's shown
 * cost becomes its item's case cost in the same transaction.
 */
#include "inventory/recipes/RecipeData.h"

#include "app/common/Messages.h"
#include "app/common/RixCommon.h"
#include "inventory/lines/ItemListOrder.h"
#include "platform/db/SqlValues.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace {

// readRecipe reads these columns by index, so their order here must stay in step with it.
const QString RecipeColumns = QStringLiteral(
    R"("Number", "Name", "Description", "Category", "RIX Product Code", "Menu Price", "Food Cost Percentage", )"
    R"("Recipe Type", "Yield", "Yield Description", "Production Recipe", "Note", "Date Modified")");

const QString LineColumns = QStringLiteral(R"("Number", "Inventory Number", "Portion", "Extended Portion", )"
                                           R"("Unit of Measure", "Recipe Parent", "Quantity", "Position", )"
                                           R"("Date Modified")");

QVariant nullableNumber(qint64 value)
{
    // Zero is written as a typed NULL, so an unset "Production Recipe" stores NULL; toLongLong in
    // readRecipe turns that NULL back into 0.
    return value != 0 ? QVariant(value) : QVariant(QMetaType::fromType<qint64>());
}

Recipe readRecipe(const QSqlQuery &q)
{
    Recipe recipe;
    recipe.number = q.value(0).toLongLong();
    recipe.name = q.value(1).toString();
    recipe.description = q.value(2).toString();
    recipe.category = q.value(3).toString();
    recipe.productCode = q.value(4).toString();
    recipe.menuPrice = Money::fromVariant(q.value(5));
    recipe.foodCostPercentage = q.value(6).toDouble();
    recipe.type = q.value(7).toString();
    recipe.yield = q.value(8).toDouble();
    recipe.yieldDescription = q.value(9).toString();
    recipe.productionItem = q.value(10).toLongLong();
    recipe.note = q.value(11).toString();
    recipe.dateModified = db::readDateTime(q.value(12));
    return recipe;
}

QVariantList recipeValues(const Recipe &recipe)
{
    // The order follows the column lists of the INSERT and the UPDATE in save(), without "Number";
    // the UPDATE appends the number for its WHERE.
    return { recipe.name, recipe.description, recipe.category, recipe.productCode, recipe.menuPrice.toVariant(),
        recipe.foodCostPercentage, recipe.type, Round5(recipe.yield), recipe.yieldDescription,
        nullableNumber(recipe.productionItem), recipe.note, db::dateTimeValue(recipe.dateModified) };
}

RecipeLine readLine(const QSqlQuery &q)
{
    RecipeLine line;
    line.number = q.value(0).toLongLong();
    line.item = q.value(1).toLongLong();
    line.portion = q.value(2).toDouble();
    line.extendedPortion = q.value(3).toDouble();
    line.unitOfMeasure = q.value(4).toString();
    line.parent = q.value(5).toLongLong();
    line.quantity = q.value(6).toDouble();
    line.position = q.value(7).toInt();
    line.dateModified = db::readDateTime(q.value(8));
    return line;
}

QVariantList lineValues(qint64 recipe, const RecipeLine &line)
{
    // Column order of insertLine and of the UPDATE in save(). Portion, extended portion and
    // quantity are rounded to five decimals as they are stored.
    return { recipe, line.item, Round5(line.portion), Round5(line.extendedPortion), line.unitOfMeasure, line.parent,
        Round5(line.quantity), line.position, db::dateTimeValue(line.dateModified) };
}

qint64 insertLine(const db::Database &db, qint64 recipe, const RecipeLine &line)
{
    // Answers the new row's generated "Number".
    return db.insert(QStringLiteral(R"(INSERT INTO "RecipeItems" ("Recipe Number", "Inventory Number", "Portion", )"
                                    R"("Extended Portion", "Unit of Measure", "Recipe Parent", "Quantity", )"
                                    R"("Position", "Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        lineValues(recipe, line), QStringLiteral("Number"));
}

// Numbers the recipe's lines 1, 2, ... in their present order: by position, and lines that
// share a position (copies put where an earlier block stood) in the order they were made.
void renumberLines(const db::Database &db, qint64 recipe)
{
    // Example: stored positions 1, 3, 3, 5 become 1, 2, 3, 4. The two rows that shared 3 keep
    // their creation order because "Number" breaks the tie.
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "Number", "Position" FROM "RecipeItems" )"
                                         R"(WHERE "Recipe Number" = ? ORDER BY "Position" NULLS FIRST, "Number")"),
        { recipe });
    QList<QPair<qint64, int>> lines;
    while (q.next())
        lines.append({ q.value(0).toLongLong(), q.value(1).toInt() });
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].second != i + 1)
            db.exec(QStringLiteral(R"(UPDATE "RecipeItems" SET "Position" = ? WHERE "Number" = ?)"),
                { i + 1, lines[i].first });
}

QString recipeName(const db::Database &db, qint64 recipe)
{
    const QVariant name = db.scalar(QStringLiteral(R"(SELECT "Name" FROM "Recipe" WHERE "Number" = ?)"), { recipe });
    // A recipe already deleted elsewhere is named by its number, so warnings can still point at
    // it.
    return name.isValid() ? name.toString() : QString::number(recipe);
}

QString itemName(const db::Database &db, qint64 item)
{
    const QVariant name
        = db.scalar(QStringLiteral(R"(SELECT "Description" FROM "Inventory" WHERE "Number" = ?)"), { item });
    return name.isValid() ? name.toString() : QString::number(item);
}

bool isIncluded(const db::Database &db, qint64 recipe)
{
    // True when any recipe holds copies of this one, meaning a change to it must be carried
    // further up.
    return db.scalar(QStringLiteral(R"(SELECT 1 FROM "RecipeItems" WHERE "Recipe Parent" = ? LIMIT 1)"), { recipe })
        .isValid();
}

QList<RecipeData::Choice> readChoices(QSqlQuery &q)
{
    QList<RecipeData::Choice> choices;
    while (q.next())
        choices.append(
            { q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toString() });
    return choices;
}

// By name ignoring case, then by number: the same order on both engines, whatever their collation.
QList<RecipeData::Choice> byName(QList<RecipeData::Choice> choices)
{
    sortByName(choices, &RecipeData::Choice::name);
    return choices;
}

// Example: 3 gives "?, ?, ?". A count of 0 gives an empty text, which callers avoid by skipping
// the IN clause or returning early.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// One stored line of a sub-recipe, with what the extended portion of a copy needs of its item.
struct SourceLine
{
    qint64 item;
    double portion;
    QString unit;
    RecipeItemInfo info;
};

// The sub-recipe's lines as they are stored now, in their order.
QList<SourceLine> storedSourceLines(const db::Database &db, qint64 recipe)
{
    // The LEFT JOIN keeps lines whose item is gone. Their conversion fields read as empty and 0,
    // so the copy's extended portion equals its portion.
    QSqlQuery q
        = db.exec(QStringLiteral(R"(SELECT ri."Inventory Number", ri."Portion", ri."Unit of Measure", )"
                                 R"(i."Conversion Unit", i."Weight Conversion" FROM "RecipeItems" ri )"
                                 R"(LEFT JOIN "Inventory" i ON i."Number" = ri."Inventory Number" )"
                                 R"(WHERE ri."Recipe Number" = ? ORDER BY ri."Position" NULLS FIRST, ri."Number")"),
            { recipe });
    QList<SourceLine> source;
    while (q.next()) {
        RecipeItemInfo info;
        info.conversionUnit = q.value(3).toString();
        info.weightConversion = q.value(4).toDouble();
        source.append({ q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toString(), info });
    }
    return source;
}

// Writes the copies of the sub-recipe `sub` into `recipe`, its lines taken `multiplier` times,
// all at `position` (a renumbering or the caller puts them in order).
void insertCopies(const db::Database &db, qint64 recipe, qint64 sub, double multiplier, int position,
    const QList<SourceLine> &source, const QDateTime &serverNow)
{
    for (const SourceLine &line : source) {
        RecipeLine copy;
        copy.item = line.item;
        // Example: multiplier 2 on a source portion of 1.5 gives portion 3 and quantity 1.5, so
        // portion / quantity gives 2 back when the block is next rebuilt. A source portion of 0
        // leaves a quantity of 0, from which no multiplier can be read.
        copy.portion = Round5(multiplier * line.portion);
        copy.extendedPortion = extendedPortionOf(line.info, copy.portion, line.unit);
        copy.unitOfMeasure = line.unit;
        copy.parent = sub;
        copy.quantity = Round5(line.portion);
        copy.position = position;
        copy.dateModified = serverNow;
        insertLine(db, recipe, copy);
    }
}

QString zeroQuantityWarning(int position, const QString &recipe, const QString &item, const QString &sub)
{
    return QStringLiteral("Line %1 of \"%2\" (%3, from the sub-recipe \"%4\") has a quantity of 0, so \"%4\" now "
                          "counts 0 times in \"%2\".")
        .arg(position)
        .arg(recipe, item, sub);
}

// Writes the copies of the sub-recipe `sub` that `lines` hold, the first of them at index
// `first`, into `recipe` from the sub-recipe's stored lines, after `position`. The multiplier is
// the lines' (the first copy with a quantity tells it); a recipe that is no sub-recipe any more
// (saved as another type, or deleted, elsewhere) is taken out, as its own save took it out of
// the recipes that stored it.
void writeCopiesOf(const db::Database &db, qint64 sub, int first, const QList<RecipeLine> &lines, qint64 recipe,
    const QString &name, int &position, const QDateTime &serverNow, RecipeWriteResult &result)
{
    const QVariant type
        = db.scalar(QStringLiteral(R"(SELECT "Recipe Type" FROM "Recipe" WHERE "Number" = ?)"), { sub });
    // A missing row gives an invalid value and is handled like a changed type: the block is
    // dropped, with a warning.
    if (!type.isValid() || type.toString() != Recipe::subRecipeType()) {
        result.warnings << QStringLiteral("\"%1\" is no longer a sub-recipe, so \"%2\" no longer includes it.")
                               .arg(recipeName(db, sub), name);
        return;
    }
    std::optional<double> multiplier;
    qint64 zeroLineItem = 0;
    int zeroLineOffset = 0;
    int offset = 0;
    // Scans from the block's first copy, skipping lines of other parents, until one copy has a
    // non-zero quantity. The first zero-quantity copy is remembered together with its offset among
    // this sub-recipe's copies, for the warning's line number.
    for (int i = first; i < lines.size() && !multiplier; ++i) {
        const RecipeLine &copy = lines[i];
        if (copy.parent != sub)
            continue;
        if (copy.quantity != 0) {
            multiplier = copy.portion / copy.quantity;
        } else if (zeroLineItem == 0) {
            zeroLineItem = copy.item;
            zeroLineOffset = offset;
        }
        ++offset;
    }
    // With no usable quantity the multiplier falls back to 0, and every copy is written with
    // portion 0.
    if (!multiplier && zeroLineItem != 0)
        result.warnings << zeroQuantityWarning(
            position + 1 + zeroLineOffset, name, itemName(db, zeroLineItem), recipeName(db, sub));
    const QList<SourceLine> source = storedSourceLines(db, sub);
    // Example: position 2 and a three-line sub-recipe write all copies at 3 and leave position at
    // 5, so the next own line gets 6. renumberLines later spreads the copies over 3, 4 and 5.
    insertCopies(db, recipe, sub, multiplier.value_or(0), position + 1, source, serverNow);
    position += int(source.size());
}

// How one including recipe holds the copies of a sub-recipe.
struct Inclusion
{
    qint64 recipe = 0;
    double multiplier = 0;
    int position = 0; // where the block of copies starts
    bool multiplierFound = false;
    int zeroLinePosition = 0; // the first copy without a quantity
    qint64 zeroLineItem = 0;
};

// Replaces the copies of `recipe` in every recipe that includes it, then recurses into those
// recipes' includers. `path` lists the chain of recipes from the one saved, so a recipe met twice
// means a cycle. With keepCopies false the old copies are only deleted.
void rebuild(const db::Database &db, qint64 recipe, bool keepCopies, const QDateTime &serverNow, QList<qint64> &path,
    RecipeWriteResult &result)
{
    // 1. The including recipes, with the multiplier and the place of their copies.
    QMap<qint64, Inclusion> inclusions;
    {
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "Recipe Number", "Portion", "Quantity", "Position", )"
                                             R"("Inventory Number" FROM "RecipeItems" WHERE "Recipe Parent" = ? )"
                                             R"(ORDER BY "Recipe Number", "Number")"),
            { recipe });
        while (q.next()) {
            // The QMap orders the including recipes by number, so they are processed in ascending
            // order.
            Inclusion &inclusion = inclusions[q.value(0).toLongLong()];
            inclusion.recipe = q.value(0).toLongLong();
            const double portion = q.value(1).toDouble();
            const double quantity = q.value(2).toDouble();
            const int position = q.value(3).toInt();
            // The block starts at the smallest position held by any of its copies; the copies are
            // written back there.
            if (inclusion.position == 0 || position < inclusion.position)
                inclusion.position = position;
            // After the first copy with a quantity, the rest only refine the block's start.
            if (inclusion.multiplierFound)
                continue;
            if (quantity != 0) {
                inclusion.multiplier = portion / quantity;
                inclusion.multiplierFound = true;
            } else if (inclusion.zeroLineItem == 0) {
                inclusion.zeroLinePosition = position;
                inclusion.zeroLineItem = q.value(4).toLongLong();
            }
        }
    }
    if (inclusions.isEmpty())
        return;
    for (const Inclusion &inclusion : std::as_const(inclusions)) {
        // The check runs before anything is deleted, so a cycle throws with the stored copies
        // still in place.
        if (path.contains(inclusion.recipe))
            throw RecipeRuleError(
                QStringLiteral("\"%1\" would contain itself as a sub-recipe.  Remove the sub-recipe that leads "
                               "back to it, then save again.")
                    .arg(recipeName(db, inclusion.recipe)));
    }

    // 2. The lines of the recipe, with what their extended portion needs of their items.
    const QList<SourceLine> source = keepCopies ? storedSourceLines(db, recipe) : QList<SourceLine>();

    // 3. The old copies go.
    db.exec(QStringLiteral(R"(DELETE FROM "RecipeItems" WHERE "Recipe Parent" = ?)"), { recipe });

    // 4. The new copies take the old ones' place; then the including recipe follows in the
    // recipes that include it.
    for (const Inclusion &inclusion : std::as_const(inclusions)) {
        // The warning is only given when copies are rewritten, because removed copies no longer
        // count.
        if (keepCopies && !inclusion.multiplierFound && inclusion.zeroLineItem != 0)
            result.warnings << zeroQuantityWarning(inclusion.zeroLinePosition, recipeName(db, inclusion.recipe),
                itemName(db, inclusion.zeroLineItem), recipeName(db, recipe));
        if (keepCopies)
            insertCopies(db, inclusion.recipe, recipe, inclusion.multiplier, inclusion.position, source, serverNow);
        // Runs even when no copies were written, closing the gap the deleted block left.
        renumberLines(db, inclusion.recipe);
        // The including recipe's lines have just changed, so its own copies elsewhere are rebuilt
        // with keepCopies true whatever its type. It stays on the path only for the depth of that
        // call.
        if (isIncluded(db, inclusion.recipe)) {
            path.append(inclusion.recipe);
            rebuild(db, inclusion.recipe, true, serverNow, path, result);
            path.removeLast();
        }
    }
}

} // namespace

RecipeWriteResult RebuildParentRecipes(
    const db::Database &db, qint64 recipe, bool keepCopies, const QDateTime &serverNow)
{
    RecipeWriteResult result;
    result.number = recipe;
    db::Transaction transaction(db);
    // The path starts with the recipe itself, so an includer that leads back to it is refused.
    QList<qint64> path { recipe };
    rebuild(db, recipe, keepCopies, serverNow, path, result);
    transaction.commit();
    return result;
}

RecipeData::RecipeData(db::Database database)
    : m_db(std::move(database))
{
}

std::optional<Recipe> RecipeData::find(qint64 number) const
{
    QSqlQuery q
        = m_db.exec(QStringLiteral(R"(SELECT %1 FROM "Recipe" WHERE "Number" = ?)").arg(RecipeColumns), { number });
    if (!q.next())
        return std::nullopt;
    return readRecipe(q);
}

QList<RecipeLine> RecipeData::lines(qint64 recipe) const
{
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT %1 FROM "RecipeItems" WHERE "Recipe Number" = ? )"
                                           R"(ORDER BY "Position" NULLS FIRST, "Number")")
                                .arg(LineColumns),
        { recipe });
    QList<RecipeLine> result;
    while (q.next())
        result.append(readLine(q));
    return result;
}

QString recipeItemColumns(const QString &alias)
{
    // Example: alias "i" gives i."Number", i."Description", and so on. The ten fields must stay in
    // the order readRecipeItem decodes them.
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList columns;
    for (const char *field : { "Number", "Description", "Conversion Unit", "Weight Conversion", "Case Cost",
             "Case Description", "Package Description", "Unit Description", "Package Size", "Usable Quantity" })
        columns << prefix + db::quoteIdent(QString::fromLatin1(field));
    return columns.join(QStringLiteral(", "));
}

RecipeItemInfo readRecipeItem(const QSqlQuery &q, int first)
{
    RecipeItemInfo item;
    item.number = q.value(first).toLongLong();
    item.description = q.value(first + 1).toString();
    item.conversionUnit = q.value(first + 2).toString();
    item.weightConversion = q.value(first + 3).toDouble();
    item.caseCost = Money::fromVariant(q.value(first + 4));
    // The five unit columns start at first+5 and run from "Case Description" to "Usable Quantity".
    item.units = items::readItemUnits(q, first + 5);
    return item;
}

QHash<qint64, RecipeItemInfo> RecipeData::items() const
{
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT %1 FROM "Inventory")").arg(recipeItemColumns()));
    QHash<qint64, RecipeItemInfo> result;
    while (q.next()) {
        const RecipeItemInfo item = readRecipeItem(q);
        result.insert(item.number, item);
    }
    return result;
}

std::optional<RecipeItemInfo> RecipeData::item(qint64 number) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral(R"(SELECT %1 FROM "Inventory" WHERE "Number" = ?)").arg(recipeItemColumns()), { number });
    if (!q.next())
        return std::nullopt;
    return readRecipeItem(q);
}

QList<RecipeData::Product> RecipeData::products() const
{
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Code", "Description" FROM "Product" ORDER BY "Code")"));
    QList<Product> result;
    while (q.next())
        result.append({ q.value(0).toString(), q.value(1).toString() });
    return result;
}

bool RecipeData::productCodeHeldByOther(const QString &code, qint64 exceptRecipe) const
{
    // A new recipe passes 0 as exceptRecipe, so every stored recipe with the code counts against
    // it.
    return m_db
        .scalar(QStringLiteral(R"(SELECT 1 FROM "Recipe" WHERE "RIX Product Code" = ? AND "Number" <> ? LIMIT 1)"),
            { code, exceptRecipe })
        .isValid();
}

QList<qint64> RecipeData::includingRecipes(qint64 recipe) const
{
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT DISTINCT "Recipe Number" FROM "RecipeItems" )"
                                           R"(WHERE "Recipe Parent" = ? ORDER BY "Recipe Number")"),
        { recipe });
    QList<qint64> result;
    while (q.next())
        result.append(q.value(0).toLongLong());
    return result;
}

QList<RecipeData::Choice> RecipeData::includingRecipeChoices(qint64 recipe) const
{
    // Ordered by number, unlike subRecipeChoices and recipesIn, which sort by name.
    QSqlQuery q = m_db.exec(
        QStringLiteral(R"(SELECT r."Number", r."Name", r."Yield", r."Yield Description" FROM "Recipe" r )"
                       R"(WHERE r."Number" IN (SELECT "Recipe Number" FROM "RecipeItems" WHERE "Recipe Parent" = ?) )"
                       R"(ORDER BY r."Number")"),
        { recipe });
    return readChoices(q);
}

QList<RecipeData::Choice> RecipeData::subRecipeChoices(const QList<qint64> &excluded) const
{
    QVariantList params { Recipe::subRecipeType() };
    QString where;
    // Without exclusions no NOT IN clause is added, which avoids an empty "IN ()".
    if (!excluded.isEmpty()) {
        where = QStringLiteral(R"( AND "Number" NOT IN (%1))").arg(placeholders(excluded.size()));
        for (qint64 number : excluded)
            params << number;
    }
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Number", "Name", "Yield", "Yield Description" FROM "Recipe" )"
                                           R"(WHERE "Recipe Type" = ?%1)")
                                .arg(where),
        params);
    return byName(readChoices(q));
}

QList<RecipeData::Choice> RecipeData::recipesIn(const QList<qint64> &numbers) const
{
    // An empty list returns early, so no query with an empty IN list is built.
    if (numbers.isEmpty())
        return {};
    QVariantList params;
    for (qint64 number : numbers)
        params << number;
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Number", "Name", "Yield", "Yield Description" FROM "Recipe" )"
                                           R"(WHERE "Number" IN (%1))")
                                .arg(placeholders(numbers.size())),
        params);
    return byName(readChoices(q));
}

RecipeWriteResult RecipeData::save(const Recipe &draft, const QList<RecipeLine> &lines, Money shownCost,
    const QDateTime &now, const QDateTime &serverNow) const
{
    // The type rules are applied before anything is written, so fields the type does not use are
    // stored cleared.
    Recipe recipe = draft.withTypeRules();
    recipe.dateModified = now;
    db::Transaction transaction(m_db);

    qint64 number = recipe.number;
    const QVariantList values = recipeValues(recipe);
    // Recipes that are not yet stored are inserted and take the generated number. Stored ones are
    // updated by number.
    if (!recipe.isStored()) {
        number = m_db.insert(
            QStringLiteral(
                R"(INSERT INTO "Recipe" ("Name", "Description", "Category", "RIX Product Code", )"
                R"("Menu Price", "Food Cost Percentage", "Recipe Type", "Yield", "Yield Description", )"
                R"("Production Recipe", "Note", "Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            values, QStringLiteral("Number"));
    } else {
        QVariantList params = values;
        params << number;
        const QSqlQuery q = m_db.exec(
            QStringLiteral(
                R"(UPDATE "Recipe" SET "Name" = ?, "Description" = ?, "Category" = ?, )"
                R"("RIX Product Code" = ?, "Menu Price" = ?, "Food Cost Percentage" = ?, "Recipe Type" = ?, )"
                R"("Yield" = ?, "Yield Description" = ?, "Production Recipe" = ?, "Note" = ?, )"
                R"("Date Modified" = ? WHERE "Number" = ?)"),
            params);
        // No row updated means the recipe was deleted elsewhere; the throw leaves the transaction
        // uncommitted.
        if (q.numRowsAffected() == 0)
            throw db::DbError(Messages::recordNotFoundText());
    }

    RecipeWriteResult result;

    // The lines: kept ones updated, new ones inserted, the rest deleted; numbered 1, 2, ...
    // Copies of a sub-recipe are never written as the lines hold them: the window may have read
    // them before another workstation changed the sub-recipe (whose save rebuilt the copies
    // stored here). Each block is made again from the sub-recipe's stored lines, taken as many
    // times as the lines' copies say, where the block stands.
    QSet<qint64> stored;
    {
        // The rows stored for this recipe now. Each kept line removes its number, and what remains
        // is deleted after the loop.
        QSqlQuery q
            = m_db.exec(QStringLiteral(R"(SELECT "Number" FROM "RecipeItems" WHERE "Recipe Number" = ?)"), { number });
        while (q.next())
            stored.insert(q.value(0).toLongLong());
    }
    int position = 0;
    QSet<qint64> copiesWritten;
    for (int i = 0; i < lines.size(); ++i) {
        RecipeLine line = lines[i];
        // Only the first copy of each sub-recipe triggers writeCopiesOf, which rebuilds the whole
        // block at that place. Later copies of the same sub-recipe are skipped, even when they
        // stand apart.
        if (line.isCopied()) {
            if (!copiesWritten.contains(line.parent)) {
                copiesWritten.insert(line.parent);
                writeCopiesOf(m_db, line.parent, i, lines, number, recipe.name, position, serverNow, result);
            }
            continue;
        }
        // An own line without an item is not written; a stored row of it stays in `stored` and is
        // deleted below.
        if (line.item == 0)
            continue;
        line.position = ++position;
        // An update needs the number to belong to this recipe's stored rows. Any other number,
        // such as one from another recipe or a row deleted meanwhile, is inserted as a new line.
        if (line.number > 0 && stored.remove(line.number)) {
            QVariantList params = lineValues(number, line);
            params << line.number;
            m_db.exec(QStringLiteral(R"(UPDATE "RecipeItems" SET "Recipe Number" = ?, "Inventory Number" = ?, )"
                                     R"("Portion" = ?, "Extended Portion" = ?, "Unit of Measure" = ?, )"
                                     R"("Recipe Parent" = ?, "Quantity" = ?, "Position" = ?, "Date Modified" = ? )"
                                     R"(WHERE "Number" = ?)"),
                params);
        } else {
            insertLine(m_db, number, line);
        }
    }
    for (qint64 gone : std::as_const(stored))
        m_db.exec(QStringLiteral(R"(DELETE FROM "RecipeItems" WHERE "Number" = ?)"), { gone });
    // The copies of a block share its first position; the lines run 1, 2, ... again.
    renumberLines(m_db, number);

    // Only a sub-recipe keeps its copies in other recipes. Saved as any other type, those copies
    // are deleted and the including recipes renumbered.
    const RecipeWriteResult rebuilt
        = RebuildParentRecipes(m_db, number, recipe.type == Recipe::subRecipeType(), serverNow);
    result.warnings += rebuilt.warnings;
    result.number = number;

    // The produced item's case cost becomes the cost as shown, rounded to cents by the caller's
    // shownCost.
    if (recipe.type == Recipe::productionType())
        m_db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Case Cost" = ? WHERE "Number" = ?)"),
            { shownCost.toVariant(), recipe.productionItem });
    transaction.commit();
    return result;
}

bool RecipeData::remove(qint64 recipe) const
{
    db::Transaction transaction(m_db);
    // Only this recipe's own rows go. Its copies held by other recipes stay until those recipes
    // are saved, when writeCopiesOf finds the recipe gone and drops the block with a warning.
    m_db.exec(QStringLiteral(R"(DELETE FROM "RecipeItems" WHERE "Recipe Number" = ?)"), { recipe });
    const QSqlQuery q = m_db.exec(QStringLiteral(R"(DELETE FROM "Recipe" WHERE "Number" = ?)"), { recipe });
    // False when no recipe row matched, for example when it was already deleted elsewhere.
    const bool found = q.numRowsAffected() > 0;
    transaction.commit();
    return found;
}

void RecipeData::setItemUnitInOtherRecipes(qint64 item, const QString &unit, qint64 exceptRecipe) const
{
    // Matches own and copied lines alike in every recipe but `exceptRecipe`.
    m_db.exec(QStringLiteral(R"(UPDATE "RecipeItems" SET "Unit of Measure" = ? )"
                             R"(WHERE "Inventory Number" = ? AND "Recipe Number" <> ?)"),
        { unit, item, exceptRecipe });
}
