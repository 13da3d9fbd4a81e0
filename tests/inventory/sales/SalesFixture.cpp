/*
 * Gives the sales tests a database with register tables filled by direct SQL. SetUp runs the
 * recipe fixture first, then adds the two product types. The writing helpers nest: addOrderWith
 * writes an order, then each line through addOrderLine, which falls back to the order's business
 * day. The reading helpers turn "Sales" rows, "Sale" reductions and posted lines into plain values
 * that tests compare.
 */
#include "tests/inventory/sales/SalesFixture.h"

#include "app/common/RixCommon.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/sample/SampleChecks.h"

#include <QSqlQuery>

namespace salestest {

void SalesTest::SetUp()
{
    recipetest::RecipeTest::SetUp();
    // When the recipe fixture's set-up was skipped or failed fatally, nothing more is written.
    if (IsSkipped() || HasFatalFailure())
        return;
    // "F" keeps stock and "G" does not; addProduct and LineSpec both default to "F".
    addProductType(QStringLiteral("F"), true);
    addProductType(QStringLiteral("G"), false);
}

void SalesTest::addProductType(const QString &code, bool inventory)
{
    db.exec(QStringLiteral(R"(INSERT INTO "ProductType" ("Code", "Description", "Inventory") VALUES (?, ?, ?))"),
        { code, QStringLiteral("Type ") + code, inventory });
}

void SalesTest::addProduct(
    const QString &code, const QString &description, const QString &category, Money retailPrice, const QString &type)
{
    // Standard Cost starts at 0.01, so a cost written later, even zero, can be told from an
    // untouched product.
    db.exec(QStringLiteral(R"(INSERT INTO "Product" ("Code", "Description", "Type", "Category", "Retail Price", )"
                           R"("Standard Cost", "Inactive") VALUES (?, ?, ?, ?, ?, ?, ?))"),
        { code, description, type, category, retailPrice.toVariant(), Money::fromCents(1).toVariant(), false });
}

qint64 SalesTest::addOrder(const QDate &businessDay, const QString &status)
{
    return db.insert(QStringLiteral(R"(INSERT INTO "Order" ("Business Day", "Payment Status") VALUES (?, ?))"),
        { db::dateValue(businessDay), status }, QStringLiteral("Number"));
}

qint64 SalesTest::addOrderLine(qint64 order, const LineSpec &line)
{
    // An invalid LineSpec day means the line takes the order's business day, read back from
    // "Order".
    QDate lineDay = line.day;
    if (!lineDay.isValid())
        lineDay = db::readDate(
            db.scalar(QStringLiteral(R"(SELECT "Business Day" FROM "Order" WHERE "Number" = ?)"), { order }));
    // A null posted is bound as a null of bool type, so the column gets NULL; any other value is
    // bound as given.
    return db.insert(
        QStringLiteral(R"(INSERT INTO "OrderItems" ("Order Number", "Product", "Type", "Quantity", "Amount", )"
                       R"("Receipt Description", "Multiple Portion", "Portion Size", "Normally Included", )"
                       R"("Business Day", "Posted To Inventory") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        { order, line.product, line.type, line.quantity, line.amount.toVariant(), line.receipt, line.multiplePortion,
            line.portionSize, line.normallyIncluded, db::dateValue(lineDay),
            line.posted.isNull() ? QVariant(QMetaType::fromType<bool>()) : line.posted },
        QStringLiteral("Number"));
}

qint64 SalesTest::addOrderWith(const QDate &businessDay, const QList<LineSpec> &lines, const QString &status)
{
    const qint64 order = addOrder(businessDay, status);
    for (const LineSpec &line : lines)
        addOrderLine(order, line);
    return order;
}

qint64 SalesTest::addSoldRecipe(const QString &code, const QList<QPair<qint64, double>> &lines)
{
    // For code "BRG" the recipe is "Recipe BRG", Standard, linked to that code; each pair adds one
    // line of (item, portion).
    const qint64 recipe = addRecipe(QStringLiteral("Recipe ") + code, QStringLiteral("Standard"), code);
    for (const auto &[item, portion] : lines)
        addLine(recipe, item, portion);
    return recipe;
}

qint64 SalesTest::addStockedItem(const QString &description, double stock, const QString &unit)
{
    recipetest::ItemSpec spec;
    spec.description = description;
    spec.unit = unit;
    const qint64 item = addItem(spec);
    // The layer is received thirty days before day(0), with received and remaining both `stock`,
    // so nothing is consumed yet.
    addLayer(item, stock, stock, day(-30));
    return item;
}

QStringList SalesTest::salesRows() const
{
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "Business Day", "RIX Product Code", "Quantity", "Retail Price", )"
                                         R"("Posted to Reductions" FROM "Sales" )"
                                         R"(ORDER BY "Business Day", "RIX Product Code", "Number")"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4%5")
                    .arg(db::readDate(q.value(0)).toString(Qt::ISODate), q.value(1).toString())
                    .arg(Round5(q.value(2).toDouble()))
                    .arg(Money::fromVariant(q.value(3)).toDouble())
                    .arg(db::readBool(q.value(4)) ? QStringLiteral(" posted") : QString());
    return rows;
}

QMap<QPair<QDate, qint64>, double> SalesTest::saleReductions() const
{
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "Business Day", "Inventory Number", SUM("Quantity") )"
                                         R"(FROM "InventoryReductions" WHERE "Type" = 'Sale' )"
                                         R"(GROUP BY "Business Day", "Inventory Number")"));
    QMap<QPair<QDate, qint64>, double> sums;
    // Each key is (business day, inventory number), summed in SQL over every "Sale" reduction for
    // that pair.
    while (q.next())
        sums.insert({ db::readDate(q.value(0)), q.value(1).toLongLong() }, Round5(q.value(2).toDouble()));
    return sums;
}

qint64 SalesTest::postedLines() const
{
    // Counts only lines stored as true; NULL and false are both left out.
    return sampletest::rowCount(
        db, QStringLiteral("OrderItems"), QStringLiteral(R"("Posted To Inventory" = ?)"), { true });
}

QStringList SalesTest::stockFailures() const
{
    return sampletest::stockEqualityFailures(db);
}

} // namespace salestest
