#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What a lookup combo hands to the searchable list it opens instead of its drop-down: the
// looked-up table ("Inventory", "Vendor", "Product"), the field the combo is bound to (an
// inventory combo bound to "Product Code" is keyed by product code) and the combo's value.
struct PopupSearchRequest
{
    QString lookupTable;
    QString comboField;
    QString startValue;
};

// Opens the search; answers the chosen key, or nothing when the user cancelled or the table
// has no search. The program's context carries it; windows that offer a search button enable
// it only while their context has one.
using PopupSearchLauncher = std::function<std::optional<QString>(QWidget *owner, const PopupSearchRequest &request)>;
