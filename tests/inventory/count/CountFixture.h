#pragma once

#include "inventory/count/ui/TformAdjustCount.h"
#include "tests/inventory/list/InventoryListFixture.h"

#include <QList>
#include <memory>

namespace counttest {

// A staging row as stored.
struct StagingRow
{
    int batch = 0;
    int item = 0;
    double count = 0;
    QString countString;
    QString type;
    QString status;
};

// A working database with items, layers and pending reductions for the count window, the
// item entry's context pointing at it, and the boxes the count shows.
class CountTest : public listtest::InventoryListTest
{
protected:
    void SetUp() override;

    static const QString SaveQuestion;
    static const QString OpenBatchQuestion;

    // An item counted in "Lb": a "Case" of 4 "Bag"s of 6 "Lb", with `onHand` units in one layer.
    qint64 stockedItem(const QString &description, double onHand, const QString &countUnit = QStringLiteral("Lb"));
    void addPending(qint64 item, double quantity);

    // A count window on a connection of its own (another workstation) or on the test's.
    std::unique_ptr<TformAdjustCount> openCount(const db::Database &connection = {});
    // Types an entry for the item, as the grid hands it over.
    bool type(TformAdjustCount &form, qint64 item, const QString &text);
    // "Save Count", answering the question with Yes; the plain message must name `applied`.
    void saveCount(TformAdjustCount &form, int applied);

    QList<StagingRow> stagingRows() const; // in creation order
    double onHand(qint64 item) const;
    double pending(qint64 item) const;
    QDate lastCountDate(qint64 item) const;
    // Reductions of the item, of any type, written since the fixture's own.
    int movementRows(qint64 item, const QString &type) const;
    // The stock invariants over the whole database: empty when they hold.
    QString invariants() const;
    // From now on the database refuses every reduction of the item, as a failing disk or a
    // lost connection would in the middle of a movement; until the fault is removed.
    void injectReductionFault(qint64 item);
    void removeReductionFault();
    // The same for the item's receipt layers.
    void injectLayerFault(qint64 item);
    void removeLayerFault();

private:
    void injectFault(const QString &table, qint64 item);
    void removeFault(const QString &table);
};

} // namespace counttest
