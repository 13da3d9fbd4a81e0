/*
 * Builds the database rows, the form and the entry context that the inventory entry tests share.
 * SetUp creates the inventory tables in the test database before any helper runs. context() gives
 * the form that database, the fixed clocks, a permission check that reads allowedOperations live
 * through this, and recipeEntry as it stands at that call. A test must therefore set recipeEntry
 * before calling newForm. The add helpers write rows directly with SQL, and edit and combo find
 * the form's boxes by object name.
 */
#include "tests/inventory/items/InventoryEntryFixture.h"

#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"

#include <QSqlQuery>
#include <QTest>

namespace itemtest {

InventoryItem tomatoes()
{
    // Starts from newItem, so any field not set here keeps a new item's default.
    InventoryItem item = InventoryItem::newItem();
    item.description = QStringLiteral("Crushed Tomatoes");
    item.category = QStringLiteral("Canned Goods");
    item.location = QStringLiteral("Dry Store");
    item.bin = 4;
    item.vendor = QStringLiteral("SYS");
    item.productCode = QStringLiteral("TOM-28");
    item.vendorDescription = QStringLiteral("Tomatoes crushed 28oz");
    item.minimumOrder = 2;
    item.caseCost = Money::fromCents(2400);
    item.caseDescription = QStringLiteral("Case");
    item.packageSize = 6;
    item.packageDescription = QStringLiteral("Can");
    item.unitDescription = QStringLiteral("Oz");
    item.usableQuantity = 28;
    item.receiveUnit = QStringLiteral("Case");
    item.countUnit = QStringLiteral("Can");
    item.parUnit = QStringLiteral("Can");
    item.reorderUnit = QStringLiteral("Can");
    item.alertUnit = QStringLiteral("Oz");
    item.parValue = 12;
    item.reorderPoint = 6;
    item.alertValue = 56;
    item.luCode = QStringLiteral("TOM");
    item.dateModified = QDateTime(QDate(2026, 1, 5), QTime(8, 0));
    return item;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    // Selecting first makes the typed text replace what the box holds. An empty text is typed as
    // Delete, because clicking no keys would leave the old selection in place.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void InventoryEntryTest::SetUp()
{
    EngineTest::SetUp();
    // When the base set-up has stopped, no tables are created.
    if (testsupport::setUpStopped())
        return;
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
}

InventoryItemEntryContext InventoryEntryTest::context()
{
    InventoryItemEntryContext result;
    result.database = db;
    result.now = testsupport::fixedClock();
    result.serverClock = testsupport::fixedClock();
    // Captures this, so changing allowedOperations after the context is built still changes what
    // the form may do.
    result.canUserDoOperation = [this](int operation) { return allowedOperations.contains(operation); };
    // The launcher is taken as it stands now, so a test assigns recipeEntry before it calls
    // newForm.
    result.recipeEntry = recipeEntry;
    return result;
}

std::unique_ptr<TformInventoryEntry> InventoryEntryTest::newForm(const QString &recipeNumber)
{
    return std::make_unique<TformInventoryEntry>(context(), recipeNumber);
}

qint64 InventoryEntryTest::addItem(const InventoryItem &item)
{
    InventoryItem fresh = item;
    // With the number cleared, the save stores a new row and returns that row's number, so the
    // same item value can be added more than once.
    fresh.number = 0;
    return data().save(fresh);
}

void InventoryEntryTest::addVendor(const QString &code, const QString &name)
{
    db.exec(QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Name") VALUES (?, ?))"), { code, name });
}

void InventoryEntryTest::addCategory(const QString &description)
{
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryCategory" ("Description") VALUES (?))"), { description });
}

qint64 InventoryEntryTest::addRecipe(const QString &name)
{
    return db.insert(QStringLiteral(R"(INSERT INTO "Recipe" ("Name", "Recipe Type") VALUES (?, 'Standard'))"), { name },
        QStringLiteral("Number"));
}

void InventoryEntryTest::addRecipeLine(qint64 recipe, qint64 item, const QString &unit)
{
    // Every line added here has portion, extended portion and quantity of 2 and position 1; the
    // tests read only the unit of these lines.
    db.exec(QStringLiteral(
                R"(INSERT INTO "RecipeItems" ("Recipe Number", "Inventory Number", "Portion", )"
                R"("Extended Portion", "Unit of Measure", "Quantity", "Position") VALUES (?, ?, 2, 2, ?, 2, 1))"),
        { recipe, item, unit });
}

QStringList InventoryEntryTest::recipeLineUnits(qint64 item) const
{
    // Ordered by the lines' own numbers, so the units come back in that order.
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "Unit of Measure" FROM "RecipeItems" )"
                                         R"(WHERE "Inventory Number" = ? ORDER BY "Number")"),
        { item });
    QStringList units;
    while (q.next())
        units << q.value(0).toString();
    return units;
}

qint64 InventoryEntryTest::count(const QString &table) const
{
    // The table name is quoted as an identifier, matching the quoted names used in every other
    // statement here.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdent(table))).toLongLong();
}

QLineEdit *InventoryEntryTest::edit(const TformInventoryEntry &form, const char *name)
{
    auto *result = form.findChild<QLineEdit *>(QString::fromUtf8(name));
    // A missing name fails the test with that name in the message, and null is still returned to
    // the caller.
    EXPECT_NE(result, nullptr) << name;
    return result;
}

QComboBox *InventoryEntryTest::combo(const TformInventoryEntry &form, const char *name)
{
    auto *result = form.findChild<QComboBox *>(QString::fromUtf8(name));
    EXPECT_NE(result, nullptr) << name;
    return result;
}

} // namespace itemtest
