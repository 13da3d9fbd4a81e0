#pragma once

#include "platform/db/Database.h"

#include <QString>

// The program options the program-defaults dialog edits.
struct ProgramDefaults
{
    bool changeInventoryPrice = false; // "Change Inventory Price"
    bool saveAndIssue = false; // "Save and Issue"
    bool salesAutoImport = false; // "Inventory Sales Auto-Import"
    bool updateProductCosts = false; // "Update Product Costs"
    bool receivedDefault = false; // "Received Default"
    // "Default FCP", kept as text; the recipes read it as an amount.
    double defaultFoodCostPercent = 0;

    bool operator==(const ProgramDefaults &) const = default;
};

// Reads and writes the program defaults in "ProgramOptions". Throws db::DbError.
class ProgramDefaultsData
{
public:
    explicit ProgramDefaultsData(db::Database database)
        : m_db(std::move(database))
    {
    }

    // A "Default FCP" that is no number reads as 0.
    ProgramDefaults load() const;
    // Writes all six options in one transaction, in the order "Change Inventory Price", "Save
    // and Issue", "Inventory Sales Auto-Import", "Update Product Costs", "Received Default",
    // "Default FCP" (a number with a point, whatever the locale).
    void save(const ProgramDefaults &defaults) const;

private:
    db::Database m_db;
};
