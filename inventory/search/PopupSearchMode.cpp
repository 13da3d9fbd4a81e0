/*
 * Maps a looked-up table name and combo field to the pop-up search's mode. It also converts
 * between item numbers and product codes for inventory searches keyed by product code. An unknown
 * table gets a default mode with entry None. Both lookups answer empty text when nothing matches.
 */
#include "inventory/search/PopupSearchMode.h"

#include "platform/db/Database.h"

PopupSearchMode PopupSearchModeFor(const QString &lookupTable, const QString &comboField)
{
    QString table = lookupTable.trimmed().toLower();
    // Only the last extension is dropped, so "Inventory.db" becomes "inventory". A dot at position
    // 0 (dot == 0) leaves the name whole.
    const qsizetype dot = table.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        table = table.left(dot);
    PopupSearchMode mode;
    if (table == QLatin1String("inventory")) {
        // Any combo field other than exactly "Product Code" keys the inventory search by item
        // number.
        const bool byProductCode = comboField == QLatin1String("Product Code");
        mode = { PopupSearchMode::InventoryItems, QStringLiteral("Search Inventory List"), QStringLiteral("Inventory"),
            byProductCode ? QStringLiteral("Product Code") : QStringLiteral("Number"), QStringLiteral("Description") };
    } else if (table == QLatin1String("vendor")) {
        mode = { PopupSearchMode::Vendors, QStringLiteral("Search Vendor List"), QStringLiteral("Vendor"),
            QStringLiteral("Code"), QStringLiteral("Name") };
    } else if (table == QLatin1String("product")) {
        mode = { PopupSearchMode::Products, QStringLiteral("Search Product List"), QStringLiteral("Product"),
            QStringLiteral("Code"), QStringLiteral("Description") };
    }
    return mode;
}

QString ProductCodeOfItem(const db::Database &db, const QString &itemNumber)
{
    bool numeric = false;
    const qint64 number = itemNumber.toLongLong(&numeric);
    // Text that is not a whole number, such as "12a", answers empty without a query.
    if (!numeric)
        return {};
    return db.scalar(QStringLiteral(R"(SELECT "Product Code" FROM "Inventory" WHERE "Number" = ?)"), { number })
        .toString();
}

QString ItemWithProductCode(const db::Database &db, const QString &productCode)
{
    // A code typed with a NUL is nobody's (no stored text holds one), and PostgreSQL would
    // refuse it as a value.
    if (productCode.isEmpty() || productCode.contains(QChar(0)))
        return {};
    const QVariant number = db.scalar(
        QStringLiteral(R"(SELECT "Number" FROM "Inventory" WHERE "Product Code" = ? ORDER BY "Number" LIMIT 1)"),
        { productCode });
    // With no matching row the scalar is invalid, and the answer is empty text.
    return number.isValid() ? number.toString() : QString();
}
