// The sample generator's catalogue: categories, vendors and items with their opening stock
// and last count dates.
#include "app/common/RixCommon.h"
#include "inventory/sample/SampleGenerator.h"
#include "platform/db/SqlValues.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace sample::generation {

namespace {

bool listed(const QList<const char *> &names, const char *name)
{
    // Names are matched by content with qstrcmp, not by pointer.
    return std::any_of(names.begin(), names.end(), [name](const char *n) { return qstrcmp(n, name) == 0; });
}

// Splits "Case|Package Size|Package|Usable Quantity|Unit" and hands ItemUnits the three names
// (parts 0, 2, 4) before the two numbers (parts 1, 3). Example: "Case|4|Bag|5|Pound" gives case
// "Case", package "Bag", unit "Pound", size 4 and usable quantity 5. A field that is not a number
// reads as 0.
items::ItemUnits parsePackaging(const char *text)
{
    const QStringList parts = QString::fromUtf8(text).split(QLatin1Char('|'));
    // Any other number of fields stops the generation with a DbError quoting the text.
    if (parts.size() != 5)
        throw db::DbError(QStringLiteral("Sample packaging \"%1\" is not Case|Size|Package|Quantity|Unit.")
                              .arg(QString::fromUtf8(text)));
    return { parts[0], parts[2], parts[4], parts[1].toDouble(), parts[3].toDouble() };
}

} // namespace

// An unknown name throws rather than returning an index, so a recipe naming an item the catalogue
// lacks stops the run.
int Generator::itemIndex(const char *name) const
{
    const auto it = m_itemByName.find(QString::fromUtf8(name));
    if (it == m_itemByName.end())
        throw db::DbError(
            QStringLiteral("The sample recipes name an unknown item \"%1\".").arg(QString::fromUtf8(name)));
    return it.value();
}

void Generator::buildItems()
{
    const auto &vendors = sampleVendors();
    for (const SampleItemGroup &group : sampleItemGroups()) {
        // A group whose vendor code matches no vendor, such as the empty code of production items,
        // keeps -1, which marks its items as production. With duplicate vendor codes the last
        // match wins.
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
            // bounded(1000) gives 0 to 999, so the weekly drift lies between −0.001 and just under
            // 0.003; a draw of 500 gives 0.004 × 0.5 − 0.001 = 0.001. One draw per item in
            // catalogue order fixes the sequence every later draw sees.
            item.drift = 0.004 * (double(m_random.bounded(1000)) / 1000.0) - 0.001;
            // The index is taken before the append, so it equals the item's position in m_items; a
            // duplicate name keeps only the later index.
            m_itemByName.insert(item.name, int(m_items.size()));
            m_items.append(item);
        }
    }
}

void Generator::writeCategories()
{
    // All categories share one stamp: 9:00, a week before the history starts.
    const QVariant modified = stamp(m_start.addDays(-7), 9);
    for (const char *name : sampleInventoryCategories())
        m_sql.exec(QStringLiteral(R"(INSERT INTO "InventoryCategory" ("Description", "Date Modified") VALUES (?, ?))"),
            { QString::fromUtf8(name), modified });
    QStringList recipeCategories;
    for (const char *name : sampleRecipeCategories())
        recipeCategories << QString::fromUtf8(name);
    // Categories of built recipes that the catalogue list lacks are appended once each after it,
    // so no category is written twice.
    for (const Recipe &recipe : m_recipes)
        if (!recipe.category.isEmpty() && !recipeCategories.contains(recipe.category))
            recipeCategories << recipe.category;
    for (const QString &name : recipeCategories)
        m_sql.exec(QStringLiteral(R"(INSERT INTO "RecipeCategory" ("Description", "Date Modified") VALUES (?, ?))"),
            { name, modified });
}

