#pragma once

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QObject;
class TformChildList;

// What every center whose one window is a list does with that list (the Inventory, Recipes,
// Purchase Orders and Vendors centers).

// Connects the list to the application's databases and the user's saved layouts; it lists
// `table`, whose rows are known by `keyField` and named by `nameField`.
void setUpCenterList(TformChildList &list, const QString &caption, const QString &table, const QString &keyField,
    const QString &nameField);

// With the permission (`allowed`), the list's own New, Copy, Edit and Delete run the center's
// actions; without it those actions leave the navigation panel.
void offerListRecordActions(TformChildList &list, bool allowed, QAction *newRecord, QAction *copyRecord,
    QAction *editRecord, QAction *deleteRecord);

// Calls `changed` whenever the list's current row or its rows change.
void followListCurrentRow(TformChildList &list, QObject *context, const std::function<void()> &changed);

// True when the list is there and stands on a row that has a key.
bool listStandsOnRow(const TformChildList *list);

// Reads the list again, standing on `key` (or the current row); a database error is shown.
void refreshListShowingErrors(TformChildList *list, const QString &key);

// The actions of `actions` that are visible, in order: what the navigation panel shows.
QList<QAction *> visibleActions(const QList<QAction *> &actions);

// Opens the list's find panel, or closes it when it is open.
void toggleListFind(TformChildList *list);
