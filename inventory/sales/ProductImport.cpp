/*
 * Reads the register's product list and turns chosen products into recipes inside one transaction.
 * products lists the codes sorted in memory. importProducts takes an advisory lock on PostgreSQL,
 * then for each code reads the product and adds its category if missing. It then either refreshes
 * the lowest-numbered recipe linked to the code or inserts a new one, counting each case.
 */
#include "inventory/sales/ProductImport.h"

#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <algorithm>

namespace sales {

QString RegisterProduct::entryText() const
{
    return code + QStringLiteral(" - ") + description;
}

ProductImport::ProductImport(db::Database db, std::function<QDateTime()> now)
    : m_db(std::move(db))
    , m_now(std::move(now))
{
}

QList<RegisterProduct> ProductImport::products() const
{
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Code", "Description" FROM "Product" WHERE "Code" IS NOT NULL)"));
    QList<RegisterProduct> result;
    while (q.next())
        result.append({ q.value(0).toString(), q.value(1).toString() });
    // By the codes' characters, whatever the server's collation.
    std::stable_sort(result.begin(), result.end(),
        [](const RegisterProduct &a, const RegisterProduct &b) { return a.code < b.code; });
    return result;
}

ProductImportResult ProductImport::importProducts(const QStringList &codes, Money defaultFoodCostPercentage) const
{
    ProductImportResult result;
    db::Transaction transaction(m_db);
    // The lock is transaction-scoped, so a second import calling this waits until this transaction
    // commits or rolls back.
    if (m_db.isPostgres())
        m_db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?, 0)"), { AdvisoryLockClass });
    // One timestamp is used for every row this import touches.
    const QVariant now = db::dateTimeValue(m_now());
    for (const QString &code : codes) {
        QSqlQuery product = m_db.exec(
            QStringLiteral(R"(SELECT "Description", "Category", "Retail Price" FROM "Product" WHERE "Code" = ?)"),
            { code });
        if (!product.next())
            continue;
        const QString description = product.value(0).toString();
        const QString category = product.value(1).toString();
        const Money retailPrice = Money::fromVariant(product.value(2));
        // Finishing releases the product result set before further statements run on the same
        // connection.
        product.finish();

        // Categories are matched case-insensitively, so "Soup" and "SOUP" give one category; blank
        // or whitespace-only categories are never added.
        if (!category.trimmed().isEmpty()
            && !m_db.scalar(QStringLiteral(
                                R"(SELECT 1 FROM "RecipeCategory" WHERE UPPER("Description") = UPPER(?) LIMIT 1)"),
                        { category })
                    .isValid())
            m_db.exec(QStringLiteral(R"(INSERT INTO "RecipeCategory" ("Description", "Date Modified") VALUES (?, ?))"),
                { category, now });

        // With several recipes on one code, only the lowest-numbered one is refreshed; forUpdate
        // adds row locking where the engine supports it.
        const QVariant recipe = m_db.scalar(
            QStringLiteral(R"(SELECT "Number" FROM "Recipe" WHERE "RIX Product Code" = ? ORDER BY "Number" LIMIT 1%1)")
                .arg(m_db.forUpdate()),
            { code });
        if (recipe.isValid()) {
            m_db.exec(QStringLiteral(R"(UPDATE "Recipe" SET "Name" = ?, "Menu Price" = ?, "Category" = ?, )"
                                     R"("Date Modified" = ? WHERE "Number" = ?)"),
                { description, retailPrice.toVariant(), category, now, recipe });
            ++result.updated;
            continue;
        }
        // A new recipe starts as "Standard" with zero yield, empty texts and a NULL production
        // flag, and its food cost percentage is stored as a double.
        m_db.insert(QStringLiteral(R"(INSERT INTO "Recipe" ("Name", "Description", "Category", "RIX Product Code", )"
                                   R"("Menu Price", "Food Cost Percentage", "Recipe Type", "Yield", )"
                                   R"("Yield Description", "Production Recipe", "Note", "Date Modified") )"
                                   R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            { description, QString(), category, code, retailPrice.toVariant(), defaultFoodCostPercentage.toDouble(),
                QStringLiteral("Standard"), 0.0, QString(), QVariant(QMetaType::fromType<int>()), QString(), now },
            QStringLiteral("Number"));
        // Creations and refreshes are counted separately, and resultText reports both.
        ++result.imported;
    }
    transaction.commit();
    return result;
}

QString ProductImport::resultText(const ProductImportResult &result)
{
    return QStringLiteral("%1 product(s) were imported.\n%2 product(s) were updated.")
        .arg(result.imported)
        .arg(result.updated);
}

} // namespace sales
