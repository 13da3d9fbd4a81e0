#pragma once

#include "inventory/items/InventoryItemData.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <memory>

namespace itemtest {

// What the entry's clocks answer in these tests.
using testsupport::fixedNow;

// A complete, valid item: a case of 6 cans of 28 oz, counted and held in ounces.
InventoryItem tomatoes();

// Types into an edit box as a user would, replacing what it holds.
void typeInto(QLineEdit *edit, const QString &text);

// Inventory tables in a fresh database, the context of the entry and the stock windows pointing
// at it, and helpers to build the rows a test needs.
class InventoryEntryTest : public testsupport::EngineTest
{
protected:
    void SetUp() override;

    // The database, the fixed clocks, the allowed operations and the recipe entry below.
    InventoryItemEntryContext context();
    std::unique_ptr<TformInventoryEntry> newForm(const QString &recipeNumber = QStringLiteral("0"));
    InventoryItemData data() const { return InventoryItemData(db); }

    qint64 addItem(const InventoryItem &item);
    void addVendor(const QString &code, const QString &name);
    void addCategory(const QString &description);
    qint64 addRecipe(const QString &name);
    void addRecipeLine(qint64 recipe, qint64 item, const QString &unit);
    QStringList recipeLineUnits(qint64 item) const; // in line order
    qint64 count(const QString &table) const;

    static QLineEdit *edit(const TformInventoryEntry &form, const char *name);
    static QComboBox *combo(const TformInventoryEntry &form, const char *name);

    QSet<int> allowedOperations { 1002 };
    RecipeEntryLauncher recipeEntry;
};

} // namespace itemtest
