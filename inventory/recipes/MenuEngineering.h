#pragma once

#include "app/common/Money.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

// Menu engineering: the menu's recipes rated by popularity (their share of the items sold in a
// period) and profitability (their contribution margin against the menu's average), stored one
// row per recipe in "MEReport", where the menu-engineering report reads them. Every row also
// carries what the run decided the classes by (the period, the average margin and the
// popularity threshold), so that the report can show them with any of its rows.
//
// The menu is every recipe the register sells, whatever its type: a recipe with a register
// product code (sales reach a recipe only through its code, so one with sales in the period has
// one). A recipe that is never sold (a sauce, a production batch) is an ingredient, not a dish,
// and would only lower the popularity threshold and show up as a dog; a sub-recipe the register
// also sells on its own is a dish.

// The business days whose posted sales are rated, both included.
struct MenuPeriod
{
    QDate first;
    QDate last;

    bool isValid() const { return first.isValid() && last.isValid() && first <= last; }
    friend bool operator==(const MenuPeriod &, const MenuPeriod &) = default;
};

enum class MenuClass {
    Star = 1, // popular and profitable
    Plowhorse = 2, // popular, margin at or below the average
    Puzzle = 3, // profitable, seldom sold
    Dog = 4, // neither
};

// "Star", "Plowhorse", "Puzzle" or "Dog".
QString menuClassName(MenuClass menuClass);

// One recipe as the rating takes it in: its price, the cost of one portion and its sales.
struct MenuItemFigures
{
    qint64 number = 0;
    QString name;
    QString category;
    Money menuPrice;
    Money foodCost;
    double salesQuantity = 0; // items sold
    Money salesAmount; // what they brought in
};

// One row of "MEReport".
struct MenuEngineeringRow
{
    qint64 number = 0;
    QString name;
    QString category;
    Money menuPrice;
    Money foodCost;
    qint64 menuSalesMix = 0; // items sold, rounded to whole items
    double menuMixPercent = 0; // share of all items sold, in percent
    Money menuRevenues;
    Money contributionMargin; // menu price less food cost
    Money menuCosts; // food cost of the items sold
    Money menuCM; // contribution margin of the items sold
    MenuClass itemClass = MenuClass::Dog;

    int classPosition() const { return int(itemClass); }
    QString itemClassName() const { return menuClassName(itemClass); }
};

// The menu rated: its rows and the two lines that divide them into classes.
struct MenuRating
{
    QList<MenuEngineeringRow> rows; // in the order the figures came
    qint64 itemsSold = 0; // sum of the rows' sales mix
    Money revenues; // sum of the sales amounts
    Money foodCosts; // sum of the menu costs
    // (revenues - food costs) / items sold, to four decimals; 0 without items or revenues.
    // A recipe is profitable when its contribution margin lies above it.
    Money averageMargin;
    // 70 % of an equal share of the items sold, in percent. A recipe is popular when its share,
    // rounded to a whole percent, lies above it.
    double popularityThreshold = 0;

    int count(MenuClass menuClass) const;
};

// The rating rule, on figures already read.
MenuRating rateMenu(const QList<MenuItemFigures> &items);

// A recipe line that counts nothing in the food cost because its item's package size or usable
// quantity is 0, which would divide by zero.
struct UncostedLine
{
    qint64 recipe = 0;
    QString recipeName;
    qint64 item = 0;
    QString itemDescription;

    friend bool operator==(const UncostedLine &, const UncostedLine &) = default;
};

struct MenuEngineeringResult
{
    MenuPeriod period;
    MenuRating rating;
    QList<UncostedLine> uncostedLines; // once per recipe and item, by recipe name
};

// Reads the menu with its food costs and sales from the database and refills "MEReport".
// Every failure throws db::DbError.
class MenuEngineering
{
public:
    static constexpr int DefaultBusinessDays = 30;

    explicit MenuEngineering(db::Database database);

    // The last DefaultBusinessDays business days with posted sales, ending with the latest of
    // them; the DefaultBusinessDays days ending `today` when no sale is posted yet.
    MenuPeriod defaultPeriod(const QDate &today) const;

    // The menu's recipes by name with the cost of one portion (the recipe cost) and their
    // posted sales of the period; lines that count nothing are added to `uncosted`.
    QList<MenuItemFigures> figures(const MenuPeriod &period, QList<UncostedLine> *uncosted = nullptr) const;

    // Rates the menu over the period and replaces every row of "MEReport" with the rating, in
    // one transaction: on a failure the rows of the previous run stay as they were.
    MenuEngineeringResult build(const MenuPeriod &period) const;

private:
    db::Database m_db;
};
