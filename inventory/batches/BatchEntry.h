#pragma once

#include "inventory/items/ItemUnits.h"

#include <QString>

namespace batches {

// A number as the program reads typed text: in the user's locale, else with a point.
bool readNumber(const QString &text, double *value);

// What a typed batch entry amounts to, in the item's units.
struct BatchEntry
{
    enum class Status {
        Empty, // nothing typed
        Quantity, // a quantity in units
        NotANumber, // the text, or one of its "+" parts, is not a number
        Negative, // the quantity, or one of its "+" parts, is below 0
    };
    Status status = Status::Empty;
    double units = 0; // the quantity in units (also for NotANumber: the parts that were numbers)
};

// The entry syntax of the batch windows. Text with a "+" counts cases, packages and units in
// that order ("2+3+4": 2 cases, 3 packages and 4 units; "2+": 2 cases; an empty part adds
// nothing; parts after the third are ignored). Other text is a number in the entry unit (the
// item's count unit in a count): the package name gives packages, else the case name gives
// cases, else units. Every quantity is unrounded; the caller rounds what it stores.
BatchEntry ReadBatchEntry(const QString &text, const QString &entryUnit, const items::ItemUnits &item);

// The parts of a "+" entry added up: cases x "Package Size" x "Usable Quantity", packages x
// "Usable Quantity", units. A part that is not a number adds nothing.
double ParseMultiUnitQuantity(const QString &text, const items::ItemUnits &item);

} // namespace batches
