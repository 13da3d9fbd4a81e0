#include "inventory/recipes/RecipeProduction.h"

#include "app/common/RixCommon.h"
#include "inventory/lines/ItemListOrder.h"
#include "inventory/recipes/Recipe.h"
#include "inventory/recipes/RecipeData.h"
#include "platform/db/Operation.h"
#include "platform/db/SqlValues.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

ProductionBatches::ProductionBatches(db::Database memory)
    : m_memory(std::move(memory))
{
    m_memory.exec(QStringLiteral(R"(DROP TABLE IF EXISTS "memQuantity")"));
    m_memory.exec(
        QStringLiteral(R"(CREATE TABLE "memQuantity" ("Quantity" DOUBLE PRECISION, "Recipe Number" INTEGER))"));
    m_memory.exec(
        QStringLiteral(R"(CREATE UNIQUE INDEX "memQuantity_BY RECIPE NUMBER" ON "memQuantity" ("Recipe Number"))"));
}

ProductionBatches::~ProductionBatches()
{
    try {
        m_memory.exec(QStringLiteral(R"(DROP TABLE IF EXISTS "memQuantity")"));
    } catch (const db::DbError &) {
        // The in-memory database goes with the program; nothing is lost.
    }
}

void ProductionBatches::setQuantity(qint64 recipe, double batches)
{
    m_memory.exec(QStringLiteral(R"(DELETE FROM "memQuantity" WHERE "Recipe Number" = ?)"), { recipe });
    if (batches > 0)
        m_memory.exec(QStringLiteral(R"(INSERT INTO "memQuantity" ("Quantity", "Recipe Number") VALUES (?, ?))"),
            { batches, recipe });
}

std::optional<double> ProductionBatches::quantity(qint64 recipe) const
{
    const QVariant value = m_memory.scalar(
        QStringLiteral(R"(SELECT "Quantity" FROM "memQuantity" WHERE "Recipe Number" = ?)"), { recipe });
    if (!value.isValid())
        return std::nullopt;
    return value.toDouble();
}

QList<QPair<qint64, double>> ProductionBatches::rows() const
{
    QSqlQuery q = m_memory.exec(
        QStringLiteral(R"(SELECT "Recipe Number", "Quantity" FROM "memQuantity" ORDER BY "Recipe Number")"));
    QList<QPair<qint64, double>> result;
    while (q.next())
        result.append({ q.value(0).toLongLong(), q.value(1).toDouble() });
    return result;
}

RecipeProduction::RecipeProduction(db::Database database, stock::Clock clock)
    : m_db(std::move(database))
    , m_clock(std::move(clock))
{
}

QList<ProductionRecipe> RecipeProduction::productionRecipes() const
{
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Number", "Name", "Yield", "Yield Description" FROM "Recipe" )"
                                           R"(WHERE "Recipe Type" = ?)"),
        { Recipe::productionType() });
    QList<ProductionRecipe> rows;
    while (q.next())
        rows.append({ q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toString() });
    sortByName(rows, &ProductionRecipe::name);
    return rows;
}

namespace {

struct Ingredient
{
    qint64 item;
    double quantity;
    Money caseCost;
    items::ItemUnits units;
};

// One recipe's batches: what they take and what they make.
struct ProductionStep
{
    qint64 produced = 0;
    double received = 0; // yield x batches
    double batches = 0;
    QList<Ingredient> ingredients;
    Money cost; // the ingredients at their case costs
};

// The recipe's step, with the ingredients' case costs as they stand now; nothing when the recipe
// is gone. Throws RecipeRuleError when its produced item no longer exists.
std::optional<ProductionStep> readStep(const db::Database &db, qint64 recipe, double b)
{
    QSqlQuery head = db.exec(
        QStringLiteral(R"(SELECT "Name", "Production Recipe", "Yield" FROM "Recipe" WHERE "Number" = ?)"), { recipe });
    if (!head.next())
        return std::nullopt;
    const QString name = head.value(0).toString();
    ProductionStep step;
    step.produced = head.value(1).toLongLong();
    step.received = Round5(head.value(2).toDouble() * b);
    step.batches = b;
    head.finish();
    if (step.produced == 0
        || !db.scalar(QStringLiteral(R"(SELECT 1 FROM "Inventory" WHERE "Number" = ?)"), { step.produced }).isValid())
        throw RecipeRuleError(
            QStringLiteral("The production item of the recipe \"%1\" no longer exists.  Nothing was produced.")
                .arg(name));

    QSqlQuery q = db.exec(
        QStringLiteral(R"(SELECT i."Number", ri."Portion", ri."Unit of Measure", i."Conversion Unit", )"
                       R"(i."Weight Conversion", i."Case Cost", i."Case Description", i."Package Description", )"
                       R"(i."Unit Description", i."Package Size", i."Usable Quantity" )"
                       R"(FROM "RecipeItems" ri INNER JOIN "Inventory" i ON i."Number" = ri."Inventory Number" )"
                       R"(WHERE ri."Recipe Number" = ? ORDER BY ri."Position" NULLS FIRST, ri."Number")"),
        { recipe });
    while (q.next()) {
        const double portion = q.value(1).toDouble();
        const QString conversionUnit = q.value(3).toString();
        const double quantity = conversionUnit.trimmed().isEmpty()
            ? Round5(b * portion)
            : Round5(ConvertVolume(q.value(2).toString(), conversionUnit, portion * q.value(4).toDouble() * b));
        const Ingredient ingredient { q.value(0).toLongLong(), quantity, Money::fromVariant(q.value(5)),
            items::readItemUnits(q, 6) };
        step.ingredients.append(ingredient);
        if (const std::optional<double> perUnit = ingredient.units.unitCost(ingredient.caseCost))
            step.cost += Money::fromDouble(*perUnit * quantity);
    }
    return step;
}

// Every item the recipes' production touches: each ingredient and each produced item.
QList<int> itemsOf(const db::Database &db, const QList<qint64> &recipes)
{
    QList<int> items;
    if (recipes.isEmpty())
        return items;
    const QString marks = QStringList(recipes.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    QVariantList params;
    for (qint64 recipe : recipes)
        params << recipe;
    params += params;
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "Production Recipe" FROM "Recipe" WHERE "Number" IN (%1) )"
                                         R"(UNION SELECT "Inventory Number" FROM "RecipeItems" )"
                                         R"(WHERE "Recipe Number" IN (%1))")
                              .arg(marks),
        params);
    while (q.next())
        items.append(q.value(0).toInt());
    return items;
}

} // namespace

