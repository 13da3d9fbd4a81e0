#pragma once

#include "app/common/Money.h"
#include "app/common/RixCommon.h"
#include "inventory/items/ItemUnits.h"
#include "inventory/sample/SampleCatalog.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/StatementCache.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QString>

// The generator of the sample inventory (see SampleInventory.h): it turns the fixed catalogue
// into rows and lives through the sample's history day by day. One class, since every part
// reads what the others planned and all draw from one random sequence in a fixed order; its
// parts live in files named after what they make.
namespace sample::generation {

// The history covered: sixteen weeks of deliveries ending with the base date.
constexpr int HistoryDays = 112;
// Items on back order have had no delivery since this many days before the base date.
constexpr int BackorderDays = 85;
// Inactive items have not been ordered since this many days before the base date.
constexpr int InactiveDays = 60;

inline const QString ProductionComment = QStringLiteral("Transfered to Production Item");
inline const QString TransferComment = QStringLiteral("Sent to the Eastside kitchen");

struct Item
{
    const SampleItem *def = nullptr;
    const SampleItemGroup *group = nullptr;
    QString name;
    items::ItemUnits pack;
    int number = 0;
    int vendor = -1; // index into sampleVendors(), -1 for production items
    bool production = false;
    bool inactive = false;
    bool backordered = false;
    bool recipeUsed = false; // consumed by posted sales or by production
    double salesDaily = 0; // units a day consumed by sales
    double productionDaily = 0; // units a day consumed by production
    double drift = 0; // price change per week
    Money caseCost;
    double reorderValue = 0, parValue = 0, alertValue = 0;
    double projected = 0; // the stock the kitchen expects to have, for ordering
    QDate lastCount;

    bool hasConversion() const { return def->conversionUnit != nullptr; }
    QString conversionUnit() const { return hasConversion() ? QString::fromLatin1(def->conversionUnit) : QString(); }
    // The catalogue's levels: 0 the case, 1 the package, 2 the unit.
    double unitsPer(int level) const { return pack.unitsPer(items::UnitLevel(level)); }
    QString levelName(int level) const { return pack.names().at(level); }
    double caseUnits() const { return unitsPer(0); }
    double reorderUnits() const { return reorderValue * caseUnits(); }
    double parUnits() const { return parValue * caseUnits(); }
    // A recipe portion in the item's stock units, as the stock engine and the recipe entry take it.
    double stockUnits(double portion, const QString &unitOfMeasure) const
    {
        return hasConversion() ? ConvertVolume(unitOfMeasure, conversionUnit(), portion * def->weightConversion)
                               : portion;
    }
};

struct Line
{
    int item = 0; // index into the items
    double portion = 0;
    QString unitOfMeasure;
    double extendedPortion = 0;
    int parent = -1; // index of the sub-recipe a copied line came from
    double quantity = 0;
};

struct Recipe
{
    const SampleRecipe *def = nullptr;
    int number = 0;
    QString name, category, productCode;
    Money menuPrice;
    QList<Line> lines;
    int producedItem = -1;
};

struct Product
{
    QString description, category;
    Money retailPrice;
};

class Generator
{
public:
    Generator(const db::Database &db, const QDate &baseDate);

    void run();

private:
    // ---- What every part of the run uses (SampleGenerator.cpp)

    qint64 insert(const QString &sql, const QVariantList &params);

    QVariant stamp(const QDate &day, int hour, int minute = 0) const;

    void simulateDay(const QDate &day);

    Money priceOn(const Item &item, const QDate &day) const;

    void writeLayer(
        const Item &item, double received, Money cost, qint64 orderLine, const QString &vendor, const QDate &day);

    // The receiving's allocation after a new layer. Reductions wait only while an item has no
    // stock, and then everything taken since has made the expected stock negative; with none
    // waiting the rule has nothing to do, so it is left out.
    void allocate(const Item &item);

    void takeAway(
        Item &item, const QString &type, double quantity, const QDate &day, const QString &comment, const QTime &at);

    double onHand(const Item &item) const { return stock::stockOnHand(m_db, item.number).onHand; }

    // ---- The catalogue: categories, vendors, items, opening stock (SampleGeneratorCatalog.cpp)

    int itemIndex(const char *name) const;

    void buildItems();

    void writeCategories();

    void writeVendors();

    void writeItems();

    // The kitchen's starting count: one layer per item at its par level, in its count unit.
    void writeOpeningStock();

    void writeCountDates();

    // ---- Recipes and production (SampleGeneratorRecipes.cpp)

    QList<Line> ownLines(const SampleRecipe &def);

    int recipeIndex(const char *name) const;

    void buildRecipes();

    // The recipe cost: each line's portion at the item's unit cost, volume lines converted.
    Money recipeCost(const Recipe &recipe) const;

    void writeRecipes();

    void produce(const QDate &day);

    // ---- Usage: daily use, waste, transfers and counts (SampleGeneratorUsage.cpp)

    static double dayFactor(const QDate &day);

    void planUsage();

    void wasteAndTransfers(const QDate &day);

    // Sunday counts: the items no recipe consumes are counted every week, and what they lost is
    // booked as shrinkage; every fourth week the recipe items are counted too, while their sales
    // are posted, and show the small differences a real count finds.
    void count(const QDate &day);

    // ---- Deliveries: the orders received and those still open (SampleGeneratorDeliveries.cpp)

    bool orderable(const Item &item, const QDate &day) const;

    // What a weekly order holds: every item of the vendor at or below its reorder point,
    // filled up to par in whole cases.
    QList<QPair<int, double>> orderLines(int vendor, const QDate &day, double lookAheadDays);

    void receiveOrder(int vendor, const QDate &day);

    void writeOrder(int vendor, const QDate &ordered, const QDate &expected, const QList<QPair<int, double>> &lines,
        const QString &lineStatus);

    void writeOpenOrders();

    // ---- Sales: the register's products and sales, and their posting (SampleGeneratorSales.cpp)

    void readRegister();

    // The products sold on a day: from the register's taken-over order lines where they are
    // in this database, generated otherwise.
    QMap<QString, QPair<double, Money>> productsSold(const QDate &day);

    // The register lines already marked as taken over, added up per business day and product
    // the way the sales import adds them up.
    void readRegisterSales();

    void sell(const QDate &day);

    db::Database m_db;
    db::StatementCache m_sql;
    QDate m_base, m_start;
    QRandomGenerator m_random;
    QDateTime m_now;
    stock::StockEngine m_engine;
    QHash<QString, Product> m_products;
    QHash<QString, bool> m_inventoryTypes;
    bool m_haveRegisterSales = false;
    QMap<QDate, QMap<QString, QPair<double, Money>>> m_registerSales;
    QList<Item> m_items;
    QHash<QString, int> m_itemByName;
    QHash<QString, double> m_usage; // units a day, by item name
    QList<Recipe> m_recipes;
    QHash<QString, int> m_recipeByCode;
};

} // namespace sample::generation
