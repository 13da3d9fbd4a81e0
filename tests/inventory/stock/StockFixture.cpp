/*
 * Inserts items, layers, waiting reductions and recipes directly through SQL with times from
 * fixedNow, reads an item's layers and reductions back in number order, and checks that each
 * layer's used part equals the reductions attached to it. addLayer writes the used part of a new
 * layer as a history reduction, which is what lets checkInvariants hold on fixture data from the
 * start. StockModel tracks expected on-hand and waiting quantities in memory, while runTwoWorkers
 * and installRefusingTrigger support tests of concurrent calls and of failing inserts.
 */
#include "tests/inventory/stock/StockFixture.h"

#include "app/common/RixCommon.h"
#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace stocktest {

// Marks the reductions addLayer writes for stock used before the test; reductions drops rows with
// this comment unless asked for history.
const QString StockFixture::HistoryComment = QStringLiteral("history");

void StockModel::take(double q)
{
    // Only what is on hand is taken and the rest waits: with 2 on hand, take(3.5) leaves 0 on hand
    // and adds 1.5 to pending.
    const double taken = std::min(q, onHand);
    onHand = Round5(onHand - taken);
    pending = Round5(pending + q - taken);
}

void StockModel::add(double q)
{
    // Added stock first settles what waits: with 1 on hand and 1.5 pending, add(2) gives 3,
    // settles 1.5, and leaves 1.5 on hand and nothing pending.
    onHand = Round5(onHand + q);
    const double settled = std::min(pending, onHand);
    onHand = Round5(onHand - settled);
    pending = Round5(pending - settled);
}

void StockModel::move(double q)
{
    // A quantity that Round5 turns into zero changes nothing; a positive one is taken, a negative
    // one added as its magnitude.
    if (Round5(q) > 0)
        take(Round5(q));
    else if (Round5(q) < 0)
        add(-q);
}

StockFixture::StockFixture(const db::Database &db)
    : m_db(db)
{
    // Construction creates the inventory tables, so every fixture starts with the schema in place.
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), m_db);
}

int StockFixture::addItem(const ItemSpec &spec)
{
    // insert answers the new row's "Number", narrowed to int; every item is described as "Item".
    return int(m_db.insert(
        QStringLiteral(R"(INSERT INTO "Inventory" ("Description", "Case Cost", "Package Size", )"
                       R"("Usable Quantity", "Weight Conversion", "Conversion Unit") VALUES (?, ?, ?, ?, ?, ?))"),
        { QStringLiteral("Item"), spec.caseCost.toVariant(), spec.packageSize, spec.usableQuantity,
            spec.weightConversion, spec.conversionUnit },
        QStringLiteral("Number")));
}

qint64 StockFixture::addLayer(int item, const LayerSpec &spec)
{
    // Fixture layers always get purchase order 0, an empty vendor and fixedNow for both times.
    const qint64 layer = m_db.insert(
        QStringLiteral(
            R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Purchase Order Number", "Received Cost", )"
            R"("Received", "Remaining", "Vendor", "Date Received", "Date Modified", "Date Created") )"
            R"(VALUES (?, 0, ?, ?, ?, '', ?, ?, ?))"),
        { item, spec.receivedCost.toVariant(), spec.received, spec.remaining, db::dateValue(spec.dateReceived),
            db::dateTimeValue(fixedNow()), db::dateTimeValue(fixedNow()) },
        QStringLiteral("Number"));
    // The used part becomes an attached "Sale" at zero cost on the receiving day, so received less
    // remaining equals the attached quantity as checkInvariants demands: a layer received 62.68136
    // with 0 remaining gets a 62.68136 sale, a full layer gets none.
    const double used = Round5(spec.received - spec.remaining);
    if (used != 0)
        m_db.exec(
            QStringLiteral(
                R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", )"
                R"("Quantity", "Cost", "Business Day", "Comment", "Date Created") VALUES (?, ?, ?, ?, ?, ?, ?, ?))"),
            { QStringLiteral("Sale"), layer, item, used, Money().toVariant(), db::dateValue(spec.dateReceived),
                HistoryComment, db::dateTimeValue(fixedNow()) });
    return layer;
}

qint64 StockFixture::addPending(int item, const PendingSpec &spec)
{
    // "Receipt Number" 0 leaves the reduction waiting for a layer; each costs 100 cents and
    // carries the comment "waiting".
    return m_db.insert(
        QStringLiteral(
            R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", )"
            R"("Quantity", "Cost", "Business Day", "Comment", "Date Created") VALUES (?, 0, ?, ?, ?, ?, ?, ?))"),
        { spec.type, item, spec.quantity, Money::fromCents(100).toVariant(), db::dateValue(spec.businessDay),
            QStringLiteral("waiting"), db::dateTimeValue(fixedNow()) },
        QStringLiteral("Number"));
}

int StockFixture::addRecipe(const QString &name)
{
    return int(
        m_db.insert(QStringLiteral(R"(INSERT INTO "Recipe" ("Name") VALUES (?))"), { name }, QStringLiteral("Number")));
}

void StockFixture::addRecipeLine(int recipe, int item, double portion, const QString &unitOfMeasure, int parent)
{
    // The portion fills "Portion", "Extended Portion" and "Quantity" alike, and every line sits at
    // position 0.
    m_db.exec(QStringLiteral(
                  R"(INSERT INTO "RecipeItems" ("Recipe Number", "Inventory Number", "Portion", "Extended Portion", )"
                  R"("Unit of Measure", "Recipe Parent", "Quantity", "Position") VALUES (?, ?, ?, ?, ?, ?, ?, 0))"),
        { recipe, item, portion, portion, unitOfMeasure, parent, portion });
}

