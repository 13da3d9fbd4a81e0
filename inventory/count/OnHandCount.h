#pragma once

#include "inventory/batches/BatchEntry.h"
#include "inventory/batches/StagingBatch.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace count {

// One item as the count lists it, with its stock on hand as loaded.
struct CountItem
{
    int number = 0;
    QString description;
    items::ItemUnits units;
    QString countUnit;
    bool stocked = false; // the item has layers with stock
    double onHand = 0; // "Current Count": the sum of "Remaining" over its layers
};

// Which items the count lists and in which order.
struct CountFilter
{
    QString category; // empty: every category
    bool inactive = false; // true lists the inactive items only, false the active ones
    QString sort; // a text of CountSortNames(); empty sorts by description
};

// "All" and the sort list of the count window.
QString AllCategories();
QStringList CountSortNames();

// The on-hand count: staged differences between the books and a physical count, applied as
// "Shrinkage" or put back as "Overage" through the stock engine.
class OnHandCount
{
public:
    explicit OnHandCount(db::Database db, stock::Clock clock = stock::systemClock());

    const db::Database &database() const { return m_db; }

    // The listed items with their stock on hand.
    QList<CountItem> items(const CountFilter &filter) const;

    // The staged difference for a counted quantity: stock on hand minus the count.
    static double difference(double onHand, double counted) { return onHand - counted; }

    // An item's stock on hand as the count staged against it.
    struct OnHand
    {
        bool stocked = false; // the item has layers with stock
        double units = 0;
    };
    // Stages a counted quantity (in units; `typed` as the user typed it) against the item's
    // stock on hand as it is now, not as it was listed: what moved before the count was typed
    // is not counted again. Answers that stock, for the window to show. What moves after it
    // stays moved: the staged difference is applied on save.
    OnHand stage(batches::StagingBatch &batch, int item, double counted, const QString &typed) const;

    struct SaveResult
    {
        int rows = 0; // the window's rows the save took up (those as it staged them)
        int applied = 0; // rows that moved stock
        // The window's entries that another window removed, applied or changed meanwhile: not
        // applied, and named to the user.
        QList<batches::UnappliedEntry> unapplied;
    };
    // Applies every row of the batch that is as the window staged it, all in one transaction
    // with their movements: each item's "Last Count Date" becomes today, a difference below 0
    // (more counted than the layers hold) also covers the item's pending reductions, the row is
    // closed with the difference it applied and a difference other than 0 moves stock as
    // "Shrinkage" (or back as "Overage") on `businessDay`, every movement in one batch of the
    // stock engine; then the window goes on with a fresh batch. A row that another window
    // removed, saved or changed meanwhile is not applied and is answered in `unapplied`. A
    // failure throws and changes nothing: every row stays open and unmoved for the next save. A
    // save that loses to another workstation runs again, whole (db::runOperation).
    SaveResult save(batches::StagingBatch &batch, const QDate &businessDay,
        const std::function<void(int done, int total)> &progress = {}) const;

private:
    SaveResult saveRows(batches::StagingBatch &batch, const QDate &businessDay,
        const std::function<void(int done, int total)> &progress) const;
    void setLastCountDate(const QList<int> &items) const;

    db::Database m_db;
    stock::Clock m_clock;
};

} // namespace count
