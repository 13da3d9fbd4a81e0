/*
 * Lookups and checks behind the adjustment window for one item or recipe. FindAdjustTarget reads
 * the name by number, and for items also the three units. AdjustmentValidationError checks the
 * typed fields. AdjustmentUnits and PresetMeasurement map between the measurement list and the
 * item's units. None of them writes.
 */
#include "inventory/adjust/ManualAdjustment.h"

#include "inventory/batches/BatchEntry.h"
#include "inventory/items/ItemUnits.h"

#include <QSqlQuery>

namespace adjust {

std::optional<AdjustTarget> FindAdjustTarget(const db::Database &db, int number, bool recipe)
{
    AdjustTarget target;
    target.recipe = recipe;
    target.number = number;
    // A recipe needs only its name; its units stay default.
    if (recipe) {
        QSqlQuery query = db.exec(QStringLiteral(R"(SELECT "Name" FROM "Recipe" WHERE "Number" = ?)"), { number });
        if (!query.next())
            return std::nullopt;
        target.name = query.value(0).toString();
        return target;
    }
    QSqlQuery query
        = db.exec(QStringLiteral(R"(SELECT "Description", "Case Description", "Package Description", )"
                                 R"("Unit Description", "Package Size", "Usable Quantity" FROM "Inventory" )"
                                 R"(WHERE "Number" = ?)"),
            { number });
    if (!query.next())
        return std::nullopt;
    target.name = query.value(0).toString();
    // The unit fields are read from column 1 on, after the description.
    target.units = items::readItemUnits(query, 1);
    return target;
}

QString AdjustmentValidationError(const AdjustmentInput &input)
{
    // Every check runs and each failure overwrites the message, so the last failing check wins: a
    // blank quantity with no type gives "Please choose a type."
    QString message;
    // Scratch value; only whether the text parses matters here.
    double number = 0;
    if (input.quantity.trimmed().isEmpty())
        message = QStringLiteral("Quantity can not be blank.");
    else if (!batches::readNumber(input.quantity, &number))
        message = QStringLiteral("Quantity must be a number.");
    // The price is checked only in recipe mode.
    if (input.recipe && !batches::readNumber(input.price, &number))
        message = QStringLiteral("Price must be a number.");
    if (!input.recipe && !input.measurementChosen)
        message = QStringLiteral("Please choose a measurement.");
    if (input.type.isEmpty())
        message = QStringLiteral("Please choose a type.");
    return message;
}

double AdjustmentUnits(const items::ItemUnits &item, const QString &measurement, double quantity)
{
    return item.toUnits(quantity, measurement, items::UnitOrder::UnitPackageCase);
}

int PresetMeasurement(const items::ItemUnits &item, const QString &unitDescription)
{
    // -1 leaves the measurement list without a selection, so validation later asks for one.
    if (unitDescription.isEmpty())
        return -1;
    // The list holds the case, the package and the unit in that order.
    return int(item.levelOf(unitDescription, items::UnitOrder::PackageUnitCase).value_or(items::UnitLevel::Case));
}

} // namespace adjust
