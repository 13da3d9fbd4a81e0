#include "inventory/sample/SampleInventory.h"

#include "app/common/Money.h"
#include "app/common/RixCommon.h"
#include "inventory/sample/SampleCatalog.h"
#include "inventory/sample/SamplePurchasing.h"
#include "inventory/sample/SampleReportData.h"
#include "inventory/sample/SampleStockWindows.h"
#include "inventory/stock/StatementCache.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/SqlValues.h"
// The table layouts live with the setup utility; the program that provisions the sample
// (quaymind) links both libraries.
#include "setup/InventoryTables.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace sample {

namespace {

// The history covered: sixteen weeks of deliveries ending with the base date.
constexpr int HistoryDays = 112;
// Items on back order have had no delivery since this many days before the base date.
constexpr int BackorderDays = 85;
// Inactive items have not been ordered since this many days before the base date.
constexpr int InactiveDays = 60;

const QString ProductionComment = QStringLiteral("Transfered to Production Item");
const QString TransferComment = QStringLiteral("Sent to the Eastside kitchen");

struct Packaging
{
    QString caseName, packageName, unitName;
    double packageSize = 1, usableQuantity = 1;
};

bool listed(const QList<const char *> &names, const char *name)
{
    return std::any_of(names.begin(), names.end(), [name](const char *n) { return qstrcmp(n, name) == 0; });
}

Packaging parsePackaging(const char *text)
{
    const QStringList parts = QString::fromUtf8(text).split(QLatin1Char('|'));
    if (parts.size() != 5)
        throw db::DbError(QStringLiteral("Sample packaging \"%1\" is not Case|Size|Package|Quantity|Unit.")
                              .arg(QString::fromUtf8(text)));
    return { parts[0], parts[2], parts[4], parts[1].toDouble(), parts[3].toDouble() };
}

struct Item
{
    const SampleItem *def = nullptr;
    const SampleItemGroup *group = nullptr;
    QString name;
    Packaging pack;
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
    double unitsPer(int level) const
    {
        return level == 0 ? pack.packageSize * pack.usableQuantity : level == 1 ? pack.usableQuantity : 1.0;
    }
    QString levelName(int level) const
    {
        return level == 0 ? pack.caseName : level == 1 ? pack.packageName : pack.unitName;
    }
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
    Generator(const db::Database &db, const QDate &baseDate)
        : m_db(db)
        , m_sql(db)
        , m_base(baseDate)
        , m_start(baseDate.addDays(-HistoryDays))
        , m_random(20250302u)
        , m_engine(db, [this] { return m_now; })
    {
    }

    void run()
    {
        readRegister();
        buildItems();
        buildRecipes();
        planUsage();
        writeCategories();
        writeVendors();
        writeItems();
        writeRecipes();
        writeOpeningStock();
        for (QDate day = m_start; day <= m_base; day = day.addDays(1))
            simulateDay(day);
        writeOpenOrders();
        writeCountDates();
        addStockWindowSamples(m_db, m_base);
        addSamplePurchasing(m_db, m_base);
    }

private:
    // ---- reading and planning

    void readRegister()
    {
        if (!m_db.tableExists(QStringLiteral("Product")))
            return;
        QSqlQuery products
            = m_db.exec(QStringLiteral(R"(SELECT "Code", "Description", "Category", "Retail Price" FROM "Product")"));
        while (products.next())
            m_products.insert(products.value(0).toString(),
                { products.value(1).toString(), products.value(2).toString(), Money::fromVariant(products.value(3)) });
        if (!m_db.tableExists(QStringLiteral("ProductType")) || !m_db.tableExists(QStringLiteral("OrderItems"))
            || !m_db.tableExists(QStringLiteral("Order")))
            return;
        QSqlQuery types = m_db.exec(QStringLiteral(R"(SELECT "Code", "Inventory" FROM "ProductType")"));
        while (types.next())
            m_inventoryTypes.insert(types.value(0).toString(), db::readBool(types.value(1)));
        m_haveRegisterSales = true;
    }

    int itemIndex(const char *name) const
    {
        const auto it = m_itemByName.find(QString::fromUtf8(name));
        if (it == m_itemByName.end())
            throw db::DbError(
                QStringLiteral("The sample recipes name an unknown item \"%1\".").arg(QString::fromUtf8(name)));
        return it.value();
    }

    void buildItems()
    {
        const auto &vendors = sampleVendors();
        for (const SampleItemGroup &group : sampleItemGroups()) {
            int vendor = -1;
            for (int v = 0; v < vendors.size(); ++v)
                if (qstrcmp(vendors[v].code, group.vendor) == 0)
                    vendor = v;
            for (const SampleItem &def : group.items) {
                Item item;
                item.def = &def;
                item.group = &group;
                item.name = QString::fromUtf8(def.name);
                item.pack = parsePackaging(def.packaging);
                item.vendor = vendor;
                item.production = vendor < 0;
                item.inactive = listed(sampleInactiveItems(), def.name);
                item.backordered = listed(sampleBackorderedItems(), def.name);
                item.caseCost = Money::fromCents(def.caseCostCents);
                item.drift = 0.004 * (double(m_random.bounded(1000)) / 1000.0) - 0.001;
                m_itemByName.insert(item.name, int(m_items.size()));
                m_items.append(item);
            }
        }
    }