void Generator::writeVendors()
{
    // Follow-ups as the vendor entry's memo keeps them: each line stamped by its date and
    // time buttons, the date and time in the display formats.
    static const char *const followUps[] = {
        "Asked for Roma tomatoes by the case from next month on.",
        "Price list for the spring menu promised by Friday.",
        "Two cases of ribeye short on the last delivery; credit memo received.",
    };
    // Each vendor's modification stamp is a minute later than the previous one, starting at 10:00
    // six days before the history.
    int minute = 0;
    int index = 0;
    for (const SampleVendor &v : sampleVendors()) {
        QString note = QStringLiteral("Delivers every %1. Orders close two days before, at noon.")
                           .arg(QLocale::c().dayName(v.deliveryDay));
        // Only the first three vendors get a follow-up; vendor i's is dated 20 + 9i days after the
        // start at 9:(15 + 11i), so the third is 38 days in at 9:37.
        if (index < int(std::size(followUps))) {
            const QDateTime when(m_start.addDays(20 + 9 * index), QTime(9, 15 + 11 * index));
            // The C locale keeps the day name and the "M/d/yyyy h:mm" text the same whatever the
            // machine's locale.
            note += QStringLiteral("\n") + QLocale::c().toString(when, QStringLiteral("M/d/yyyy h:mm"))
                + (when.time().hour() < 12 ? QStringLiteral(" am: ") : QStringLiteral(" pm: "))
                + QString::fromUtf8(followUps[index]);
        }
        ++index;
        m_sql.exec(QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Account Number", "Name", "Street 1", "Street 2", )"
                                  R"("City", "State", "Zip Code", "Phone", "Fax", "Contact", "Note", "Date Modified") )"
                                  R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            { QString::fromLatin1(v.code), QString::fromLatin1(v.account), QString::fromUtf8(v.name),
                QString::fromUtf8(v.street1), QString::fromUtf8(v.street2), QString::fromUtf8(v.city),
                QString::fromUtf8(v.state), QString::fromLatin1(v.zip), QString::fromLatin1(v.phone),
                QString::fromLatin1(v.fax), QString::fromUtf8(v.contact), note,
                stamp(m_start.addDays(-6), 10, minute++) });
    }
}

void Generator::writeItems()
{
    QHash<QString, int> bins;
    int minute = 0;
    for (Item &item : m_items) {
        const QString location = QString::fromUtf8(item.group->location);
        // Bins are numbered 1, 2, 3 and on within each location, in catalogue order.
        const int bin = ++bins[location];
        QString vendorCode, productCode, vendorDescription;
        double minimumOrder = 0;
        if (!item.production) {
            vendorCode = QString::fromLatin1(sampleVendors()[item.vendor].code);
            // Product codes are the vendor code's first two letters and a number from 10000 to
            // 99998, since bounded(89999) gives 0 to 89998.
            productCode = QStringLiteral("%1-%2").arg(vendorCode.left(2)).arg(10000 + int(m_random.bounded(89999)));
            // Vendor descriptions are cut to 25 characters.
            vendorDescription = item.name.toUpper().left(25);
            minimumOrder = 1;
        }
        // Produce carries the price-lookup numbers printed on its stickers.
        const QString luCode = qstrcmp(item.group->category, "Produce") == 0 && m_random.bounded(3) != 0
            ? QString::number(4000 + int(m_random.bounded(999)))
            : QString();
        const QString caseName = item.pack.caseDescription;
        const QString countUnit = item.levelName(item.group->countLevel);
        // The returned key becomes item.number. Reorder point and par are stated in cases, while
        // the alert value is stated in the count unit. The modification stamps run from 8:00 five
        // days before the start, a minute apart per item.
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
                item.pack.packageDescription, item.pack.unitDescription, item.pack.usableQuantity, item.reorderValue,
                caseName, item.parValue, caseName, item.alertValue, countUnit, item.levelName(item.group->receiveLevel),
                countUnit, item.hasConversion() ? item.def->weightConversion : 0.0,
                // No conversion is NULL: the recipe cost tells the two kinds of line apart by it.
                item.hasConversion() ? QVariant(item.conversionUnit()) : QVariant(QMetaType(QMetaType::QString)),
                item.production ? QStringLiteral("Production") : QStringLiteral("Standard"), luCode, item.inactive,
                db::dateTimeValue(QDateTime(m_start.addDays(-5), QTime(8, 0)).addSecs(60 * minute++)) }));
    }
}

void Generator::writeOpeningStock()
{
    // The opening layers and adjustments are stamped 22:00 the evening before the history starts.
    m_now = QDateTime(m_start.addDays(-1), QTime(22, 0));
    for (Item &item : m_items) {
        const double countUnits = item.unitsPer(item.group->countLevel);
        // The quantity is 80% of par, rounded up to whole count units. Example: par 48 units
        // counted by 6 gives 48 × 0.8 = 38.4, then ceil(6.4) = 7, and 7 × 6 = 42.
        const double quantity = std::ceil(item.parUnits() * 0.8 / countUnits) * countUnits;
        const Money price = priceOn(item, m_start.addDays(-1));
        // The cost is the case price times the share of a case held; the layer has no order line
        // and no vendor.
        writeLayer(item, quantity, price.multipliedBy(quantity / item.caseUnits()), 0, QString(), m_start.addDays(-1));
        // Ordering starts from the same quantity that was written as stock.
        item.projected = quantity;
    }
}

void Generator::writeCountDates()
{
    // Only items counted during the simulation get a last count date; the others keep the column
    // as inserted.
    for (const Item &item : m_items)
        if (item.lastCount.isValid())
            m_sql.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Last Count Date" = ? WHERE "Number" = ?)"),
                { db::dateValue(item.lastCount), item.number });
}

} // namespace sample::generation
