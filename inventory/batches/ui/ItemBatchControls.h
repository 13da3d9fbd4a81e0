#pragma once

#include "inventory/batches/ui/BatchWindowSetup.h"
#include "platform/db/Database.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The filter rows above the item list of a batch window (and of the count): the category and
// the find box; below them the sort list, the date and "Show Inactive" where the setup asks
// for them. The window connects them.
struct ItemBatchFilters
{
    QGridLayout *layout = nullptr;
    QComboBox *category = nullptr;
    QLineEdit *find = nullptr;
    QComboBox *sort = nullptr; // null without sort names
    QDateEdit *date = nullptr; // null without the date picker
    QCheckBox *inactive = nullptr; // null without the inactive box
};
ItemBatchFilters buildItemBatchFilters(QWidget *parent, const BatchWindowSetup &setup);

// Lists "All" and then the item categories in the order they were created, "All" chosen.
void loadItemCategories(QComboBox *category, const db::Database &db);

// The button row below the list: the new and edit buttons at the left, the save button and
// "&Close" at the right; none of them takes Enter from the grid. The window connects them.
struct ItemBatchButtons
{
    QHBoxLayout *layout = nullptr;
    QPushButton *save = nullptr;
    QPushButton *close = nullptr;
    QPushButton *newItem = nullptr;
    QPushButton *editItem = nullptr;
};
ItemBatchButtons buildItemBatchButtons(QWidget *parent, const BatchWindowSetup &setup);