    QList<Line> ownLines(const SampleRecipe &def)
    {
        QList<Line> lines;
        for (const SampleRecipeLine &l : def.lines) {
            if (l.subRecipe) {
                const int sub = recipeIndex(l.item);
                if (m_recipes[sub].def->type != QLatin1String("Sub Recipe"))
                    throw db::DbError(QStringLiteral("\"%1\" is no sub-recipe.").arg(QString::fromUtf8(l.item)));
                // Copies of the sub-recipe's lines, multiplied by the batches used.
                for (const Line &subLine : m_recipes[sub].lines) {
                    Line copy = subLine;
                    copy.parent = sub;
                    copy.quantity = Round5(subLine.portion);
                    copy.portion = Round5(l.portion * subLine.portion);
                    copy.extendedPortion = Round5(l.portion * subLine.extendedPortion);
                    lines.append(copy);
                }
                continue;
            }
            Line line;
            line.item = itemIndex(l.item);
            const Item &item = m_items[line.item];
            if (item.hasConversion() != (l.unit != nullptr))
                throw db::DbError(
                    QStringLiteral("The sample line of \"%1\" needs %2 unit.")
                        .arg(item.name,
                            item.hasConversion() ? QStringLiteral("a volume") : QStringLiteral("the item's")));
            line.unitOfMeasure = l.unit ? QString::fromLatin1(l.unit) : item.pack.unitName;
            line.portion = Round5(l.portion);
            line.quantity = line.portion;
            line.extendedPortion = Round5(item.stockUnits(line.portion, line.unitOfMeasure));
            lines.append(line);
        }
        return lines;
    }

    int recipeIndex(const char *name) const
    {
        for (int r = 0; r < m_recipes.size(); ++r)
            if (qstrcmp(m_recipes[r].def->name, name) == 0)
                return r;
        throw db::DbError(
            QStringLiteral("The sample recipes name an unknown sub-recipe \"%1\".").arg(QString::fromUtf8(name)));
    }

    void buildRecipes()
    {
        for (const SampleRecipe &def : sampleRecipes()) {
            Recipe recipe;
            recipe.def = &def;
            recipe.name = QString::fromUtf8(def.name);
            recipe.category = QString::fromUtf8(def.category);
            recipe.productCode = QString::fromLatin1(def.productCode);
            recipe.menuPrice = Money::fromCents(def.menuPriceCents);
            if (!recipe.productCode.isEmpty() && !m_products.isEmpty()) {
                // The register's product decides, as the product import would.
                const auto product = m_products.find(recipe.productCode);
                if (product == m_products.end())
                    continue;
                recipe.name = product->description;
                recipe.category = product->category;
                recipe.menuPrice = product->retailPrice;
            }
            if (def.producedItem)
                recipe.producedItem = itemIndex(def.producedItem);
            m_recipes.append(recipe);
            m_recipes.last().lines = ownLines(def);
            if (!recipe.productCode.isEmpty())
                m_recipeByCode.insert(recipe.productCode, int(m_recipes.size()) - 1);
        }
    }

    // The recipe cost: each line's portion at the item's unit cost, volume lines converted.
    Money recipeCost(const Recipe &recipe) const
    {
        double plain = 0;
        Money converted;
        for (const Line &line : recipe.lines) {
            const Item &item = m_items[line.item];
            const double unitCost = item.caseCost.toDouble() / item.pack.packageSize / item.pack.usableQuantity;
            if (item.hasConversion())
                converted += Money::fromDouble(ConvertVolume(line.unitOfMeasure, item.conversionUnit(),
                    Money::fromDouble(unitCost * line.portion).toDouble() * item.def->weightConversion));
            else
                plain += unitCost * line.portion;
        }
        return Money::fromDouble(plain) + converted;
    }

    static double dayFactor(const QDate &day)
    {
        switch (day.dayOfWeek()) {
        case Qt::Friday:
        case Qt::Saturday:
            return 1.4;
        case Qt::Sunday:
            return 1.1;
        case Qt::Monday:
            return 0.75;
        default:
            return 0.9;
        }
    }

