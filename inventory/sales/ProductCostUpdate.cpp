#include "inventory/sales/ProductCostUpdate.h"

#include "inventory/recipes/RecipeCost.h"
#include "platform/db/Catalog.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>

namespace sales {

ProductCostUpdate::ProductCostUpdate(db::Database db)
    : m_db(std::move(db))
{
}

int ProductCostUpdate::run(const RunProgress &progress) const
{
    db::Transaction transaction(m_db);
    QList<QPair<qint64, QString>> recipes;
    {
        QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Number", "RIX Product Code" FROM "Recipe" ORDER BY %1)")
                                    .arg(db::quoteIdent(QString::fromLatin1(db::RecordIdColumn))));
        while (q.next())
            recipes.append({ q.value(0).toLongLong(), q.value(1).toString() });
    }
    int updated = 0;
    for (qsizetype i = 0; i < recipes.size(); ++i) {
        const auto &[recipe, code] = recipes[i];
        if (!code.isEmpty()
            && m_db.scalar(QStringLiteral(R"(SELECT 1 FROM "Product" WHERE "Code" = ? LIMIT 1)"), { code }).isValid()) {
            if (progress)
                progress(i, recipes.size());
            m_db.exec(QStringLiteral(R"(UPDATE "Product" SET "Standard Cost" = ? WHERE "Code" = ?)"),
                { recipeCost(m_db, recipe).toVariant(), code });
            ++updated;
        }
    }
    transaction.commit();
    if (progress)
        progress(recipes.size(), recipes.size());
    return updated;
}

QString ProductCostUpdate::resultText(int updated)
{
    return QStringLiteral("%1 Talvenmark product(s) were updated.").arg(updated);
}

} // namespace sales
