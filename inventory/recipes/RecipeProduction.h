#pragma once

#include "inventory/stock/StockEngine.h"
#include "inventory/stock/StoredLayers.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The batches entered per production recipe while the production window is open: the work
// table "memQuantity" of the in-memory database "Memory", made when this object is made and
// dropped when it goes.
class ProductionBatches
{
public:
    explicit ProductionBatches(db::Database memory = db::Database::openMemory());
    ~ProductionBatches();
    ProductionBatches(const ProductionBatches &) = delete;
    ProductionBatches &operator=(const ProductionBatches &) = delete;

    // Above 0 the recipe's row is made or changed; 0 or less removes it.
    void setQuantity(qint64 recipe, double batches);
    std::optional<double> quantity(qint64 recipe) const;
    // Every row, in recipe-number order.
    QList<QPair<qint64, double>> rows() const;

private:
    db::Database m_memory;
};

// A production recipe as the production window lists it.
struct ProductionRecipe
{
    qint64 number = 0;
    QString name;
    double yield = 0;
    QString yieldDescription;
};

// Production: batches of production recipes take their ingredients out of stock as
// "Transfer Out" and put the produced item into stock as a new layer at the ingredients' cost.
class RecipeProduction
{
public:
    explicit RecipeProduction(db::Database database, stock::Clock clock = stock::systemClock());

    // The recipes of type "Production", by name (ignoring case), then number.
    QList<ProductionRecipe> productionRecipes() const;

    // Produces the batches (recipe number, number of batches) in recipe-number order; rows of
    // 0 batches or less are passed over. Per batch run of a recipe: every ingredient whose item
    // exists leaves stock as "Transfer Out", dated today, through the stock engine's batch entry
    // point; the produced item gets a layer of yield x batches received on `dateReceived`,
    // costing the ingredients' case costs, its waiting reductions are attached to it, and its
    // case cost becomes that cost per batch. The whole run is one transaction: when anything
    // fails nothing is written; when it loses to another workstation it runs again, whole
    // (db::runOperation). Every item it takes or makes is locked first, in ascending order,
    // before any case cost or stock is read. When the connection breaks at its COMMIT, the run
    // looks for the layers it wrote (db::runCheckedOperation): found, it returns as a run that
    // committed; not found, it fails saying that nothing was saved; and it fails with
    // db::CommitOutcomeUnknown only when it cannot look or wrote no layer.
    // Throws db::DbError, and RecipeRuleError when a recipe's produced item no longer exists.
    void run(const QList<QPair<qint64, double>> &batches, const QDate &dateReceived) const;

private:
    void produce(const QList<QPair<qint64, double>> &ordered, const QList<qint64> &recipes, const QDate &dateReceived,
        std::vector<stock::WrittenLayer> &written) const;

    db::Database m_db;
    stock::Clock m_clock;
};
