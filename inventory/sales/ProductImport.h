#pragma once

#include "app/common/Money.h"
#include "platform/db/AdvisoryLocks.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace sales {

// One of the register's products as the product import lists it.
struct RegisterProduct
{
    QString code;
    QString description;

    // "Code - Description", the text of the product's entry in the list.
    QString entryText() const;
};

struct ProductImportResult
{
    int imported = 0; // recipes created
    int updated = 0; // recipes refreshed
};

// Turns the register's products into recipes: a product without a recipe gets a new
// "Standard" recipe sold as that product; a product that has one refreshes its name, menu price
// and category. Categories the products name are added to "RecipeCategory" once.
class ProductImport
{
public:
    ProductImport(db::Database db, std::function<QDateTime()> now);

    // Every product, inactive ones included, in code order.
    QList<RegisterProduct> products() const;

    // Imports the products whose codes are given, in that order. A code the register no longer
    // knows is passed over. A new recipe's ideal food cost is `defaultFoodCostPercentage`.
    // One transaction: every product or none. Throws db::DbError.
    ProductImportResult importProducts(const QStringList &codes, Money defaultFoodCostPercentage) const;

    // The text of the report at the end of an import.
    static QString resultText(const ProductImportResult &result);

    // The first key of the PostgreSQL advisory lock that serialises product imports, so that
    // two workstations importing the same product create one recipe.
    static constexpr int AdvisoryLockClass = db::advisoryKey(db::AdvisoryLock::ProductImport);

private:
    db::Database m_db;
    std::function<QDateTime()> m_now;
};

} // namespace sales