    void planUsage()
    {
        constexpr double averageDay = (1.4 * 2 + 1.1 + 0.75 + 0.9 * 3) / 7.0;
        for (const Recipe &recipe : m_recipes) {
            if (recipe.def->dailySales <= 0 || recipe.productCode.isEmpty())
                continue;
            for (const Line &line : recipe.lines) {
                Item &item = m_items[line.item];
                item.salesDaily
                    += recipe.def->dailySales * averageDay * item.stockUnits(line.portion, line.unitOfMeasure);
                item.recipeUsed = true;
            }
        }
        for (Recipe &recipe : m_recipes) {
            if (recipe.producedItem < 0)
                continue;
            Item &produced = m_items[recipe.producedItem];
            produced.caseCost = recipeCost(recipe).roundedToCents();
            const double batchesDaily = produced.salesDaily / recipe.def->yield;
            for (const Line &line : recipe.lines) {
                m_items[line.item].productionDaily
                    += batchesDaily * m_items[line.item].stockUnits(line.portion, line.unitOfMeasure);
                m_items[line.item].recipeUsed = true;
            }
        }
        for (Item &item : m_items) {
            double daily = item.salesDaily + item.productionDaily;
            if (daily <= 0)
                daily = item.group->casesPerWeek * item.caseUnits() / 7.0
                    * (0.6 + 0.8 * double(m_random.bounded(100)) / 100.0);
            // Reorder with ten days of use left (a week until the next delivery and a margin),
            // in half cases; par a case above it or two weeks and a bit; alert at three days.
            const double caseUnits = item.caseUnits();
            item.reorderValue = std::max(0.5, std::ceil(daily * 10.0 / caseUnits * 2.0) / 2.0);
            item.parValue = std::max(std::ceil(item.reorderValue) + 1.0, std::ceil(daily * 16.0 / caseUnits));
            const double countUnits = item.unitsPer(item.group->countLevel);
            item.alertValue = std::max(1.0, std::round(daily * 3.0 / countUnits));
            m_usage.insert(item.name, daily);
        }
    }

    // ---- writing rows

    qint64 insert(const QString &sql, const QVariantList &params)
    {
        return m_sql.insert(sql, params, QStringLiteral("Number"));
    }

    QVariant stamp(const QDate &day, int hour, int minute = 0) const
    {
        return db::dateTimeValue(QDateTime(day, QTime(hour, minute)));
    }

    void writeCategories()
    {
        const QVariant modified = stamp(m_start.addDays(-7), 9);
        for (const char *name : sampleInventoryCategories())
            m_sql.exec(
                QStringLiteral(R"(INSERT INTO "InventoryCategory" ("Description", "Date Modified") VALUES (?, ?))"),
                { QString::fromUtf8(name), modified });
        QStringList recipeCategories;
        for (const char *name : sampleRecipeCategories())
            recipeCategories << QString::fromUtf8(name);
        for (const Recipe &recipe : m_recipes)
            if (!recipe.category.isEmpty() && !recipeCategories.contains(recipe.category))
                recipeCategories << recipe.category;
        for (const QString &name : recipeCategories)
            m_sql.exec(QStringLiteral(R"(INSERT INTO "RecipeCategory" ("Description", "Date Modified") VALUES (?, ?))"),
                { name, modified });
    }

    void writeVendors()
    {
        // Follow-ups as the vendor entry's memo keeps them: each line stamped by its date and
        // time buttons, the date and time in the display formats.
        static const char *const followUps[] = {
            "Asked for Roma tomatoes by the case from next month on.",
            "Price list for the spring menu promised by Friday.",
            "Two cases of ribeye short on the last delivery; credit memo received.",
        };
        int minute = 0;
        int index = 0;
        for (const SampleVendor &v : sampleVendors()) {
            QString note = QStringLiteral("Delivers every %1. Orders close two days before, at noon.")
                               .arg(QLocale::c().dayName(v.deliveryDay));
            if (index < int(std::size(followUps))) {
                const QDateTime when(m_start.addDays(20 + 9 * index), QTime(9, 15 + 11 * index));
                note += QStringLiteral("\n") + QLocale::c().toString(when, QStringLiteral("M/d/yyyy h:mm"))
                    + (when.time().hour() < 12 ? QStringLiteral(" am: ") : QStringLiteral(" pm: "))
                    + QString::fromUtf8(followUps[index]);
            }
            ++index;
            m_sql.exec(
                QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Account Number", "Name", "Street 1", "Street 2", )"
                               R"("City", "State", "Zip Code", "Phone", "Fax", "Contact", "Note", "Date Modified") )"
                               R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                { QString::fromLatin1(v.code), QString::fromLatin1(v.account), QString::fromUtf8(v.name),
                    QString::fromUtf8(v.street1), QString::fromUtf8(v.street2), QString::fromUtf8(v.city),
                    QString::fromUtf8(v.state), QString::fromLatin1(v.zip), QString::fromLatin1(v.phone),
                    QString::fromLatin1(v.fax), QString::fromUtf8(v.contact), note,
                    stamp(m_start.addDays(-6), 10, minute++) });
        }
    }