void RecipeProduction::run(const QList<QPair<qint64, double>> &batches, const QDate &dateReceived) const
{
    QList<QPair<qint64, double>> ordered = batches;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QList<qint64> recipes;
    for (const auto &[recipe, b] : std::as_const(ordered))
        if (b > 0)
            recipes.append(recipe);
    // The produced layers tell whether a run whose COMMIT lost its answer was saved.
    std::vector<stock::WrittenLayer> written;
    db::runCheckedOperation(
        m_db,
        [&] {
            written.clear();
            produce(ordered, recipes, dateReceived, written);
        },
        [&] { return stock::layersStored(m_db, written); });
}

void RecipeProduction::produce(const QList<QPair<qint64, double>> &ordered, const QList<qint64> &recipes,
    const QDate &dateReceived, std::vector<stock::WrittenLayer> &written) const
{
    stock::StockEngine engine(m_db, m_clock);
    // Every item the run takes or makes is locked first, in one order for every writer of stock,
    // so that the case costs and the stock read below stay as read until the run commits, and
    // two runs over each other's items queue instead of waiting on each other in a circle.
    engine.lockItems(itemsOf(m_db, recipes));
    const QDateTime now = m_clock();
    const QString comment = QStringLiteral("Transfered to Production Item");

    // Recipes are produced in groups: the ingredients of a whole group leave stock in one batch
    // of the engine, then the group's layers are written in recipe order. A recipe that uses an
    // item made earlier in its group starts a new group, so that it finds that item's new layer
    // and case cost, as it would were the recipes produced one by one.
    QList<ProductionStep> group;
    QSet<qint64> madeInGroup;
    auto produceGroup = [&] {
        std::vector<stock::Movement> movements;
        for (const ProductionStep &step : std::as_const(group))
            for (const Ingredient &ingredient : step.ingredients) {
                stock::Movement movement;
                movement.key = int(ingredient.item);
                movement.quantity = ingredient.quantity;
                movement.type = stock::TransferOutType;
                movement.comment = comment;
                movement.businessDay = now.date();
                movements.push_back(movement);
            }
        engine.moveBatch(movements);
        // The group's layers go to the stock engine in one batch, in recipe order; a produced item
        // is never received otherwise, so what waited for it is served from its new layer.
        std::vector<stock::NewLayer> layers;
        for (const ProductionStep &step : std::as_const(group)) {
            stock::NewLayer layer;
            layer.item = int(step.produced);
            layer.productCode = QStringLiteral("");
            layer.cost = step.cost;
            layer.received = step.received;
            layer.dateReceived = dateReceived;
            layer.allocation = stock::LayerOrder::ByInventoryAndDay;
            layers.push_back(layer);
        }
        const std::vector<qint64> numbers = engine.receive(layers);
        for (std::size_t i = 0; i < layers.size(); ++i)
            written.push_back({ layers[i].item, numbers[i] });
        for (const ProductionStep &step : std::as_const(group))
            m_db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Case Cost" = ? WHERE "Number" = ?)"),
                { step.cost.dividedBy(step.batches).toVariant(), step.produced });
        group.clear();
        madeInGroup.clear();
    };
    for (const auto &[recipe, b] : std::as_const(ordered)) {
        if (b <= 0)
            continue;
        std::optional<ProductionStep> step = readStep(m_db, recipe, b);
        if (!step)
            continue;
        const bool usesMade = std::any_of(step->ingredients.cbegin(), step->ingredients.cend(),
            [&](const Ingredient &ingredient) { return madeInGroup.contains(ingredient.item); });
        if (usesMade) {
            produceGroup();
            step = readStep(m_db, recipe, b);
        }
        madeInGroup.insert(step->produced);
        group.append(*step);
    }
    produceGroup();
}
