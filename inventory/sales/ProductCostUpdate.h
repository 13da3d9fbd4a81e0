#pragma once

#include "inventory/sales/SalesImport.h"
#include "platform/db/Database.h"

namespace sales {

// Writes the recipe cost of every recipe sold as a register product into that product's
// "Standard Cost", four decimals as the recipe cost rule gives it. Recipes are taken in the
// order they were created, so a product two recipes name gets the later one's cost; recipes
// without a product code, and codes the register does not know, are passed over.
class ProductCostUpdate
{
public:
    explicit ProductCostUpdate(db::Database db);

    // One transaction (run again whole when it loses to another workstation): every product or
    // none. `progress` gets the recipes gone through so far.
    // Answers the number of products written. Throws db::DbError.
    int run(const RunProgress &progress = {}) const;

    // The text of the report at the end of a run.
    static QString resultText(int updated);

private:
    // The writes of one try of the run; `recipeCount` gets the number of recipes gone through.
    int updateCosts(const RunProgress &progress, int &recipeCount) const;

    db::Database m_db;
};

} // namespace sales