    void writeItems()
    {
        QHash<QString, int> bins;
        int minute = 0;
        for (Item &item : m_items) {
            const QString location = QString::fromUtf8(item.group->location);
            const int bin = ++bins[location];
            QString vendorCode, productCode, vendorDescription;
            double minimumOrder = 0;
            if (!item.production) {
                vendorCode = QString::fromLatin1(sampleVendors()[item.vendor].code);
                productCode = QStringLiteral("%1-%2").arg(vendorCode.left(2)).arg(10000 + int(m_random.bounded(89999)));
                vendorDescription = item.name.toUpper().left(25);
                minimumOrder = 1;
            }
            // Produce carries the price-lookup numbers printed on its stickers.
            const QString luCode = qstrcmp(item.group->category, "Produce") == 0 && m_random.bounded(3) != 0
                ? QString::number(4000 + int(m_random.bounded(999)))
                : QString();
            const QString caseName = item.pack.caseName;
            const QString countUnit = item.levelName(item.group->countLevel);
            item.number = int(insert(
                QStringLiteral(
                    R"(INSERT INTO "Inventory" ("Description", "Category", "Location", "Bin", "Vendor", )"
                    R"("Product Code", "Vendor Description", "Minimum Order", "Case Cost", "Case Description", )"
                    R"("Package Size", "Package Description", "Unit Description", "Usable Quantity", "Reorder Point", )"
                    R"("Reorder Unit", "Par Value", "Par Unit", "Alert Value", "Alert Unit", "Receive Unit", "Count Unit", )"
                    R"("Weight Conversion", "Conversion Unit", "Type", "LU Code", "Inactive", "Date Modified") )"
                    R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                { item.name, QString::fromUtf8(item.group->category), location, bin, vendorCode, productCode,
                    vendorDescription, minimumOrder, item.caseCost.toVariant(), caseName, item.pack.packageSize,
                    item.pack.packageName, item.pack.unitName, item.pack.usableQuantity, item.reorderValue, caseName,
                    item.parValue, caseName, item.alertValue, countUnit, item.levelName(item.group->receiveLevel),
                    countUnit, item.hasConversion() ? item.def->weightConversion : 0.0,
                    // No conversion is NULL: the recipe cost tells the two kinds of line apart by it.
                    item.hasConversion() ? QVariant(item.conversionUnit()) : QVariant(QMetaType(QMetaType::QString)),
                    item.production ? QStringLiteral("Production") : QStringLiteral("Standard"), luCode, item.inactive,
                    db::dateTimeValue(QDateTime(m_start.addDays(-5), QTime(8, 0)).addSecs(60 * minute++)) }));
        }
    }

    void writeRecipes()
    {
        int minute = 0;
        for (Recipe &recipe : m_recipes) {
            const SampleRecipe &def = *recipe.def;
            const QString type = QString::fromLatin1(def.type);
            const bool standard = type == QLatin1String("Standard");
            recipe.number = int(insert(
                QStringLiteral(
                    R"(INSERT INTO "Recipe" ("Name", "Description", "Category", "RIX Product Code", "Menu Price", )"
                    R"("Food Cost Percentage", "Recipe Type", "Yield", "Yield Description", "Production Recipe", )"
                    R"("Note", "Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                { recipe.name, def.description ? QString::fromUtf8(def.description) : recipe.name, recipe.category,
                    standard ? recipe.productCode : QString(),
                    standard ? recipe.menuPrice.toVariant() : Money().toVariant(),
                    standard ? def.foodCostPercentage : 0.0, type, def.yield,
                    def.yieldDescription ? QString::fromUtf8(def.yieldDescription) : QString(),
                    recipe.producedItem >= 0 ? QVariant(m_items[recipe.producedItem].number)
                                             : QVariant(QMetaType(QMetaType::Int)),
                    QString(),
                    db::dateTimeValue(QDateTime(m_start.addDays(-4), QTime(14, 0)).addSecs(60 * minute++)) }));
            int position = 0;
            for (const Line &line : recipe.lines)
                m_sql.exec(
                    QStringLiteral(R"(INSERT INTO "RecipeItems" ("Recipe Number", "Inventory Number", "Portion", )"
                                   R"("Extended Portion", "Unit of Measure", "Recipe Parent", "Quantity", "Position", )"
                                   R"("Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                    { recipe.number, m_items[line.item].number, line.portion, line.extendedPortion, line.unitOfMeasure,
                        line.parent >= 0 ? m_recipes[line.parent].number : 0, line.quantity, ++position,
                        db::dateTimeValue(QDateTime(m_start.addDays(-4), QTime(15, 0)).addSecs(60 * minute)) });
        }
    }

    // The kitchen's starting count: one layer per item at its par level, in its count unit.
    void writeOpeningStock()
    {
        m_now = QDateTime(m_start.addDays(-1), QTime(22, 0));
        for (Item &item : m_items) {
            const double countUnits = item.unitsPer(item.group->countLevel);
            const double quantity = std::ceil(item.parUnits() * 0.8 / countUnits) * countUnits;
            const Money price = priceOn(item, m_start.addDays(-1));
            writeLayer(
                item, quantity, price.multipliedBy(quantity / item.caseUnits()), 0, QString(), m_start.addDays(-1));
            item.projected = quantity;
        }
    }

    Money priceOn(const Item &item, const QDate &day) const
    {
        // Prices drift week by week and arrive at today's case cost.
        const double weeks = double(day.daysTo(m_base)) / 7.0;
        return Money::fromDouble(item.caseCost.toDouble() * (1.0 - item.drift * weeks)).roundedToCents();
    }

    void writeLayer(
        const Item &item, double received, Money cost, qint64 orderLine, const QString &vendor, const QDate &day)
    {
        const QVariant now = db::dateTimeValue(m_now);
        m_sql.exec(QStringLiteral(
                       R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Product Code", )"
                       R"("Purchase Order Number", "Received Cost", "Received", "Remaining", "Vendor", )"
                       R"("Date Received", "Date Modified", "Date Created") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            { item.number, QString(), orderLine, cost.toVariant(), Round5(received), Round5(received), vendor,
                db::dateValue(day), now, now });
    }

    // ---- the days

    void simulateDay(const QDate &day)
    {
        for (int v = 0; v < sampleVendors().size(); ++v)
            if (sampleVendors()[v].deliveryDay == day.dayOfWeek() && day > m_start)
                receiveOrder(v, day);
        if (day.dayOfWeek() == Qt::Monday || day.dayOfWeek() == Qt::Thursday)
            produce(day);
        sell(day);
        wasteAndTransfers(day);
        if (day.dayOfWeek() == Qt::Sunday)
            count(day);
    }

    bool orderable(const Item &item, const QDate &day) const
    {
        if (item.production)
            return false;
        if (item.backordered && day > m_base.addDays(-BackorderDays))
            return false;
        return !(item.inactive && day > m_base.addDays(-InactiveDays));
    }

    // What a weekly order holds: every item of the vendor at or below its reorder point,
    // filled up to par in whole cases.
    QList<QPair<int, double>> orderLines(int vendor, const QDate &day, double lookAheadDays)
    {
        QList<QPair<int, double>> lines;
        for (int i = 0; i < m_items.size(); ++i) {
            const Item &item = m_items[i];
            if (item.vendor != vendor || !orderable(item, day))
                continue;
            const double expected = item.projected - item.salesDaily * lookAheadDays;
            if (expected > item.reorderUnits())
                continue;
            const double cases = std::max(1.0, std::ceil((item.parUnits() - expected) / item.caseUnits()));
            lines.append({ i, cases });
        }
        return lines;
    }

    // The receiving's allocation after a new layer. Reductions wait only while an item has no
    // stock, and then everything taken since has made the expected stock negative; with none
    // waiting the rule has nothing to do, so it is left out.
    void allocate(const Item &item)
    {
        if (item.projected < 0.0001)
            m_engine.AllocatePendingReductions(item.number, stock::LayerOrder::ByInventoryAndDay);
    }

    void receiveOrder(int vendor, const QDate &day)
    {
        const auto lines = orderLines(vendor, day, 0);
        if (lines.isEmpty())
            return;
        const SampleVendor &v = sampleVendors()[vendor];
        const QString code = QString::fromLatin1(v.code);
        m_now = QDateTime(day.addDays(-2), QTime(11, 40));
        const qint64 order = insert(
            QStringLiteral(
                R"(INSERT INTO "PurchaseOrders" ("Vendor", "Vendor Name", "Date Ordered", "Date Expected", )"
                R"("Date Received", "Fee Amount", "Order Total", "Status", "Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            { code, QString::fromUtf8(v.name), db::dateValue(day.addDays(-2)), db::dateValue(day), db::dateValue(day),
                Money::fromCents(v.feeCents).toVariant(), Money().toVariant(), QStringLiteral("Closed"),
                db::dateTimeValue(QDateTime(day, QTime(10, 30))) });
        m_now = QDateTime(day, QTime(10, 15));
        Money total;
        int position = 0;
        for (const auto &[index, cases] : lines) {
            Item &item = m_items[index];
            const Money price = priceOn(item, day);
            const int level = item.group->receiveLevel;
            const double received = cases * item.caseUnits() / item.unitsPer(level);
            const Money lineCost = price.multipliedBy(cases);
            total += lineCost;
            const qint64 line = insert(
                QStringLiteral(
                    R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", "Product Code", )"
                    R"("Quantity Ordered", "Order Cost", "Quantity Received", "Date Received", "Status", "Received", )"
                    R"("Received Unit", "Received Cost", "Change Cost", "Position", "Date Modified") )"
                    R"(VALUES (?, ?, (SELECT "Product Code" FROM "Inventory" WHERE "Number" = ?), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                { order, item.number, item.number, cases, price.toVariant(), received, db::dateValue(day),
                    QStringLiteral("Received"), true, item.levelName(level),
                    price.toDouble() * item.unitsPer(level) / item.caseUnits(), false, ++position,
                    db::dateTimeValue(m_now) });
            writeLayer(item, cases * item.caseUnits(), lineCost, line, code, day);
            allocate(item);
            item.projected += cases * item.caseUnits();
        }
        m_sql.exec(QStringLiteral(R"(UPDATE "PurchaseOrders" SET "Order Total" = ? WHERE "Number" = ?)"),
            { total.toVariant(), order });
    }

    void produce(const QDate &day)
    {
        for (const Recipe &recipe : m_recipes) {
            if (recipe.producedItem < 0)
                continue;
            Item &item = m_items[recipe.producedItem];
            if (item.projected - item.salesDaily * 3 > item.reorderUnits())
                continue;
            const double batches = std::max(1.0, std::ceil((item.parUnits() - item.projected) / item.caseUnits()));
            m_now = QDateTime(day, QTime(8, 30));
            // The ingredients leave stock as transfers; their cost becomes the new layer's.
            const double cost = m_engine.AdjustStock(QString::number(recipe.number), true,
                QStringLiteral("Transfer Out"), batches, Money(), day, ProductionComment);
            m_now = QDateTime(day, QTime(11, 0));
            writeLayer(item, batches * recipe.def->yield, Money::fromDouble(cost), 0, QString(), day);
            allocate(item);
            item.projected += batches * recipe.def->yield;
            for (const Line &line : recipe.lines)
                m_items[line.item].projected
                    -= Round5(m_items[line.item].stockUnits(batches * line.portion, line.unitOfMeasure));
        }
    }

    // The products sold on a day: from the register's taken-over order lines where they are
    // in this database, generated otherwise.
    QMap<QString, QPair<double, Money>> productsSold(const QDate &day)
    {
        QMap<QString, QPair<double, Money>> sold;
        const QDate registerFirst = m_base.addDays(-41);
        if (m_haveRegisterSales && day >= registerFirst) {
            if (m_registerSales.isEmpty())
                readRegisterSales();
            return m_registerSales.value(day);
        }
        for (const Recipe &recipe : m_recipes) {
            if (recipe.productCode.isEmpty() || recipe.def->dailySales <= 0)
                continue;
            const double mean = recipe.def->dailySales * dayFactor(day);
            const double quantity = std::round(mean * (0.6 + 0.8 * double(m_random.bounded(1000)) / 1000.0));
            if (quantity > 0)
                sold.insert(recipe.productCode, { quantity, recipe.menuPrice.multipliedBy(quantity) });
        }
        return sold;
    }

    // The register lines already marked as taken over, added up per business day and product
    // the way the sales import adds them up.
    void readRegisterSales()
    {
        QSqlQuery lines = m_db.exec(
            QStringLiteral(
                R"(SELECT "OrderItems"."Business Day", "OrderItems"."Product", "OrderItems"."Type", )"
                R"("OrderItems"."Quantity", "OrderItems"."Amount", "OrderItems"."Receipt Description", )"
                R"("OrderItems"."Multiple Portion", "OrderItems"."Portion Size", "OrderItems"."Normally Included" )"
                R"(FROM "OrderItems" INNER JOIN "Order" ON ("Order"."Number" = "OrderItems"."Order Number") )"
                R"(WHERE "OrderItems"."Posted To Inventory" = ? )"
                R"(AND ("Order"."Payment Status" = 'Paid' OR "Order"."Payment Status" = 'Refund') )"
                R"(ORDER BY "OrderItems"."Business Day" NULLS FIRST, "OrderItems"."Number")"),
            { true });
        while (lines.next()) {
            const QString product = lines.value(1).toString();
            if (product.isEmpty() || !m_recipeByCode.contains(product)
                || !m_inventoryTypes.value(lines.value(2).toString()))
                continue;
            const QString receipt = lines.value(5).toString();
            const int multiple = lines.value(6).toInt();
            const int m = (receipt.size() >= 3 && receipt.at(2) == QLatin1Char('-')) || db::readBool(lines.value(8))
                ? std::abs(multiple) - 1
                : multiple;
            const int portionSize = lines.value(7).toInt();
            const double d = portionSize == 1 ? 2 : portionSize == 2 ? 4 : portionSize == 3 ? 3 : 1;
            if (m == 0)
                continue;
            auto &entry = m_registerSales[db::readDate(lines.value(0))][product];
            entry.first = Round5(entry.first + Round5(lines.value(3).toDouble() * m / d));
            entry.second += Money::fromVariant(lines.value(4));
        }
        if (m_registerSales.isEmpty())
            m_registerSales.insert(QDate(), {}); // read once
    }

    void sell(const QDate &day)
    {
        const QDate lastPosted = m_base.addDays(-38);
        const QDate lastImported = m_base.addDays(-35);
        // Later sales are still in the register, waiting for the import; the kitchen orders
        // by the stock it sees, which they have not yet reduced.
        if (day > lastImported)
            return;
        const auto sold = productsSold(day);
        const bool posted = day <= lastPosted;
        const QVariant created = stamp(day.addDays(1), 6, 15);
        // Per item and unit of measure, as the posting adds them up.
        QMap<QPair<int, QString>, double> totals;
        for (auto it = sold.begin(); it != sold.end(); ++it) {
            m_sql.exec(QStringLiteral(
                           R"(INSERT INTO "Sales" ("RIX Product Code", "Quantity", "Retail Price", "Business Day", )"
                           R"("Posted to Reductions", "Date Created") VALUES (?, ?, ?, ?, ?, ?))"),
                { it.key(), it->first, it->second.toVariant(), db::dateValue(day), posted, created });
            const auto recipe = m_recipeByCode.find(it.key());
            if (recipe == m_recipeByCode.end())
                continue;
            for (const Line &line : m_recipes[*recipe].lines)
                totals[{ line.item, line.unitOfMeasure }] += line.portion * it->first;
        }
        m_now = QDateTime(day.addDays(1), QTime(6, 20));
        std::vector<stock::Movement> movements;
        for (auto it = totals.begin(); it != totals.end(); ++it) {
            Item &item = m_items[it.key().first];
            const double quantity = item.stockUnits(it.value(), it.key().second);
            if (!posted || quantity == 0)
                continue;
            movements.push_back(stock::batchMovement(
                QString::number(item.number), false, QStringLiteral("Sale"), quantity, Money(), day, QString()));
            item.projected -= quantity;
        }
        // The day is posted as the sales posting posts it: one batch.
        m_engine.moveBatch(movements);
    }

    double onHand(const Item &item) const { return stock::stockOnHand(m_db, item.number).onHand; }

    void takeAway(
        Item &item, const QString &type, double quantity, const QDate &day, const QString &comment, const QTime &at)
    {
        quantity = Round5(quantity);
        if (quantity == 0)
            return;
        m_now = QDateTime(day, at);
        m_engine.AdjustStock(QString::number(item.number), false, type, quantity, Money(), day, comment);
        item.projected -= quantity;
    }

    void wasteAndTransfers(const QDate &day)
    {
        // Some produce spoils most days; meat is trimmed and prepared sauce thrown out now and then.
        struct Loss
        {
            const char *category, *type, *comment;
            int chance; // in a hundred
            double share; // of a case
        };
        static const Loss losses[] = {
            { "Produce", "Spoilage", "Past its prime", 70, 0.08 },
            { "Meat", "Trim", "Trim from portioning", 25, 0.03 },
            { "Seafood", "Spoilage", "Off smell at prep", 8, 0.05 },
            { "Dairy", "Spoilage", "Past date", 12, 0.1 },
            { "Prepared", "Waste", "End of shelf life", 15, 0.1 },
            { "Bakery", "Waste", "Stale", 20, 0.05 },
            { "Beer", "Waste", "Line cleaning", 10, 0.02 },
        };
        for (const Loss &loss : losses) {
            if (int(m_random.bounded(100)) >= loss.chance)
                continue;
            QList<int> candidates;
            for (int i = 0; i < m_items.size(); ++i)
                if (qstrcmp(m_items[i].group->category, loss.category) == 0 && m_items[i].recipeUsed)
                    candidates << i;
            if (candidates.isEmpty())
                continue;
            Item &item = m_items[candidates[int(m_random.bounded(qsizetype(candidates.size())))]];
            const double quantity = std::min(onHand(item) * 0.5, item.caseUnits() * loss.share);
            takeAway(
                item, QString::fromLatin1(loss.type), quantity, day, QString::fromLatin1(loss.comment), QTime(21, 30));
        }
        // Every three weeks the sister kitchen borrows a few things.
        if (m_start.daysTo(day) % 21 == 10) {
            for (const char *name :
                { "Chicken Breast, Boneless", "Cheese, Mozzarella Shred", "Buns, Brioche Burger" }) {
                Item &item = m_items[itemIndex(name)];
                const double quantity = std::min(onHand(item) * 0.3, item.unitsPer(1) * 2);
                takeAway(item, QStringLiteral("Transfer Out"), quantity, day, TransferComment, QTime(15, 0));
            }
        }
    }

    // Sunday counts: the items no recipe consumes are counted every week, and what they lost is
    // booked as shrinkage; every fourth week the recipe items are counted too, while their sales
    // are posted, and show the small differences a real count finds.
    void count(const QDate &day)
    {
        const bool fullCount = (m_start.daysTo(day) / 7) % 4 == 3 && day <= m_base.addDays(-42);
        for (Item &item : m_items) {
            if (item.production)
                continue;
            if (!item.recipeUsed) {
                // Nothing but deliveries and counts moves these items: the stock is what is expected.
                const double have = std::max(0.0, Round5(item.projected));
                const double daily = m_usage.value(item.name);
                const double used = std::min(have, daily * 7.0 * (0.7 + 0.6 * double(m_random.bounded(100)) / 100.0));
                takeAway(item, QStringLiteral("Shrinkage"), used, day, QString(), QTime(22, 0));
                item.projected = Round5(have - Round5(used));
                item.lastCount = day;
            } else if (fullCount) {
                const double difference = item.salesDaily * 7.0 * (double(m_random.bounded(60)) / 1000.0 - 0.02);
                const double have = onHand(item);
                if (difference > 0 && have <= difference)
                    continue;
                takeAway(item, QStringLiteral("Shrinkage"), difference, day, QString(), QTime(22, 0));
                item.lastCount = day;
            }
        }
    }

    // ---- the end

    void writeOrder(int vendor, const QDate &ordered, const QDate &expected, const QList<QPair<int, double>> &lines,
        const QString &lineStatus)
    {
        const SampleVendor &v = sampleVendors()[vendor];
        const QVariant modified = db::dateTimeValue(QDateTime(ordered, QTime(16, 10)));
        const qint64 order = insert(
            QStringLiteral(
                R"(INSERT INTO "PurchaseOrders" ("Vendor", "Vendor Name", "Date Ordered", "Date Expected", )"
                R"("Fee Amount", "Order Total", "Status", "Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?))"),
            { QString::fromLatin1(v.code), QString::fromUtf8(v.name), db::dateValue(ordered), db::dateValue(expected),
                Money::fromCents(v.feeCents).toVariant(), Money().toVariant(), QStringLiteral("Open"), modified });
        Money total;
        int position = 0;
        for (const auto &[index, cases] : lines) {
            const Item &item = m_items[index];
            const Money price = priceOn(item, m_base);
            const int level = item.group->receiveLevel;
            total += price.multipliedBy(cases);
            m_sql.exec(
                QStringLiteral(
                    R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", )"
                    R"("Product Code", "Quantity Ordered", "Order Cost", "Quantity Received", "Status", "Received", )"
                    R"("Received Unit", "Received Cost", "Change Cost", "Position", "Date Modified") )"
                    R"(VALUES (?, ?, (SELECT "Product Code" FROM "Inventory" WHERE "Number" = ?), ?, ?, 0, ?, ?, ?, ?, ?, ?, ?))"),
                { order, item.number, item.number, cases, price.toVariant(), lineStatus, false, item.levelName(level),
                    price.toDouble() * item.unitsPer(level) / item.caseUnits(), false, ++position, modified });
        }
        m_sql.exec(QStringLiteral(R"(UPDATE "PurchaseOrders" SET "Order Total" = ? WHERE "Number" = ?)"),
            { total.toVariant(), order });
    }

    void writeOpenOrders()
    {
        // The orders for the coming deliveries, placed over the last two days.
        for (int v = 0; v < sampleVendors().size(); ++v) {
            QDate next = m_base.addDays(1);
            while (next.dayOfWeek() != sampleVendors()[v].deliveryDay)
                next = next.addDays(1);
            if (m_base.daysTo(next) > 3)
                continue;
            const auto lines = orderLines(v, next, double(m_base.daysTo(next)));
            if (!lines.isEmpty())
                writeOrder(
                    v, next.addDays(-2) < m_base ? next.addDays(-2) : m_base, next, lines, QStringLiteral("Open"));
        }
        // The vendor still owes what it put on back order.
        QMap<int, QList<QPair<int, double>>> owed;
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].backordered)
                owed[m_items[i].vendor].append({ i, std::max(1.0, m_items[i].parValue) });
        for (auto it = owed.begin(); it != owed.end(); ++it)
            writeOrder(it.key(), m_base.addDays(-BackorderDays + 5), m_base.addDays(-BackorderDays + 7), it.value(),
                QStringLiteral("Backordered"));
    }

    void writeCountDates()
    {
        for (const Item &item : m_items)
            if (item.lastCount.isValid())
                m_sql.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Last Count Date" = ? WHERE "Number" = ?)"),
                    { db::dateValue(item.lastCount), item.number });
    }

    db::Database m_db;
    stock::StatementCache m_sql;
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

bool anyInventoryRow(const db::Database &db)
{
    for (const setup::InventoryTable &table : setup::InventoryTables())
        if (db.tableExists(table.layout.name)
            && db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db::quoteIdent(table.layout.name))).isValid())
            return true;
    return false;
}

bool allInventoryTables(const db::Database &db)
{
    for (const setup::InventoryTable &table : setup::InventoryTables())
        if (!db.tableExists(table.layout.name))
            return false;
    return true;
}

} // namespace

bool provisionSampleInventory(const db::Database &db, const QDate &baseDate)
{
    db::Transaction transaction(db);
    if (anyInventoryRow(db))
        return false;
    // Existing empty tables are left as they are; missing ones are made the way setup makes them.
    // The stock indexes are made in either case.
    if (!allInventoryTables(db))
        setup::CreateInventoryTables({}, QStringLiteral("RIX Sample"), db);
    else
        setup::createStockIndexes(db);
    Generator(db, baseDate).run();
    writeSampleReportData(db, baseDate);
    transaction.commit();
    return true;
}

} // namespace sample
