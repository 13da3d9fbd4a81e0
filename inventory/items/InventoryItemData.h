#pragma once

#include "inventory/items/InventoryItem.h"
#include "platform/db/Database.h"

#include <QList>
#include <optional>

// The item entry's reads and writes of "Inventory", "Vendor", "Recipe" and "RecipeItems".
// Every write that touches several rows runs in one transaction.
class InventoryItemData
{
public:
    struct Vendor
    {
        QString code;
        QString name;
    };

    explicit InventoryItemData(db::Database database);

    const db::Database &database() const { return m_db; }

    std::optional<InventoryItem> find(qint64 number) const;

    // Stores the item in one transaction and answers its number: a new item is inserted (the
    // number comes from the insert), a stored one updated. With rewriteRecipeUnits the item's
    // recipe lines, except those of recipe exceptRecipe, take its unit name. "Last Price" and
    // "Last Count Date", which the entry never changes, are left as stored on an update.
    qint64 save(const InventoryItem &item, bool rewriteRecipeUnits = false, qint64 exceptRecipe = 0) const;

    // Deletes the item; false when it is not there (any more).
    bool remove(qint64 number) const;

    // The vendors in code order.
    QList<Vendor> vendors() const;

    // A "Standard" recipe named after the item with one line that uses one of its units, in
    // one transaction. Answers the new recipe's number, as the insert gave it.
    qint64 createRecipe(const InventoryItem &item, const QDateTime &now) const;
    // Removes the recipe and every line of it.
    void removeRecipe(qint64 recipe) const;

private:
    db::Database m_db;
};
