/*
 * Copies each linked recipe's computed cost into its register product's standard cost, inside one
 * operation that is retried as a whole. run wraps updateCosts in db::runOperation and then reports
 * final progress. updateCosts reads every recipe together with whether its product exists in one
 * query, then updates the matching products one by one.
 */
#include "inventory/sales/ProductCostUpdate.h"

#include "inventory/recipes/RecipeCost.h"
#include "platform/db/Catalog.h"
#include "platform/db/Operation.h"

#include <QList>
#include <QSqlQuery>

namespace sales {

ProductCostUpdate::ProductCostUpdate(db::Database db)
    : m_db(std::move(db))
{
}

int ProductCostUpdate::run(const RunProgress &progress) const
{
    // One transaction, run again whole when it loses to another workstation.
    int recipeCount = 0;
    // recipeCount is assigned at the end of updateCosts, so after a retry it holds the count from
    // the try that succeeded.
    const int updated = db::runOperation(m_db, [&] { return updateCosts(progress, recipeCount); });
    if (progress)
        progress(recipeCount, recipeCount);
    return updated;
}

int ProductCostUpdate::updateCosts(const RunProgress &progress, int &recipeCount) const
{
    struct LinkedRecipe
    {
        qint64 number = 0;
        QString code;
        bool productExists = false;
    };
    // Each recipe with whether its register product exists, read in one statement.
    QList<LinkedRecipe> recipes;
    {
        QSqlQuery q
            = m_db.exec(QStringLiteral(R"(SELECT r."Number", r."RIX Product Code", )"
                                       R"(EXISTS (SELECT 1 FROM "Product" p WHERE p."Code" = r."RIX Product Code") )"
                                       R"(FROM "Recipe" r ORDER BY %1)")
                            .arg(db::quoteIdent(QString::fromLatin1(db::RecordIdColumn))));
        while (q.next())
            recipes.append({ q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toBool() });
    }
    int updated = 0;
    for (qsizetype i = 0; i < recipes.size(); ++i) {
        const LinkedRecipe &recipe = recipes[i];
        // A recipe with an empty code or an unknown product is skipped without a progress call, so
        // the reported position can jump over it.
        if (!recipe.code.isEmpty() && recipe.productExists) {
            if (progress)
                progress(i, recipes.size());
            m_db.exec(QStringLiteral(R"(UPDATE "Product" SET "Standard Cost" = ? WHERE "Code" = ?)"),
                { recipeCost(m_db, recipe.number).toVariant(), recipe.code });
            ++updated;
        }
    }
    // Every recipe read counts here, skipped ones included, matching the total given to progress.
    recipeCount = int(recipes.size());
    return updated;
}

QString ProductCostUpdate::resultText(int updated)
{
    return QStringLiteral("%1 Talvenmark product(s) were updated.").arg(updated);
}

} // namespace sales
