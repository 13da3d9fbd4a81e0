// The sample generator's recipes, their costs and the production runs.
#include "app/common/RixCommon.h"
#include "inventory/sample/SampleGenerator.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace sample::generation {

// Sub-recipe lines expand into copies of the sub-recipe's lines, which are already built.
// recipeIndex searches only the recipes appended so far, so a sub-recipe must come before the
// recipes that use it in sampleRecipes().
QList<Line> Generator::ownLines(const SampleRecipe &def)
{
    QList<Line> lines;
    for (const SampleRecipeLine &l : def.lines) {
        if (l.subRecipe) {
            const int sub = recipeIndex(l.item);
            // A line marked as a sub-recipe may only name a recipe whose type is "Sub Recipe";
            // anything else stops the whole run with a DbError.
            if (m_recipes[sub].def->type != QLatin1String("Sub Recipe"))
                throw db::DbError(QStringLiteral("\"%1\" is no sub-recipe.").arg(QString::fromUtf8(l.item)));
            // Copies of the sub-recipe's lines, multiplied by the batches used.
            for (const Line &subLine : m_recipes[sub].lines) {
                Line copy = subLine;
                copy.parent = sub;
                // Quantity keeps the sub-line's portion per batch, while portion and extended
                // portion scale by the batches used. For example, l.portion 0.5 and a sub-line
                // portion of 2 give quantity 2 and portion 1.
                copy.quantity = Round5(subLine.portion);
                copy.portion = Round5(l.portion * subLine.portion);
                copy.extendedPortion = Round5(l.portion * subLine.extendedPortion);
                lines.append(copy);
            }
            continue;
        }
        Line line;
        line.item = itemIndex(l.item);
        const Item &item = m_items[line.item];
        // An item with a conversion needs the line to name a unit; an item without one must leave
        // the unit null. A mismatch either way throws.
        if (item.hasConversion() != (l.unit != nullptr))
            throw db::DbError(
                QStringLiteral("The sample line of \"%1\" needs %2 unit.")
                    .arg(item.name, item.hasConversion() ? QStringLiteral("a volume") : QStringLiteral("the item's")));
        // Without a unit of its own, the line is measured in the pack's unit description.
        line.unitOfMeasure = l.unit ? QString::fromLatin1(l.unit) : item.pack.unitDescription;
        line.portion = Round5(l.portion);
        line.quantity = line.portion;
        // The extended portion is the same portion expressed in stock units, so later cost and
        // usage sums can work from it.
        line.extendedPortion = Round5(item.stockUnits(line.portion, line.unitOfMeasure));
        lines.append(line);
    }
    return lines;
}

int Generator::recipeIndex(const char *name) const
{
    for (int r = 0; r < m_recipes.size(); ++r)
        if (qstrcmp(m_recipes[r].def->name, name) == 0)
            return r;
    throw db::DbError(
        QStringLiteral("The sample recipes name an unknown sub-recipe \"%1\".").arg(QString::fromUtf8(name)));
}

void Generator::buildRecipes()
{
    for (const SampleRecipe &def : sampleRecipes()) {
        Recipe recipe;
        recipe.def = &def;
        recipe.name = QString::fromUtf8(def.name);
        recipe.category = QString::fromUtf8(def.category);
        recipe.productCode = QString::fromLatin1(def.productCode);
        recipe.menuPrice = Money::fromCents(def.menuPriceCents);
        // Register products are consulted only when any were read. A product code the register
        // lacks drops the recipe entirely, so it gets no lines, no code entry, and cannot serve as
        // a sub-recipe.
        if (!recipe.productCode.isEmpty() && !m_products.isEmpty()) {
            // The register's product decides, as the product import would.
            const auto product = m_products.find(recipe.productCode);
            if (product == m_products.end())
                continue;
            recipe.name = product->description;
            recipe.category = product->category;
            recipe.menuPrice = product->retailPrice;
        }
        if (def.producedItem)
            recipe.producedItem = itemIndex(def.producedItem);
        // The recipe is appended before ownLines runs. The code map then stores size() - 1, which
        // is this recipe's position.
        m_recipes.append(recipe);
        m_recipes.last().lines = ownLines(def);
        if (!recipe.productCode.isEmpty())
            m_recipeByCode.insert(recipe.productCode, int(m_recipes.size()) - 1);
    }
}