std::vector<LayerRow> StockFixture::layers(int item) const
{
    std::vector<LayerRow> rows;
    QSqlQuery q
        = m_db.exec(QStringLiteral(R"(SELECT "Number", "Received", "Remaining", "Received Cost", "Date Received" )"
                                   R"(FROM "InventoryReceipts" WHERE "Inventory Number" = ? ORDER BY "Number")"),
            { item });
    while (q.next())
        rows.push_back({ q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble(),
            Money::fromVariant(q.value(3)), db::readDate(q.value(4)) });
    return rows;
}

std::vector<ReductionRow> StockFixture::reductions(int item, bool withHistory) const
{
    std::vector<ReductionRow> rows;
    QSqlQuery q = m_db.exec(
        QStringLiteral(R"(SELECT "Number", "Type", "Receipt Number", "Quantity", "Cost", "Business Day", )"
                       R"("Comment" FROM "InventoryReductions" WHERE "Inventory Number" = ? ORDER BY "Number")"),
        { item });
    while (q.next()) {
        ReductionRow row { q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
            q.value(3).toDouble(), Money::fromVariant(q.value(4)), db::readDate(q.value(5)), q.value(6).toString() };
        // With withHistory false, any reduction whose comment is exactly HistoryComment is left
        // out, whichever code wrote it.
        if (withHistory || row.comment != HistoryComment)
            rows.push_back(row);
    }
    return rows;
}

QString StockFixture::checkInvariants(int item) const
{
    // Item numbers above 0 restrict both queries to that item; 0 or below checks every row.
    const QString itemFilter = item > 0 ? QStringLiteral(R"( WHERE "Inventory Number" = %1)").arg(item) : QString();
    QHash<qint64, double> attached;
    QSqlQuery r = m_db.exec(
        QStringLiteral(R"(SELECT "Receipt Number", "Quantity", "Number" FROM "InventoryReductions")") + itemFilter);
    while (r.next()) {
        const qint64 receipt = r.value(0).toLongLong();
        const double quantity = r.value(1).toDouble();
        // Only waiting reductions must not be negative; attached ones of every type, returns
        // included, add up per layer.
        if (receipt == 0 && Round5(quantity) < 0)
            return QStringLiteral("pending reduction %1 has the negative quantity %2")
                .arg(r.value(2).toLongLong())
                .arg(quantity);
        if (receipt != 0)
            attached[receipt] += quantity;
    }
    QSqlQuery l = m_db.exec(
        QStringLiteral(R"(SELECT "Number", "Received", "Remaining" FROM "InventoryReceipts")") + itemFilter);
    while (l.next()) {
        const qint64 layer = l.value(0).toLongLong();
        const double received = l.value(1).toDouble();
        const double remaining = l.value(2).toDouble();
        // Each layer's remainder must lie between 0 and received, and received less remaining must
        // equal what is attached, all compared after Round5; the first broken rule is answered as
        // text.
        if (Round5(remaining) < 0 || Round5(remaining) > Round5(received))
            return QStringLiteral("layer %1 has %2 remaining of %3 received").arg(layer).arg(remaining).arg(received);
        if (Round5(received - remaining) != Round5(attached.value(layer)))
            return QStringLiteral("layer %1: received %2 - remaining %3 differs from the attached %4")
                .arg(layer)
                .arg(received)
                .arg(remaining)
                .arg(attached.value(layer));
        // Removing each layer found leaves only reductions attached to layers that are not in the
        // table.
        attached.remove(layer);
    }
    // Leftovers count only in the full check; with an item filter, reductions pointing at another
    // item's layers are left alone.
    for (auto it = attached.cbegin(); it != attached.cend(); ++it)
        if (item == 0)
            return QStringLiteral("reductions are attached to the missing layer %1").arg(it.key());
    // Empty text means every rule held.
    return {};
}

WorkersOutcome runTwoWorkers(const std::function<void(int worker)> &work)
{
    // failures is atomic because both threads can add to it, while the first message is kept under
    // the lock.
    std::atomic<int> failures { 0 };
    std::string firstError;
    std::mutex errorLock;
    auto guarded = [&](int worker) {
        try {
            work(worker);
        } catch (const std::exception &error) {
            ++failures;
            std::lock_guard<std::mutex> guard(errorLock);
            if (firstError.empty())
                firstError = error.what();
        }
    };
    // Workers are numbered 1 and 2 and run at once; both are joined before the counts are read,
    // and only std::exception failures are counted.
    std::thread first(guarded, 1);
    std::thread second(guarded, 2);
    first.join();
    second.join();
    return { failures.load(), firstError };
}

void StockFixture::installRefusingTrigger() const
{
    // PostgreSQL triggers need a separate plpgsql function, while SQLite puts the condition and
    // RAISE in the trigger itself; on either, inserting a reduction with the comment 'refuse'
    // fails with 'refused' and other inserts pass.
    if (m_db.isPostgres()) {
        m_db.exec(
            QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN "
                           "IF NEW.\"Comment\" = 'refuse' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                           "LANGUAGE plpgsql"));
        m_db.exec(QStringLiteral(
            R"(CREATE TRIGGER refuse BEFORE INSERT ON "InventoryReductions" FOR EACH ROW EXECUTE FUNCTION refuse())"));
    } else {
        m_db.exec(QStringLiteral(
            R"(CREATE TRIGGER refuse BEFORE INSERT ON "InventoryReductions" WHEN NEW."Comment" = 'refuse' )"
            R"(BEGIN SELECT RAISE(ABORT, 'refused'); END)"));
    }
}

} // namespace stocktest
