/*
 * Turns text typed into a batch entry cell into a quantity in the item's units. readNumber reads
 * the user's locale first and falls back to a point decimal, and it refuses empty text and
 * non-finite results. A "+" entry is split into case, package and unit parts.
 * ParseMultiUnitQuantity sums those parts, and each part is checked for the status. Any other
 * entry is one number converted from the entry unit by toUnits.
 */
#include "inventory/batches/BatchEntry.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <iterator>

namespace batches {

namespace {

// The measures of the parts of a "+" entry, in the order they are typed.
constexpr items::UnitLevel MultiUnitParts[]
    = { items::UnitLevel::Case, items::UnitLevel::Package, items::UnitLevel::Unit };
constexpr int MultiUnitPartCount = int(std::size(MultiUnitParts));

} // namespace

bool readNumber(const QString &text, double *value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    // A text the user's locale refuses is tried again with the C locale, so a point decimal is
    // still accepted.
    double number = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        number = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

double ParseMultiUnitQuantity(const QString &text, const items::ItemUnits &item)
{
    // The appended "+" makes every text split into several parts. "2+3+4" gives "2","3","4","" and
    // adds 2 cases, 3 packages and 4 units. "2+" gives "2","","" and only the case part counts,
    // since empty parts fail readNumber and add 0.
    const QStringList parts = (text + QLatin1Char('+')).split(QLatin1Char('+'));
    double units = 0;
    for (int part = 0; part < MultiUnitPartCount && part < parts.size(); ++part) {
        double value = 0;
        if (readNumber(parts[part], &value))
            units += value * item.unitsPer(MultiUnitParts[part]);
    }
    return units;
}

BatchEntry ReadBatchEntry(const QString &text, const QString &entryUnit, const items::ItemUnits &item)
{
    BatchEntry entry;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return entry;
    if (trimmed.contains(QLatin1Char('+'))) {
        entry.units = ParseMultiUnitQuantity(trimmed, item);
        entry.status = BatchEntry::Status::Quantity;
        const QStringList parts = trimmed.split(QLatin1Char('+'));
        // Only the three summed parts are checked, and empty parts are allowed. NotANumber
        // overrides Negative, and Negative is set only while the status is still Quantity. So
        // "-1+x" and "x+-1" both end as NotANumber.
        for (int part = 0; part < MultiUnitPartCount && part < parts.size(); ++part) {
            if (parts[part].trimmed().isEmpty())
                continue;
            double value = 0;
            if (!readNumber(parts[part], &value))
                entry.status = BatchEntry::Status::NotANumber;
            else if (value < 0 && entry.status == BatchEntry::Status::Quantity)
                entry.status = BatchEntry::Status::Negative;
        }
        // The summed units are checked as well, so a negative total is Negative even when no
        // single part was.
        if (entry.status == BatchEntry::Status::Quantity && entry.units < 0)
            entry.status = BatchEntry::Status::Negative;
        return entry;
    }
    double value = 0;
    if (!readNumber(trimmed, &value)) {
        entry.status = BatchEntry::Status::NotANumber;
        return entry;
    }
    // The package name is matched before the case name (PackageCaseUnit). The status follows the
    // sign of the typed value, not of the converted units.
    entry.units = item.toUnits(value, entryUnit, items::UnitOrder::PackageCaseUnit);
    entry.status = value < 0 ? BatchEntry::Status::Negative : BatchEntry::Status::Quantity;
    return entry;
}

} // namespace batches
