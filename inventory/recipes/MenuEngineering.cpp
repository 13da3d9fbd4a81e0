/*
 * Rates the menu's recipes for the menu-engineering report. `figures` reads every recipe that has
 * a register product code, costs each one from its lines with recipeCostOf, and attaches the
 * posted sales summed per product code over the period. `rateMenu` turns those figures into one
 * row per recipe and gives each a class. It compares the recipe's contribution margin with the
 * average margin, and its rounded share of items sold with 70 % of an equal share. `build` runs
 * both inside one transaction and rewrites "MEReport". `defaultPeriod` picks the period from the
 * latest posted business days.
 */
#include "inventory/recipes/MenuEngineering.h"

#include "inventory/recipes/RecipeCost.h"
#include "platform/db/SqlValues.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

// Popular means more than 70 % of the share each recipe would have if all sold alike.
constexpr double PopularShareOfEqual = 0.7;

// Names are compared case-insensitively first, then case-sensitively, then by number. This gives a
// total order: "apple" and "Apple" fall in a fixed order, and two identical names fall by number.
bool byName(const QString &a, qint64 aNumber, const QString &b, qint64 bNumber)
{
    const int order = a.compare(b, Qt::CaseInsensitive);
    if (order != 0)
        return order < 0;
    const int exact = a.compare(b, Qt::CaseSensitive);
    return exact != 0 ? exact < 0 : aNumber < bNumber;
}

MenuClass classOf(bool profitable, bool popular)
{
    if (popular)
        return profitable ? MenuClass::Star : MenuClass::Plowhorse;
    return profitable ? MenuClass::Puzzle : MenuClass::Dog;
}

} // namespace

// Dog breaks out to the final return. Any value outside the four cases is therefore also named
// "Dog", and every path returns.
QString menuClassName(MenuClass menuClass)
{
    switch (menuClass) {
    case MenuClass::Star:
        return QStringLiteral("Star");
    case MenuClass::Plowhorse:
        return QStringLiteral("Plowhorse");
    case MenuClass::Puzzle:
        return QStringLiteral("Puzzle");
    case MenuClass::Dog:
        break;
    }
    return QStringLiteral("Dog");
}

int MenuRating::count(MenuClass menuClass) const
{
    return int(std::count_if(
        rows.begin(), rows.end(), [menuClass](const MenuEngineeringRow &row) { return row.itemClass == menuClass; }));
}

MenuRating rateMenu(const QList<MenuItemFigures> &items)
{
    MenuRating rating;
    // An empty menu yields all zeros, including a threshold of 0, and so avoids dividing by a
    // count of zero recipes.
    if (items.isEmpty())
        return rating;
    for (const MenuItemFigures &item : items) {
        // Items sold adds each recipe's quantity after rounding, so it matches the rows' sales
        // mix. For example, 2.4 and 2.4 give 4, not 5.
        rating.itemsSold += std::llround(item.salesQuantity);
        rating.revenues += item.salesAmount;
        // Food costs use the unrounded quantity, as each row's menu costs do.
        rating.foodCosts += item.foodCost.multipliedBy(item.salesQuantity);
    }
    // For example, revenues of 1000, food costs of 400 and 200 items sold give an average margin
    // of 3. The margin stays at 0 when revenues are zero or nothing was sold.
    if (!rating.revenues.isZero() && rating.itemsSold != 0)
        rating.averageMargin = (rating.revenues - rating.foodCosts).dividedBy(double(rating.itemsSold));
    // 70 / N rather than 100 / N x 0.7: the same threshold without the binary error that could
    // put it a hair below a whole percent and make an equal share count as popular.
    rating.popularityThreshold = 100.0 * PopularShareOfEqual / double(items.size());

    for (const MenuItemFigures &item : items) {
        MenuEngineeringRow row;
        row.number = item.number;
        row.name = item.name;
        row.category = item.category;
        row.menuPrice = item.menuPrice;
        row.foodCost = item.foodCost;
        row.menuSalesMix = std::llround(item.salesQuantity);
        // For example, 30 sold out of 200 gives 15.0. A share stays at 0 when nothing was sold at
        // all.
        row.menuMixPercent = rating.itemsSold == 0 ? 0.0 : double(row.menuSalesMix) / double(rating.itemsSold) * 100.0;
        row.menuRevenues = item.salesAmount;
        row.contributionMargin = item.menuPrice - item.foodCost;
        row.menuCosts = item.foodCost.multipliedBy(item.salesQuantity);
        // The margin of items sold uses the rounded mix, whereas menu costs above use the raw
        // quantity.
        row.menuCM = row.contributionMargin.multipliedBy(double(row.menuSalesMix));
        // The comparison is strict, so a margin exactly at the average is not profitable and makes
        // the recipe a Plowhorse or a Dog.
        const bool profitable = row.contributionMargin > rating.averageMargin;
        // With 10 recipes the threshold is 7.0. A share of 7.4 rounds to 7, which is not above it,
        // so the recipe is not popular; a share of 7.5 rounds to 8, so it is popular.
        const bool popular = std::round(row.menuMixPercent) > rating.popularityThreshold;
        row.itemClass = classOf(profitable, popular);
        rating.rows.append(row);
    }
    return rating;
}

