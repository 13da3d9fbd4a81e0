/*
 * Moves the program-defaults values between a ProgramDefaults struct and the ProgramOptions store.
 * load reads five flags and the "Default FCP" text. save writes all six values back inside one
 * transaction.
 */
#include "app/tools/ProgramDefaults.h"

#include "app/common/TypedValues.h"
#include "app/data/ProgramOptions.h"

ProgramDefaults ProgramDefaultsData::load() const
{
    const ProgramOptions options(m_db);
    ProgramDefaults defaults;
    defaults.changeInventoryPrice = options.GetAppOptionBoolean(QStringLiteral("Change Inventory Price"), false);
    defaults.saveAndIssue = options.GetAppOptionBoolean(QStringLiteral("Save and Issue"), false);
    defaults.salesAutoImport = options.GetAppOptionBoolean(QStringLiteral("Inventory Sales Auto-Import"), false);
    defaults.updateProductCosts = options.GetAppOptionBoolean(QStringLiteral("Update Product Costs"), false);
    defaults.receivedDefault = options.GetAppOptionBoolean(QStringLiteral("Received Default"), false);
    // The option is stored as text, so parsing can fail; any text that is not a number, including
    // an empty one, reads as 0.
    defaults.defaultFoodCostPercent
        = typed::parseNumber(options.GetAppOptionString(QStringLiteral("Default FCP"))).value_or(0.0);
    return defaults;
}

void ProgramDefaultsData::save(const ProgramDefaults &defaults) const
{
    // commit() is reached only when all six writes have succeeded; a DbError from any setter
    // leaves before it.
    db::Transaction transaction(m_db);
    ProgramOptions options(m_db);
    options.SetAppOptionBoolean(QStringLiteral("Change Inventory Price"), defaults.changeInventoryPrice);
    options.SetAppOptionBoolean(QStringLiteral("Save and Issue"), defaults.saveAndIssue);
    options.SetAppOptionBoolean(QStringLiteral("Inventory Sales Auto-Import"), defaults.salesAutoImport);
    options.SetAppOptionBoolean(QStringLiteral("Update Product Costs"), defaults.updateProductCosts);
    options.SetAppOptionBoolean(QStringLiteral("Received Default"), defaults.receivedDefault);
    // The percent is converted to Money and written as currency text, the same text form that load
    // parses back.
    options.SetAppOptionString(QStringLiteral("Default FCP"),
        ProgramOptions::currencyText(Money::fromDouble(defaults.defaultFoodCostPercent)));
    transaction.commit();
}
