#pragma once

#include "app/common/Money.h"
#include "tests/inventory/recipes/RecipeFixture.h"

#include <QDate>
#include <QMap>
#include <QPair>
#include <QVariant>

namespace salestest {

// One line of a register order as the tests write it.
struct LineSpec
{
    QString product;
    double quantity = 1;
    int multiplePortion = 1;
    int portionSize = 0;
    bool normallyIncluded = false;
    QString receipt;
    Money amount = Money::fromCents(1000);
    QString type = QStringLiteral("F");
    QDate day; // invalid: the order's business day
    QVariant posted = false; // a null QVariant stores NULL
};

// Business days of the tests.
inline QDate day(int n)
{
    return QDate(2025, 2, 27).addDays(n);
}

// The recipe fixture with the register's tables: product types "F" (keeps stock) and "G" (does
// not), products, orders and their lines written directly.
class SalesTest : public recipetest::RecipeTest
{
protected:
    void SetUp() override;

    void addProductType(const QString &code, bool inventory);
    void addProduct(const QString &code, const QString &description, const QString &category = {},
        Money retailPrice = Money::fromCents(995), const QString &type = QStringLiteral("F"));
    qint64 addOrder(const QDate &businessDay, const QString &status = QStringLiteral("Paid"));
    qint64 addOrderLine(qint64 order, const LineSpec &line);
    // An order of one business day with the lines given.
    qint64 addOrderWith(
        const QDate &businessDay, const QList<LineSpec> &lines, const QString &status = QStringLiteral("Paid"));

    // A product sold as a standard recipe whose lines are (item, portion) in the item's unit.
    qint64 addSoldRecipe(const QString &code, const QList<QPair<qint64, double>> &lines);
    // An item of `unit`s with a layer of `stock` units received before the test's days.
    qint64 addStockedItem(const QString &description, double stock, const QString &unit = QStringLiteral("Oz"));

    // "day product quantity amount" per "Sales" row in day, product order, " posted" added when
    // posted.
    QStringList salesRows() const;
    // The "Sale" reductions summed per business day and item.
    QMap<QPair<QDate, qint64>, double> saleReductions() const;
    qint64 postedLines() const;
    // Runs the stock engine's layer rules over every layer; answers the failures.
    QStringList stockFailures() const;
};

} // namespace salestest
