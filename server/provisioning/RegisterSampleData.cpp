/*
 * Fills the register tables with fixed sample data. Static tables of product types and products
 * become rows first. A random generator with a constant seed then drives buildOrder, which
 * assembles each order's lines from the product table, pizza portions and modifiers. Because the
 * seed is constant and every date counts back from the given last day, each run with the same day
 * writes the same rows. Amounts stay in whole cents until money() turns them into text at insert
 * time, and the code only inserts, so the ProductType, Product, Order and OrderItems tables must
 * already exist.
 */
#include "server/provisioning/RegisterSampleData.h"

#include "platform/db/SqlValues.h"
#include "server/provisioning/TableSeeding.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace server {

namespace {

// Amounts are whole cents here; the database gets exact four-decimal text.
QString money(qint64 cents)
{
    // Sign and magnitude are split so the division and remainder below never see a negative
    // number; for -1295 the magnitude is 1295.
    const qint64 magnitude = cents < 0 ? -cents : cents;
    // Whole units, then two zero-padded cent digits, then two zeros: -1295 gives "-12.9500" and 5
    // gives "0.0500".
    return QStringLiteral("%1%2.%3")
               .arg(cents < 0 ? QStringLiteral("-") : QString())
               .arg(magnitude / 100)
               .arg(magnitude % 100, 2, 10, QLatin1Char('0'))
        + QStringLiteral("00");
}

// One ProductType row; inventory goes to its Inventory column and is false only for gift cards and
// retail merchandise.
struct ProductType
{
    const char *code, *description;
    bool inventory;
};

// Written in this order by seedRegisterSampleData; the Type column of every product row refers to
// one of these codes.
const ProductType productTypes[] = {
    { "F", "Food", true },
    { "B", "Beverage", true },
    { "L", "Beer and Wine", true },
    { "M", "Modifier", true },
    { "G", "Gift Card", false },
    { "R", "Retail Merchandise", false },
};

// Price and cost are in cents; inactive defaults to false and only the milkshake sets it.
struct Product
{
    const char *code, *description, *receipt, *type, *category;
    int priceCents, costCents;
    bool inactive = false;
};

// buildOrder picks by position, so the order matters: indexes 0 to 19 are the food menu, 13 to 16
// the sides, 20 to 28 the beverages and beer and wine. Moving an entry changes which products
// those ranges reach.
const Product products[] = {
    { "BRG01", "Classic Burger", "Classic Burger", "F", "Burgers", 1095, 342 },
    { "BRG02", "Bacon Cheddar Burger", "Bacon Cheddar Brg", "F", "Burgers", 1295, 418 },
    { "BRG03", "Mushroom Swiss Burger", "Mushroom Swiss Brg", "F", "Burgers", 1250, 401 },
    { "BRG04", "Black Bean Burger", "Black Bean Burger", "F", "Burgers", 1150, 287 },
    { "SND01", "Grilled Chicken Sandwich", "Grilled Chicken Snd", "F", "Sandwiches", 1125, 335 },
    { "SND02", "Club Sandwich", "Club Sandwich", "F", "Sandwiches", 1195, 366 },
    { "SND03", "Reuben", "Reuben", "F", "Sandwiches", 1250, 412 },
    { "SLD01", "Caesar Salad", "Caesar Salad", "F", "Salads", 925, 214 },
    { "SLD02", "Cobb Salad", "Cobb Salad", "F", "Salads", 1195, 388 },
    { "SLD03", "House Salad", "House Salad", "F", "Salads", 695, 152 },
    { "PZA01", "Margherita Pizza", "Margherita Pizza", "F", "Pizza", 1495, 389 },
    { "PZA02", "Pepperoni Pizza", "Pepperoni Pizza", "F", "Pizza", 1595, 431 },
    { "PZA03", "Garden Pizza", "Garden Pizza", "F", "Pizza", 1550, 402 },
    { "SDE01", "French Fries", "Fries", "F", "Sides", 395, 61 },
    { "SDE02", "Onion Rings", "Onion Rings", "F", "Sides", 495, 88 },
    { "SDE03", "Sweet Potato Fries", "Sweet Potato Fries", "F", "Sides", 495, 97 },
    { "SDE04", "Coleslaw", "Coleslaw", "F", "Sides", 295, 42 },
    { "DST01", "Chocolate Cake", "Chocolate Cake", "F", "Desserts", 695, 168 },
    { "DST02", "New York Cheesecake", "NY Cheesecake", "F", "Desserts", 750, 181 },
    { "DST03", "Apple Pie", "Apple Pie", "F", "Desserts", 625, 139 },
    { "BEV01", "Fountain Soda", "Soda", "B", "Beverages", 275, 31 },
    { "BEV02", "Iced Tea", "Iced Tea", "B", "Beverages", 275, 18 },
    { "BEV03", "Lemonade", "Lemonade", "B", "Beverages", 325, 44 },
    { "BEV04", "Coffee", "Coffee", "B", "Beverages", 250, 22 },
    { "BEV05", "Milkshake", "Milkshake", "B", "Beverages", 595, 132, true },
    { "ALC01", "Draft Lager", "Draft Lager", "L", "Beer and Wine", 550, 128 },
    { "ALC02", "IPA Pint", "IPA Pint", "L", "Beer and Wine", 650, 151 },
    { "ALC03", "House Red Wine", "House Red", "L", "Beer and Wine", 800, 205 },
    { "ALC04", "House White Wine", "House White", "L", "Beer and Wine", 800, 198 },
    { "MOD01", "Add Bacon", "Bacon", "M", "Modifiers", 150, 48 },
    { "MOD02", "Add Cheese", "Cheese", "M", "Modifiers", 100, 26 },
    { "MOD03", "Onions", "Onions", "M", "Modifiers", 0, 6 },
    { "MOD04", "Avocado", "Avocado", "M", "Modifiers", 200, 71 },
    { "GFT01", "Gift Card", "Gift Card", "G", "Gift Cards", 2500, 0 },
    { "MER01", "Logo T-Shirt", "Logo T-Shirt", "R", "Merchandise", 1800, 640 },
    { "MER02", "Travel Mug", "Travel Mug", "R", "Merchandise", 1200, 410 },
};

// Linear search by code; every code this file passes is present in the table.
const Product &productByCode(const char *code)
{
    for (const Product &product : products)
        if (qstrcmp(product.code, code) == 0)
            return product;
    return products[0];
}

// One order line before it is written; quantity and amount are both negated for refunds, and
// multiplePortion 1 with portionSize 0 is what a plain product line keeps.
struct Line
{
    QString product, type, receipt;
    double quantity = 1;
    qint64 amountCents = 0;
    int multiplePortion = 1;
    int portionSize = 0;
    bool normallyIncluded = false;
};

// Amount is price times quantity, e.g. Classic Burger 1095 × 2 = 2190 cents; the portion fields
// keep their defaults.
Line productLine(const Product &product, int quantity)
{
    Line line;
    line.product = QString::fromLatin1(product.code);
    line.type = QString::fromLatin1(product.type);
    line.receipt = QString::fromLatin1(product.receipt);
    line.quantity = quantity;
    line.amountCents = qint64(product.priceCents) * quantity;
    return line;
}

// Modifier lines follow their main line, indented on the receipt; a "-" in the third place
// marks a removed ingredient.
Line modifierLine(const char *code, const QString &receipt, int multiplePortion, bool normallyIncluded, int quantity)
{
    const Product &product = productByCode(code);
    Line line = productLine(product, quantity);
    // The given receipt text replaces the product's own, carrying the indent and the + or - mark.
    line.receipt = receipt;
    line.multiplePortion = multiplePortion;
    line.normallyIncluded = normallyIncluded;
    // Only added modifiers charge. Avocado on two burgers with multiplePortion 2 costs 200 × 2 × 2
    // = 800 cents, while removed onions (-1) and normally included cheese cost 0.
    line.amountCents
        = multiplePortion > 0 && !normallyIncluded ? qint64(product.priceCents) * quantity * multiplePortion : 0;
    return line;
}

// Draws one to three main dishes, each possibly portioned or modified, then zero to two drinks and
// rare extras. Every draw advances the shared generator, so changing any bounded() call changes
// all later orders.
QList<Line> buildOrder(QRandomGenerator &random)
{
    QList<Line> lines;
    const int mains = 1 + int(random.bounded(3));
    for (int i = 0; i < mains; ++i) {
        const int pick = int(random.bounded(20)); // burgers .. desserts, the food menu
        const Product &product = products[pick];
        // Eight chances in ten for one, otherwise two; a modifier line for this dish reuses the
        // same quantity.
        const int quantity = random.bounded(10) < 8 ? 1 : 2;
        Line main = productLine(product, quantity);
        if (qstrcmp(product.category, "Pizza") == 0) {
            // Pizzas sell whole, by the half, the third or the quarter.
            const int kind = int(random.bounded(4));
            // Kind 0 leaves the pizza whole at full price.
            if (kind == 1) {
                main.portionSize = 1;
                main.multiplePortion = 2;
                main.receipt = QStringLiteral("1/2 ") + main.receipt;
            } else if (kind == 2) {
                main.portionSize = 3;
                main.multiplePortion = 2;
                main.receipt = QStringLiteral("2/3 ") + main.receipt;
            } else if (kind == 3) {
                main.portionSize = 2;
                main.multiplePortion = 1;
                main.receipt = QStringLiteral("1/4 ") + main.receipt;
                // Only the quarter divides the amount, truncating: a Pepperoni Pizza at 1595
                // becomes 398 cents.
                main.amountCents = main.amountCents / 4;
            }
        }
        lines << main;
        if (qstrcmp(product.category, "Burgers") == 0 || qstrcmp(product.category, "Sandwiches") == 0) {
            // Six outcomes, five of which add one modifier line right after the main line; outcome
            // 5 adds none.
            switch (random.bounded(6)) {
            case 0:
                lines << modifierLine("MOD01", QStringLiteral("  +Bacon"), 1, false, quantity);
                break;
            case 1:
                lines << modifierLine("MOD03", QStringLiteral("  -Onions"), -1, false, quantity);
                break;
            case 2:
                lines << modifierLine("MOD02", QStringLiteral("  Cheese"), 1, true, quantity);
                break;
            case 3:
                // Normally included, so it is written at 0 cents despite multiplePortion 3.
                lines << modifierLine("MOD02", QStringLiteral("  Extra Cheese"), 3, true, quantity);
                break;
            case 4:
                lines << modifierLine("MOD04", QStringLiteral("  +Avocado"), 2, false, quantity);
                break;
            default:
                break;
            }
        }
    }
    // Zero to two drinks from indexes 20 to 28, a range that includes the inactive milkshake and
    // the beer and wine.
    const int drinks = int(random.bounded(3));
    for (int i = 0; i < drinks; ++i)
        lines << productLine(products[20 + int(random.bounded(9))], 1);
    // About one order in twelve gets an extra side at full price.
    if (random.bounded(12) == 0)
        lines << productLine(products[13 + int(random.bounded(4))], 1);
    // Gift cards (one in 40) and merchandise (one in 60) are the products whose types keep no
    // stock.
    if (random.bounded(40) == 0)
        lines << productLine(productByCode("GFT01"), 1);
    if (random.bounded(60) == 0)
        lines << productLine(productByCode(random.bounded(2) ? "MER01" : "MER02"), 1);
    if (random.bounded(15) == 0) {
        // A discount is a line without a product.
        qint64 total = 0;
        // The total covers every line drawn so far, modifiers included; for 2345 cents the
        // discount is -234, the division truncating.
        for (const Line &line : lines)
            total += line.amountCents;
        Line discount;
        discount.product = QStringLiteral(""); // empty, not NULL: the register writes no product
        discount.type = QStringLiteral("");
        discount.receipt = QStringLiteral("Discount 10%");
        discount.quantity = 1;
        discount.amountCents = -(total / 10);
        discount.multiplePortion = 0;
        lines << discount;
    }
    return lines;
}

} // namespace