MenuEngineering::MenuEngineering(db::Database database)
    : m_db(std::move(database))
{
}

MenuPeriod MenuEngineering::defaultPeriod(const QDate &today) const
{
    // The days come newest first, so the first day read becomes `last` and the last day read
    // becomes `first`.
    QSqlQuery days = m_db.exec(QStringLiteral(R"(SELECT DISTINCT "Business Day" FROM "Sales" )"
                                              R"(WHERE "Posted to Reductions" = ? AND "Business Day" IS NOT NULL )"
                                              R"(ORDER BY "Business Day" DESC LIMIT ?)"),
        { true, DefaultBusinessDays });
    MenuPeriod period;
    while (days.next()) {
        const QDate day = db::readDate(days.value(0));
        if (!period.last.isValid())
            period.last = day;
        period.first = day;
    }
    // When no sale is posted, a DefaultBusinessDays of 30 gives the 30 calendar days ending today:
    // today − 29 through today.
    if (!period.last.isValid())
        period = { today.addDays(1 - DefaultBusinessDays), today };
    return period;
}

QList<MenuItemFigures> MenuEngineering::figures(const MenuPeriod &period, QList<UncostedLine> *uncosted) const
{
    struct Menu
    {
        MenuItemFigures figures;
        QString productCode;
        QList<RecipeCostLine> lines;
    };
    QList<Menu> menu;
    // Maps a recipe number to its place in `menu`, so that each line read later can be added to
    // its recipe.
    QHash<qint64, int> indexOf;
    {
        QSqlQuery q = m_db.exec(
            QStringLiteral(R"(SELECT "Number", "Name", "Category", "Menu Price", "RIX Product Code" )"
                           R"(FROM "Recipe" WHERE "RIX Product Code" IS NOT NULL AND "RIX Product Code" <> '' )"
                           R"(ORDER BY "Number")"));
        while (q.next()) {
            Menu recipe;
            recipe.figures.number = q.value(0).toLongLong();
            recipe.figures.name = q.value(1).toString();
            recipe.figures.category = q.value(2).toString();
            recipe.figures.menuPrice = Money::fromVariant(q.value(3));
            recipe.productCode = q.value(4).toString();
            indexOf.insert(recipe.figures.number, int(menu.size()));
            menu.append(recipe);
        }
    }

    // Every line of the menu's recipes, own and copied, in the order the recipe cost sums them;
    // lines of items that no longer exist drop out with the join, as they do from the cost.
    QList<UncostedLine> zeroSized;
    {
        // Lines are read for every recipe, and those of recipes not on the menu are skipped below.
        QSqlQuery q = m_db.exec(
            QStringLiteral(R"(SELECT ri."Recipe Number", ri."Inventory Number", i."Description", %1 )"
                           R"(FROM "RecipeItems" ri INNER JOIN "Inventory" i ON i."Number" = ri."Inventory Number" )"
                           R"(ORDER BY ri."Recipe Number", ri."Position" NULLS FIRST, ri."Number")")
                .arg(RecipeCostLine::columns()));
        while (q.next()) {
            const auto found = indexOf.constFind(q.value(0).toLongLong());
            if (found == indexOf.constEnd())
                continue;
            Menu &recipe = menu[*found];
            const RecipeCostLine line = RecipeCostLine::read(q, 3);
            recipe.lines.append(line);
            // An unsized line is still kept, so that the recipe cost sums the same lines it always
            // does. Each recipe-and-item pair is reported only once, even when the item appears on
            // several lines.
            if (!line.units.sized()) {
                const UncostedLine named { recipe.figures.number, recipe.figures.name, q.value(1).toLongLong(),
                    q.value(2).toString() };
                if (!zeroSized.contains(named))
                    zeroSized.append(named);
            }
        }
    }

    // Sales are added up per product first and matched to the recipes after, so that a join
    // cannot count a sale once per recipe line.
    QHash<QString, QPair<double, Money>> sold;
    {
        // The sums are keyed by product code and hold the quantity sold and the retail amount.
        QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "RIX Product Code", SUM("Quantity"), SUM("Retail Price") )"
                                               R"(FROM "Sales" WHERE "Posted to Reductions" = ? )"
                                               R"(AND "Business Day" >= ? AND "Business Day" <= ? )"
                                               R"(GROUP BY "RIX Product Code")"),
            { true, db::dateValue(period.first), db::dateValue(period.last) });
        while (q.next())
            sold.insert(q.value(0).toString(), { q.value(1).toDouble(), Money::fromVariant(q.value(2)) });
    }

    QList<MenuItemFigures> result;
    result.reserve(menu.size());
    for (Menu &recipe : menu) {
        recipe.figures.foodCost = recipeCostOf(recipe.lines);
        if (!recipe.productCode.isEmpty()) {
            const auto sale = sold.constFind(recipe.productCode);
            // A recipe with no sales in the period keeps a quantity of 0 and a zero amount, and is
            // rated as such.
            if (sale != sold.constEnd()) {
                recipe.figures.salesQuantity = sale->first;
                recipe.figures.salesAmount = sale->second;
            }
        }
        result.append(recipe.figures);
    }
    std::sort(result.begin(), result.end(),
        [](const MenuItemFigures &a, const MenuItemFigures &b) { return byName(a.name, a.number, b.name, b.number); });
    // The unsized lines are appended only when a list is given. They are added after whatever
    // `uncosted` already holds.
    if (uncosted) {
        std::sort(zeroSized.begin(), zeroSized.end(), [](const UncostedLine &a, const UncostedLine &b) {
            if (a.recipe != b.recipe)
                return byName(a.recipeName, a.recipe, b.recipeName, b.recipe);
            return byName(a.itemDescription, a.item, b.itemDescription, b.item);
        });
        *uncosted += zeroSized;
    }
    return result;
}