Money Generator::recipeCost(const Recipe &recipe) const
{
    double plain = 0;
    Money converted;
    for (const Line &line : recipe.lines) {
        const Item &item = m_items[line.item];
        // An item whose pack yields no unit cost counts as costing nothing.
        const double unitCost = item.pack.unitCost(item.caseCost).value_or(0);
        // Converted items are costed per line through ConvertVolume and the item's weight
        // conversion, and each line is rounded into Money. Plain items are summed as doubles and
        // rounded once.
        if (item.hasConversion())
            converted += Money::fromDouble(ConvertVolume(line.unitOfMeasure, item.conversionUnit(),
                Money::fromDouble(unitCost * line.portion).toDouble() * item.def->weightConversion));
        else
            plain += unitCost * line.portion;
    }
    return Money::fromDouble(plain) + converted;
}

void Generator::writeRecipes()
{
    // Each recipe's Date Modified is one minute after the previous one, starting at 14:00 four
    // days before m_start.
    int minute = 0;
    for (Recipe &recipe : m_recipes) {
        const SampleRecipe &def = *recipe.def;
        const QString type = QString::fromLatin1(def.type);
        // Only Standard recipes keep their product code, menu price and food cost percentage;
        // other types are written with empty values and zero.
        const bool standard = type == QLatin1String("Standard");
        recipe.number = int(insert(
            QStringLiteral(
                R"(INSERT INTO "Recipe" ("Name", "Description", "Category", "RIX Product Code", "Menu Price", )"
                R"("Food Cost Percentage", "Recipe Type", "Yield", "Yield Description", "Production Recipe", )"
                R"("Note", "Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            { recipe.name, def.description ? QString::fromUtf8(def.description) : recipe.name, recipe.category,
                standard ? recipe.productCode : QString(),
                standard ? recipe.menuPrice.toVariant() : Money().toVariant(), standard ? def.foodCostPercentage : 0.0,
                type, def.yield, def.yieldDescription ? QString::fromUtf8(def.yieldDescription) : QString(),
                recipe.producedItem >= 0 ? QVariant(m_items[recipe.producedItem].number)
                                         : QVariant(QMetaType(QMetaType::Int)),
                QString(), db::dateTimeValue(QDateTime(m_start.addDays(-4), QTime(14, 0)).addSecs(60 * minute++)) }));
        // Positions start at 1 within each recipe. Sub-recipe lines refer to their parent's row
        // number, which is already set because sub-recipes precede their users.
        int position = 0;
        for (const Line &line : recipe.lines)
            m_sql.exec(
                QStringLiteral(R"(INSERT INTO "RecipeItems" ("Recipe Number", "Inventory Number", "Portion", )"
                               R"("Extended Portion", "Unit of Measure", "Recipe Parent", "Quantity", "Position", )"
                               R"("Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                { recipe.number, m_items[line.item].number, line.portion, line.extendedPortion, line.unitOfMeasure,
                    line.parent >= 0 ? m_recipes[line.parent].number : 0, line.quantity, ++position,
                    db::dateTimeValue(QDateTime(m_start.addDays(-4), QTime(15, 0)).addSecs(60 * minute)) });
    }
}

void Generator::produce(const QDate &day)
{
    for (const Recipe &recipe : m_recipes) {
        if (recipe.producedItem < 0)
            continue;
        Item &item = m_items[recipe.producedItem];
        // Production is skipped while stock projected three days ahead stays above the reorder
        // point.
        if (item.projected - item.salesDaily * 3 > item.reorderUnits())
            continue;
        // For example, par 40, projected 12 and 10 units per case give ceil(2.8) = 3 batches. A
        // result of zero or less still makes one batch.
        const double batches = std::max(1.0, std::ceil((item.parUnits() - item.projected) / item.caseUnits()));
        // The ingredient transfer is stamped at 8:30 and the new layer at 11:00, so the
        // ingredients leave stock before the product arrives.
        m_now = QDateTime(day, QTime(8, 30));
        // The ingredients leave stock as transfers; their cost becomes the new layer's.
        const double cost = m_engine.AdjustStock(
            QString::number(recipe.number), true, stock::TransferOutType, batches, Money(), day, ProductionComment);
        m_now = QDateTime(day, QTime(11, 0));
        // The layer holds batches × yield units, at the cost that AdjustStock returned for the
        // ingredients.
        writeLayer(item, batches * recipe.def->yield, Money::fromDouble(cost), 0, QString(), day);
        allocate(item);
        // Projections move the same way as the stock: the product goes up and each ingredient goes
        // down by its stock units.
        item.projected += batches * recipe.def->yield;
        for (const Line &line : recipe.lines)
            m_items[line.item].projected
                -= Round5(m_items[line.item].stockUnits(batches * line.portion, line.unitOfMeasure));
    }
}

} // namespace sample::generation
