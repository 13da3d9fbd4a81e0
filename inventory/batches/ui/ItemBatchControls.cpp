/*
 * Builds the filter rows and the button row of an item batch window as widgets and layouts
 * returned in plain structs, leaving every connection to the caller; it also fills a category
 * list. The sort list, the date picker and the inactive box are created only when the setup asks
 * for them, so their pointers stay null otherwise. Widgets get `parent` as their parent. The
 * top-level layouts have none and must be added to a widget or a layout by the caller.
 */
#include "inventory/batches/ui/ItemBatchControls.h"

#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/ShortDateEdit.h"
#include "inventory/batches/BatchItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

ItemBatchFilters buildItemBatchFilters(QWidget *parent, const BatchWindowSetup &setup)
{
    ItemBatchFilters filters;
    filters.layout = new QGridLayout;
    filters.category = new QComboBox(parent);
    filters.category->setObjectName(QStringLiteral("cbInventoryCategory"));
    // Keeps room for at least 20 characters of category name.
    filters.category->setMinimumContentsLength(20);
    filters.find = new QLineEdit(parent);
    filters.find->setObjectName(setup.findName);
    filters.layout->addWidget(buddyLabel(setup.categoryCaption, filters.category, parent), 0, 0);
    filters.layout->addWidget(filters.category, 0, 1);
    filters.layout->addWidget(buddyLabel(setup.findCaption, filters.find, parent), 0, 2);
    filters.layout->addWidget(filters.find, 0, 3);

    // Holds the date and the inactive box in row 1, column 3, with a stretch between them so the
    // box sits at the right.
    auto *second = new QHBoxLayout;
    if (!setup.sortNames.isEmpty()) {
        filters.sort = new QComboBox(parent);
        filters.sort->setObjectName(QStringLiteral("cbSort"));
        filters.sort->addItems(setup.sortNames);
        // No sort is chosen at first; the list shows empty until the user picks one.
        filters.sort->setCurrentIndex(-1);
        filters.layout->addWidget(buddyLabel(QStringLiteral("Sort:"), filters.sort, parent), 1, 0);
        filters.layout->addWidget(filters.sort, 1, 1);
    }
    if (setup.datePicker) {
        filters.date = new ShortDateEdit(parent);
        filters.date->setObjectName(QStringLiteral("dtcReceived"));
        filters.date->setCalendarPopup(true);
        // The date's label goes in column 2, while the date itself goes into the row-1 layout of
        // column 3.
        filters.layout->addWidget(buddyLabel(QStringLiteral("Date:"), filters.date, parent), 1, 2);
        second->addWidget(filters.date);
    }
    second->addStretch(1);
    if (setup.inactiveBox) {
        filters.inactive = new QCheckBox(QStringLiteral("Show Inactive"), parent);
        filters.inactive->setObjectName(QStringLiteral("ckbInactive"));
        second->addWidget(filters.inactive);
    }
    filters.layout->addLayout(second, 1, 3);
    // Column 3 takes the spare width, so the find box and the row-1 layout widen with the window.
    filters.layout->setColumnStretch(3, 1);
    return filters;
}

void loadItemCategories(QComboBox *category, const db::Database &db)
{
    // Clearing first lets a second call refill the list without duplicates.
    category->clear();
    category->addItem(QStringLiteral("All"));
    category->addItems(batches::itemCategories(db));
    category->setCurrentIndex(0);
}

ItemBatchButtons buildItemBatchButtons(QWidget *parent, const BatchWindowSetup &setup)
{
    ItemBatchButtons buttons;
    buttons.save = new QPushButton(setup.saveCaption, parent);
    buttons.save->setObjectName(setup.saveName);
    buttons.close = namedButton(QStringLiteral("&Close"), QStringLiteral("btnClose"), parent);
    buttons.newItem = new QPushButton(setup.newCaption, parent);
    buttons.newItem->setObjectName(setup.newName);
    buttons.editItem = new QPushButton(setup.editCaption, parent);
    buttons.editItem->setObjectName(setup.editName);
    // With autoDefault off, no button becomes the dialog's default, so Enter committed in the grid
    // does not press one.
    for (QPushButton *button : { buttons.save, buttons.close, buttons.newItem, buttons.editItem })
        button->setAutoDefault(false);
    buttons.layout = new QHBoxLayout;
    buttons.layout->addWidget(buttons.newItem);
    buttons.layout->addWidget(buttons.editItem);
    buttons.layout->addStretch(1);
    buttons.layout->addWidget(buttons.save);
    buttons.layout->addWidget(buttons.close);
    return buttons;
}