// A fixed calendar day, so no sample date depends on the clock.
QDate sampleBaseDate()
{
    return QDate(2025, 3, 2);
}

void seedRegisterSampleData(const db::Database &db, const QDate &lastBusinessDay)
{
    // Products are stamped at 9:30 one day before the first sales day: with 42 days the first day
    // is last - 41 and this stamp falls on last - 42.
    const QVariant modified = db::dateTimeValue(QDateTime(lastBusinessDay.addDays(-SampleSalesDays), QTime(9, 30)));
    for (const ProductType &type : productTypes)
        insertRow(db, QStringLiteral("ProductType"),
            { QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Inventory") },
            { QString::fromLatin1(type.code), QString::fromLatin1(type.description), type.inventory });

    const QStringList productColumns { QStringLiteral("Code"), QStringLiteral("Description"),
        QStringLiteral("Receipt Description"), QStringLiteral("Type"), QStringLiteral("Category"),
        QStringLiteral("Shipping Weight"), QStringLiteral("Standard Cost"), QStringLiteral("Retail Price"),
        QStringLiteral("Price Level 1"), QStringLiteral("Half Price"), QStringLiteral("Prep Location"),
        QStringLiteral("Inactive"), QStringLiteral("Return Allowed"), QStringLiteral("Refund Allowed"),
        QStringLiteral("Ask for Price"), QStringLiteral("Calculate Portion Prices"), QStringLiteral("Date Modified"),
        QStringLiteral("User Code"), QStringLiteral("Gift Card Indicator") };
    for (const Product &p : products) {
        const bool pizza = qstrcmp(p.category, "Pizza") == 0;
        const bool gift = qstrcmp(p.type, "G") == 0;
        const bool retail = qstrcmp(p.type, "R") == 0;
        // Retail items get shipping weight 0.5 and are the only returnable ones. Gift cards are
        // the only non-refundable ones, the only ones that ask for price, and the only ones with
        // "Y" as gift card indicator (others get a null QString). Pizza gets half price as price /
        // 2 truncated (1595 gives "7.9700") and portion price calculation. Food prepares at
        // location 1, the rest at 2.
        insertRow(db, QStringLiteral("Product"), productColumns,
            { QString::fromLatin1(p.code), QString::fromLatin1(p.description), QString::fromLatin1(p.receipt),
                QString::fromLatin1(p.type), QString::fromLatin1(p.category), retail ? 0.5 : 0.0, money(p.costCents),
                money(p.priceCents), money(p.priceCents), pizza ? money(p.priceCents / 2) : money(0),
                qstrcmp(p.type, "F") == 0 ? 1 : 2, p.inactive, retail, !gift, gift, pizza, modified,
                QStringLiteral("JM"), gift ? QStringLiteral("Y") : QString() });
    }

    const QStringList lineColumns { QStringLiteral("Order Number"), QStringLiteral("Product"), QStringLiteral("Type"),
        QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("Receipt Description"),
        QStringLiteral("Multiple Portion"), QStringLiteral("Portion Size"), QStringLiteral("Normally Included"),
        QStringLiteral("Business Day"), QStringLiteral("Posted To Inventory") };
    // Constant seed, so the same last business day yields the same orders on every run.
    QRandomGenerator random(20250302u);
    const QDate first = lastBusinessDay.addDays(1 - SampleSalesDays);
    for (QDate day = first; day <= lastBusinessDay; day = day.addDays(1)) {
        // Qt numbers Monday 1 to Sunday 7, so Friday to Sunday count as weekend: 14 to 19 orders
        // there against 8 to 13 on other days.
        const bool weekend = day.dayOfWeek() >= 5;
        const int orders = (weekend ? 14 : 8) + int(random.bounded(6));
        // The first week was taken over into inventory already; the last day is still open.
        const bool postedWeek = day < first.addDays(7);
        const bool lastDay = day == lastBusinessDay;
        for (int n = 0; n < orders; ++n) {
            QString status = QStringLiteral("Paid");
            // Drawn for every order, pending ones too, so the generator advances the same way
            // whatever the status; 0 to 3 means refund, 4 to 6 voided, the rest paid.
            const int roll = int(random.bounded(100));
            // The last three orders of the last day stay pending whatever the roll.
            if (lastDay && n >= orders - 3)
                status = QStringLiteral("Pending");
            else if (roll < 4)
                status = QStringLiteral("Refund");
            else if (roll < 7)
                status = QStringLiteral("Voided");
            // Order is quoted because it is an SQL keyword; the answered Number is the value every
            // line of this order carries as its Order Number.
            const qint64 order
                = db.insert(QStringLiteral(R"(INSERT INTO "Order" ("Business Day", "Payment Status") VALUES (?, ?))"),
                    { db::dateValue(day), status }, QStringLiteral("Number"));
            const bool refund = status == QLatin1String("Refund");
            // Only first-week orders that were paid or refunded count as posted; voided and
            // pending orders never do.
            const bool posted = postedWeek && (status == QLatin1String("Paid") || refund);
            // Each line is a copy, so negating it for a refund affects only what is written.
            for (Line line : buildOrder(random)) {
                if (refund) {
                    // The register books a refund with negative quantities and amounts.
                    line.quantity = -line.quantity;
                    line.amountCents = -line.amountCents;
                }
                // Lines without a product, the discounts, are never marked posted, even in a
                // posted order.
                insertRow(db, QStringLiteral("OrderItems"), lineColumns,
                    { order, line.product, line.type, line.quantity, money(line.amountCents), line.receipt,
                        line.multiplePortion, line.portionSize, line.normallyIncluded, db::dateValue(day),
                        posted && !line.product.isEmpty() });
            }
        }
    }
}

} // namespace server
