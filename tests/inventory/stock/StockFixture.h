#pragma once

#include "app/common/Money.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"
#include "tests/support/TestClock.h"

#include <QDate>
#include <QString>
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

// What an item's stock must be whatever its layers look like: the stock on hand and the
// pending quantity. Taking away uses up stock before anything waits; putting back or receiving
// adds stock and then settles as much of the waiting quantity as the stock covers.
struct StockModel
{
    double onHand = 0;
    double pending = 0;

    void take(double q);
    void add(double q);
    // A movement's quantity: above 0 takes away, below 0 puts back.
    void move(double q);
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

// What two workers running at once met: how many of them threw, and the first one's error.
struct WorkersOutcome
{
    int failures = 0;
    std::string firstError;
};

// Runs `work` for workers 1 and 2 at once, each in a thread of its own, until both are done.
WorkersOutcome runTwoWorkers(const std::function<void(int worker)> &work);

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

    // Makes every insert of an "InventoryReductions" row whose comment is "refuse" fail, so
    // that a test can break a movement half-way.
    void installRefusingTrigger() const;

    const db::Database &database() const { return m_db; }

private:
    db::Database m_db;
};

} // namespace stocktest
