#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Opens the recipe entry on an existing recipe; true when the recipe was saved and is to be
// kept. The item entry's "Create Recipe" and the item details call it; without one no recipe
// is kept.
using RecipeEntryLauncher = std::function<bool(QWidget *owner, qint64 recipeNumber)>;

// Searches the vendors for the vendor combo, starting on the combo's code; answers the chosen
// vendor's code, or nothing when none was chosen. The button beside the combo is enabled only
// while there is one.
using VendorSearchLauncher = std::function<std::optional<QString>(QWidget *owner, const QString &currentCode)>;