MenuEngineeringResult MenuEngineering::build(const MenuPeriod &period) const
{
    MenuEngineeringResult result;
    result.period = period;
    // The rating is read inside the same transaction that rewrites the table. Commit is reached
    // only after every insert, so a throw anywhere earlier never reaches it.
    db::Transaction transaction(m_db);
    result.rating = rateMenu(figures(period, &result.uncostedLines));
    // Every row of the previous run is removed, so the table holds only this period's rating.
    m_db.exec(QStringLiteral(R"(DELETE FROM "MEReport")"));
    const QString insert = QStringLiteral(
        R"(INSERT INTO "MEReport" ("Number", "Name", "Category", "Menu Price", "Food Cost", "Menu Sales Mix", )"
        R"("Menu Mix Percent", "Menu Revenues", "Contribution Margin", "Menu Costs", "Menu CM", "Item Class", )"
        R"("Class Position", "Period Start", "Period End", "Average Margin", "Popularity Threshold") )"
        R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
    // Each row repeats the period, the average margin and the threshold, so that any single row
    // shows what the classes were decided by.
    for (const MenuEngineeringRow &row : std::as_const(result.rating.rows))
        m_db.exec(insert,
            { row.number, row.name, row.category, row.menuPrice.toVariant(), row.foodCost.toVariant(), row.menuSalesMix,
                row.menuMixPercent, row.menuRevenues.toVariant(), row.contributionMargin.toVariant(),
                row.menuCosts.toVariant(), row.menuCM.toVariant(), row.itemClassName(), row.classPosition(),
                db::dateValue(period.first), db::dateValue(period.last), result.rating.averageMargin.toVariant(),
                result.rating.popularityThreshold });
    transaction.commit();
    return result;
}
