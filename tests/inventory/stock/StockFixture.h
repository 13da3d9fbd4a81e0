#pragma once

#include "app/common/Money.h"
#include "app/common/RixCommon.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace stocktest {

// The fixed clock of the stock tests.
using testsupport::fixedClock;
using testsupport::fixedNow;

struct LayerSpec
{
    QDate dateReceived;
    double received = 0;
    double remaining = 0;
    Money receivedCost;
};

struct PendingSpec
{
    QDate businessDay;
    double quantity = 0;
    QString type = QStringLiteral("Sale");
};

struct ItemSpec
{
    Money caseCost = Money::fromCents(2400);
    double packageSize = 2;
    double usableQuantity = 6;
    QString conversionUnit;
    double weightConversion = 0;
};

struct LayerRow
{
    qint64 number = 0;
    double received = 0;
    double remaining = 0;
    Money receivedCost;
    QDate dateReceived;
};

struct ReductionRow
{
    qint64 number = 0;
    QString type;
    qint64 receipt = 0;
    double quantity = 0;
    Money cost;
    QDate businessDay;
    QString comment;
};

// What the stock of an item must be whatever the layers look like: the stock on hand and the
// pending quantity. Taking away uses up stock before anything waits; putting back or
// receiving adds stock and then settles as much of the waiting quantity as the stock covers.
struct StockModel
{
    double onHand = 0;
    double pending = 0;

    void take(double q)
    {
        const double taken = std::min(q, onHand);
        onHand = Round5(onHand - taken);
        pending = Round5(pending + q - taken);
    }
    void add(double q)
    {
        onHand = Round5(onHand + q);
        const double settled = std::min(pending, onHand);
        onHand = Round5(onHand - settled);
        pending = Round5(pending - settled);
    }
    // A movement as the engine takes it: a positive quantity goes out, a negative one comes back.
    void move(double q)
    {
        if (Round5(q) > 0)
            take(Round5(q));
        else if (Round5(q) < 0)
            add(-q);
    }
};

// What two workstations working at once met: how many of them stopped on an error, and the
// first error's text.
struct WorkersOutcome
{
    int failures = 0;
    std::string firstError;
};

// Runs `work` for workers 1 and 2 at once, each on a thread and a connection of its own to the
// scratch database (connections belong to the thread that opens them).
WorkersOutcome runTwoWorkstations(
    const testsupport::ScratchDatabase &scratch, const std::function<void(const db::Database &own, int worker)> &work);

// Builds items, layers and pending reductions in a fresh database. A layer that was partly
// consumed gets one attached "history" reduction for what it lost, so that every layer
// starts out keeping the layer equality.
class StockFixture
{
public:
    explicit StockFixture(const db::Database &db);

    static const QString HistoryComment;

    int addItem(const ItemSpec &spec = {});
    qint64 addLayer(int item, const LayerSpec &spec);
    qint64 addPending(int item, const PendingSpec &spec);
    // A line of a recipe; parent is the sub-recipe a copied line came from (0 for none).
    void addRecipeLine(int recipe, int item, double portion, const QString &unitOfMeasure, int parent = 0);
    int addRecipe(const QString &name);

    std::vector<LayerRow> layers(int item) const; // in creation order
    std::vector<ReductionRow> reductions(int item, bool withHistory = false) const; // in creation order

    // Checks, over the whole database: "Received" - "Remaining" equals the sum of the attached
    // reductions (five decimals), 0 <= "Remaining" <= "Received", no negative pending row.
    // With item > 0 only that item's rows are checked. Answers the first failure, or empty.
    QString checkInvariants(int item = 0) const;

    // Makes the database refuse to write a reduction whose comment is "refuse", as a failing
    // disk would, so that a test can break a movement part of the way through.
    void refuseMarkedReductions() const;

    const db::Database &database() const { return m_db; }

private:
    db::Database m_db;
};

} // namespace stocktest
