#include "inventory/count/InitialCount.h"

#include "inventory/count/ui/TformInitialCount.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/count/CountFixture.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/CommitCutter.h"
#include "tests/support/MessageScript.h"
#include "tests/support/TestClock.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

using counttest::StagingRow;
using testsupport::MessageScript;

namespace {

const QString Warning = QStringLiteral(
    "WARNING: Pressing save will delete current inventory stock, purchase and sales data and set initial stock "
    "levels to the values input here.  Do you wish to continue?");
const QString Refusal = QStringLiteral("Initial counts can not be negative.");

// Says Yes to every question and keeps the plain texts shown.
class YesAndRecord : public Messages::Presenter
{
public:
    Messages::Answer show(Messages::Kind kind, const QString &text, const QString &, bool) override
    {
        if (kind == Messages::Kind::Plain)
            plain << text;
        return kind == Messages::Kind::Confirmation ? Messages::Answer::Yes : Messages::Answer::Ok;
    }
    QStringList plain;
};

} // namespace

class InitialCount : public counttest::CountTest
{
protected:
    void SetUp() override
    {
        CountTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // A crate of 6 bottles at 30.00, counted in crates.
        InventoryItem crate = listtest::countedBy(QStringLiteral("Case"), 6, 1);
        crate.description = QStringLiteral("Cider");
        crate.caseCost = Money::fromCents(3000);
        crate.productCode = QStringLiteral("CID-6");
        cider = addItem(crate);
        flour = stockedItem(QStringLiteral("Flour"), 30);
        addPending(flour, 5);
        salt = stockedItem(QStringLiteral("Salt"), 12);
        addOrderAndSale();
    }

    // An open order for flour and a day's sale of bread.
    void addOrderAndSale()
    {
        const qint64 order
            = db.insert(QStringLiteral(R"(INSERT INTO "PurchaseOrders" ("Vendor", "Status") VALUES ('SYS', 'Open'))"),
                {}, QStringLiteral("Number"));
        db.exec(QStringLiteral(R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", )"
                               R"("Quantity Ordered", "Status", "Position") VALUES (?, ?, 2, 'Open', 1))"),
            { order, flour });
        db.exec(QStringLiteral(R"(INSERT INTO "Sales" ("RIX Product Code", "Quantity", "Business Day") )"
                               R"(VALUES ('BRD', 3, ?))"),
            { db::dateValue(QDate(2026, 3, 1)) });
    }

    // The stock, orders and sales of SetUp again, with two crates of cider staged for a count.
    void startOver()
    {
        for (const char *table : { "InventoryReceipts", "InventoryReductions", "PurchaseOrders", "PurchaseOrderItems",
                 "Sales", "InventoryTransactions" })
            db.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(QString::fromLatin1(table))));
        addLayer(flour, 30, 30, QDate(2026, 2, 1), 15);
        addPending(flour, 5);
        addLayer(salt, 12, 12, QDate(2026, 2, 1), 6);
        addOrderAndSale();
        batches::StagingBatch(db, batches::BatchType::InitialCount, testsupport::fixedClock())
            .stage(int(cider), 12, QStringLiteral("2"));
    }

    // Saves the staged count on a connection of its own, as another workstation would.
    static void saveCountOn(const db::Database &own, std::chrono::milliseconds busyLimit = db::DefaultBusyLimit)
    {
        batches::StagingBatch batch(own, batches::BatchType::InitialCount, testsupport::fixedClock());
        batch.loadOldestOpenBatch();
        count::InitialCount(own, testsupport::fixedClock(), busyLimit).save(batch);
    }

    // The message of what `work` threw, empty when it threw nothing.
    static QString errorOf(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const db::DbError &error) {
            return error.message();
        } catch (const std::exception &error) {
            return QString::fromStdString(error.what());
        }
        return {};
    }

    // PostgreSQL: how many connections to the test's database wait for a lock.
    int lockWaiters() const
    {
        return db
            .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND wait_event_type = 'Lock'"))
            .toInt();
    }
    // PostgreSQL: waits until `done` or until `waiters` connections wait for a lock; answers
    // whether they did. A generous deadline keeps a test that meets neither from hanging.
    bool waitForLockWaiters(int waiters, const std::function<bool()> &done = {}) const
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            if (lockWaiters() >= waiters)
                return true;
            if (done && done())
                return false;
            QThread::msleep(10);
        }
        ADD_FAILURE() << "nothing came to wait for a lock";
        return false;
    }

    // "item remaining" per layer, in creation order.
    static std::string layersOf(const QList<QPair<qint64, double>> &rows)
    {
        QStringList text;
        for (const auto &[item, remaining] : rows)
            text << QStringLiteral("%1 %2").arg(item).arg(remaining);
        return text.join(QStringLiteral(", ")).toStdString();
    }
    std::string layers() const
    {
        QSqlQuery q = db.exec(
            QStringLiteral(R"(SELECT "Inventory Number", "Remaining" FROM "InventoryReceipts" ORDER BY "Number")"));
        QList<QPair<qint64, double>> rows;
        while (q.next())
            rows.append({ q.value(0).toLongLong(), q.value(1).toDouble() });
        return layersOf(rows);
    }
    // "type quantity receipt" per reduction of the item, in creation order.
    std::string reductionsOf(qint64 item) const
    {
        QSqlQuery q
            = db.exec(QStringLiteral(R"(SELECT "Type", "Quantity", "Receipt Number" FROM "InventoryReductions" )"
                                     R"(WHERE "Inventory Number" = ? ORDER BY "Number")"),
                { item });
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(q.value(0).toString())
                        .arg(q.value(1).toDouble())
                        .arg(q.value(2).toLongLong());
        return rows.join(QStringLiteral(", ")).toStdString();
    }

    std::unique_ptr<TformInitialCount> openWindow()
    {
        auto form = std::make_unique<TformInitialCount>(context());
        form->prepare();
        return form;
    }
    static bool enter(TformInitialCount &form, qint64 item, const QString &text)
    {
        const int row = form.model()->rowOfItem(int(item));
        EXPECT_GE(row, 0) << "item " << item << " is not listed";
        return form.stageEntry(row, text);
    }

    qint64 cider = 0;
    qint64 flour = 0;
    qint64 salt = 0;
};

TEST_P(InitialCount, SavingReplacesAllStockWithOneLayerPerCountedItem)
{
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Inactive" = ? WHERE "Number" = ?)"), { true, cider });
    auto form = openWindow();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Starting Count"));
    // Active and inactive items alike.
    EXPECT_EQ(form->model()->rowCount(), 3);
    ASSERT_TRUE(enter(*form, cider, QStringLiteral("2")));
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("1+")));
    const QList<StagingRow> staged = stagingRows();
    ASSERT_EQ(staged.size(), 2);
    EXPECT_EQ(staged[0].count, 12);
    EXPECT_EQ(staged[1].count, 24);
    const qint64 items = count(QStringLiteral("Inventory"));
    {
        MessageScript script;
        script.expectConfirm(Warning, true);
        script.expectPlain(QStringLiteral("Initial Stock has been set"));
        form->save();
    }
    EXPECT_EQ(form->result(), QDialog::Accepted);

    QSqlQuery layers
        = db.exec(QStringLiteral(R"(SELECT "Inventory Number", "Received", "Remaining", "Received Cost", )"
                                 R"("Date Received", "Product Code" FROM "InventoryReceipts" ORDER BY "Number")"));
    QList<QVariantList> rows;
    while (layers.next())
        rows.append({ layers.value(0).toLongLong(), layers.value(1).toDouble(), layers.value(2).toDouble(),
            Money::fromVariant(layers.value(3)).toString(), db::readDate(layers.value(4)),
            layers.value(5).toString() });
    EXPECT_EQ(rows,
        (QList<QVariantList> {
            { cider, 12.0, 12.0, QStringLiteral("60.0000"), QDate(2026, 3, 10), QStringLiteral("CID-6") },
            { flour, 24.0, 24.0, QStringLiteral("24.0000"), QDate(2026, 3, 10), QStringLiteral("TOM-28") } }));
    for (const char *table : { "InventoryReductions", "PurchaseOrders", "PurchaseOrderItems", "Sales" })
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(onHand(salt), 0);
    EXPECT_EQ(count(QStringLiteral("Inventory")), items);
    for (const StagingRow &row : stagingRows())
        EXPECT_EQ(row.status, QStringLiteral("Closed"));
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(InitialCount, OnlyCountsAboveZeroAreStaged)
{
    auto form = openWindow();
    for (const char *text : { "0", "abc", "-1" }) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(enter(*form, flour, QStringLiteral("3")));
        MessageScript script;
        script.expectPlain(Refusal);
        EXPECT_FALSE(enter(*form, flour, QString::fromLatin1(text)));
        EXPECT_TRUE(stagingRows().isEmpty());
        EXPECT_TRUE(form->model()->entry(int(flour)).isEmpty());
    }
}

TEST_P(InitialCount, NoOrAFaultHalfwayChangesNothing)
{
    auto form = openWindow();
    ASSERT_TRUE(enter(*form, cider, QStringLiteral("2")));
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("1")));
    const QString before = sampletest::inventoryDigest(db);
    {
        MessageScript script;
        script.expectConfirm(Warning, false);
        form->save();
    }
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    EXPECT_NE(form->result(), QDialog::Accepted);

    // The second layer fails after the tables were emptied and the first layer written.
    injectLayerFault(flour);
    {
        auto boxes = std::make_shared<YesAndRecord>();
        const auto previous = Messages::install(boxes);
        form->save();
        Messages::install(previous);
        ASSERT_EQ(boxes->plain.size(), 1);
        EXPECT_TRUE(boxes->plain[0].startsWith(
            QStringLiteral("Initial Stock could not be set, and no stock, purchase or sales data was changed:")));
        EXPECT_TRUE(boxes->plain[0].contains(QStringLiteral("injected fault"))) << boxes->plain[0].toStdString();
    }
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("1"));

    removeLayerFault();
    {
        MessageScript script;
        script.expectConfirm(Warning, true);
        script.expectPlain(QStringLiteral("Initial Stock has been set"));
        form->save();
    }
    EXPECT_EQ(onHand(cider), 12);
    EXPECT_EQ(onHand(flour), 1);
}

TEST_P(InitialCount, AnOpenInitialCountIsOfferedAgainButNotAnOnHandCount)
{
    {
        auto form = openWindow();
        ASSERT_TRUE(enter(*form, flour, QStringLiteral("7")));
    }
    // An on-hand count's rows hold differences, not counts: they are not this window's.
    db.exec(
        QStringLiteral(R"(INSERT INTO "InventoryTransactions" ("Batch Number", "Inventory Number", "Count", )"
                       R"("Count String", "Cost", "Type", "Status") VALUES (900, ?, -3, '15', 0, 'Count', 'Open'))"),
        { salt });
    MessageScript script;
    script.expectConfirm(QStringLiteral("Inventory has found an open receipt batch, would you like to load it?"), true);
    auto form = openWindow();
    EXPECT_EQ(form->model()->entry(int(flour)), QStringLiteral("7"));
    EXPECT_TRUE(form->model()->entry(int(salt)).isEmpty());
}

TEST_P(InitialCount, EditNeedsAnItemAndThePermission)
{
    db.exec(QStringLiteral(R"(DELETE FROM "Inventory")"));
    auto form = openWindow();
    EXPECT_FALSE(form->editButton()->isEnabled());
    allowedOperations = {};
    form = openWindow();
    MessageScript script;
    script.expectPlain(QStringLiteral("Access Denied."));
    form->newItem();
}

// A movement of an item that is not counted, on another workstation while the count runs: a
// third workstation holds a row the count needs, which keeps the count at work long enough for
// the movement to come. Whichever goes first, the other finds what it left: the stock is that of
// one after the other, and no reduction points at a layer that is gone. A movement that waited
// for the count finds the new stock: flour has none, so the take-away waits for stock and the
// return of its layer finds the layer gone.
//
// On PostgreSQL the count takes the order and sales tables before the stock: a count that
// waits for a sale held elsewhere holds no stock meanwhile, so the movement goes on at once and
// the count, when it comes, empties what the movement left. A held reduction keeps the count
// at its last step, the stock tables already taken, so the movement waits for the count.
TEST_P(InitialCount, AMovementBesideTheCountFindsTheStockOneLeavesTheOther)
{
    enum class Held { SalesRow, Reduction };
    enum class Move { TakeAway, Return };
    struct Case
    {
        const char *name;
        Held held;
        Move move;
    };
    const Case cases[] = {
        { "a take-away while a sale is held", Held::SalesRow, Move::TakeAway },
        { "a take-away while a reduction is held", Held::Reduction, Move::TakeAway },
        { "a return while a sale is held", Held::SalesRow, Move::Return },
        { "a return while a reduction is held", Held::Reduction, Move::Return },
    };
    const std::string layerGone = "The receipt to return is no longer there.";
    const std::string waiting = "Waste 5 0";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        const qint64 flourLayer = db.scalar(QStringLiteral(R"(SELECT "Number" FROM "InventoryReceipts" )"
                                                           R"(WHERE "Inventory Number" = ?)"),
                                        { flour })
                                      .toLongLong();
        const std::function<void(const db::Database &)> move = [&](const db::Database &own) {
            stock::StockEngine engine(own, testsupport::fixedClock());
            if (c.move == Move::TakeAway) {
                stock::Movement waste;
                waste.key = int(flour);
                waste.quantity = 5;
                waste.type = QStringLiteral("Waste");
                engine.move(waste);
            } else {
                engine.returnToVendor(int(flour), flourLayer, 5, Money());
            }
        };

        const db::Database third = openAnother();
        std::optional<db::Transaction> holding(std::in_place, third);
        // On SQLite the transaction holds every writer off already.
        if (db.isPostgres())
            third.exec(c.held == Held::SalesRow
                    ? QStringLiteral(R"(SELECT "Number" FROM "Sales" FOR UPDATE)")
                    : QStringLiteral(R"(SELECT "Number" FROM "InventoryReductions" WHERE "Inventory Number" = ? )"
                                     R"(FOR UPDATE)"),
                c.held == Held::SalesRow ? QVariantList {} : QVariantList { flour });

        QString countError, moveError;
        std::atomic<bool> moved { false };
        std::thread counting([&] { countError = errorOf([&] { saveCountOn(scratch().open()); }); });
        bool moveWaited = false;
        if (db.isPostgres())
            waitForLockWaiters(1);
        std::thread moving([&] {
            moveError = errorOf([&] { move(scratch().open()); });
            moved = true;
        });
        if (db.isPostgres())
            moveWaited = waitForLockWaiters(2, [&] { return moved.load(); });
        holding.reset();
        counting.join();
        moving.join();

        if (db.isPostgres()) {
            if (c.held == Held::Reduction) {
                EXPECT_TRUE(moveWaited) << "the movement did not wait for the count";
            } else {
                EXPECT_FALSE(moveWaited) << "the movement waited for a count that was waiting for a sale";
            }
        }
        EXPECT_EQ(countError.toStdString(), "");
        EXPECT_EQ(invariants().toStdString(), "");
        EXPECT_EQ(layers(), layersOf({ { cider, 12 } })) << "the count's layer, and none of flour";
        // On PostgreSQL the order is known: the movement came first unless it waited. SQLite
        // cannot say who waited for whom, so there either order holds.
        const bool eitherOrder = !db.isPostgres();
        const std::string flourRows = reductionsOf(flour);
        if (c.move == Move::TakeAway) {
            EXPECT_EQ(moveError.toStdString(), "");
            if (moveWaited) {
                EXPECT_EQ(flourRows, waiting) << "the take-away that waited found no stock";
            } else if (eitherOrder) {
                EXPECT_TRUE(flourRows.empty() || flourRows == waiting) << flourRows;
            } else {
                EXPECT_EQ(flourRows, "") << "the count emptied what the take-away left";
            }
        } else {
            EXPECT_EQ(flourRows, "");
            if (moveWaited) {
                EXPECT_EQ(moveError.toStdString(), layerGone) << "the return that waited found its layer gone";
            } else if (eitherOrder) {
                EXPECT_TRUE(moveError.isEmpty() || moveError.toStdString() == layerGone) << moveError.toStdString();
            } else {
                EXPECT_EQ(moveError.toStdString(), "") << "the return came before the count";
            }
        }
    }
}

// A count that another workstation keeps waiting longer than its busy limit stops with a word,
// having changed nothing; once the other is done, it saves.
TEST_P(InitialCount, ACountKeptWaitingPastItsBusyLimitChangesNothing)
{
    startOver();
    const QString before = sampletest::inventoryDigest(db);
    const db::Database third = openAnother();
    std::optional<db::Transaction> holding(std::in_place, third);
    if (db.isPostgres())
        third.exec(QStringLiteral(R"(SELECT "Number" FROM "Sales" FOR UPDATE)"));

    auto counting = std::async(
        std::launch::async, [&] { return errorOf([&] { saveCountOn(scratch().open(), std::chrono::seconds(1)); }); });
    // The other workstation lets go in the end, so that a count that waits on fails the test
    // instead of hanging it.
    EXPECT_EQ(counting.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the count waited past its limit";
    holding.reset();
    EXPECT_EQ(counting.get().toStdString(),
        "Another workstation kept the stock, purchase or sales data in use for more than 1 second. Please try again "
        "when the other workstations have finished their work.");
    EXPECT_EQ(sampletest::inventoryDigest(db).toStdString(), before.toStdString());

    saveCountOn(db);
    EXPECT_EQ(layers(), layersOf({ { cider, 12 } }));
    EXPECT_EQ(invariants().toStdString(), "");
}

// Workstation 1 stages a count and loses its hold on the batch (its connection is lost; on
// SQLite its window lets go); workstation 2 is offered the batch and loads it. Whether
// workstation 2 saves the count or only holds the batch, the save of workstation 1, whose
// window still shows its entries, sets nothing: every item keeps the stock it had, and the
// orders and sales stay.
TEST_P(InitialCount, ACountWhoseEntriesAnotherWindowTookChangesNothing)
{
    enum class Other { Saves, Holds };
    const struct
    {
        const char *name;
        Other other;
    } cases[]
        = { { "another window saved the batch", Other::Saves }, { "another window holds the batch", Other::Holds } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        db.exec(QStringLiteral(R"(DELETE FROM "InventoryTransactions")"));
        const db::Database own = openAnother();
        batches::StagingBatch first(own, batches::BatchType::InitialCount, testsupport::fixedClock());
        first.stage(int(flour), 7, QStringLiteral("7"));
        first.stage(int(salt), 3, QStringLiteral("3"));
        const int batch = first.number();
        if (db.isPostgres()) {
            const QVariant backend = own.scalar(QStringLiteral("SELECT pg_backend_pid()"));
            ASSERT_TRUE(db.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), { backend }).toBool());
            // The statement that meets the lost connection fails; the next one connects again.
            EXPECT_THROW(own.exec(QStringLiteral("SELECT 1")), db::DbError);
        } else {
            first.letGo();
        }

        batches::StagingBatch second(db, batches::BatchType::InitialCount, testsupport::fixedClock());
        ASSERT_EQ(second.loadOldestOpenBatch(), batch);
        if (c.other == Other::Saves) {
            const count::InitialCount::SaveResult saved
                = count::InitialCount(db, testsupport::fixedClock()).save(second);
            ASSERT_TRUE(saved.stockSet());
            EXPECT_EQ(saved.layers, 2);
            // What the workstations did after the count.
            addOrderAndSale();
        }
        const QString before = sampletest::inventoryDigest(db);

        const count::InitialCount counting(own, testsupport::fixedClock());
        if (c.other == Other::Holds) {
            EXPECT_THROW(counting.save(first), batches::BatchTaken);
        } else {
            const count::InitialCount::SaveResult refused = counting.save(first);
            EXPECT_FALSE(refused.stockSet());
            EXPECT_EQ(refused.layers, 0);
            ASSERT_EQ(refused.unapplied.size(), 2);
            for (const batches::UnappliedEntry &entry : refused.unapplied)
                EXPECT_FALSE(entry.changed) << entry.description.toStdString();
            EXPECT_EQ(refused.unapplied[0].description, QStringLiteral("Flour"));
            EXPECT_EQ(refused.unapplied[0].typed, QStringLiteral("7"));
            EXPECT_EQ(refused.unapplied[1].description, QStringLiteral("Salt"));
            EXPECT_EQ(refused.unapplied[1].typed, QStringLiteral("3"));
            // The batch holds nothing open any more: the window goes on with a fresh one.
            EXPECT_EQ(first.number(), 0);
        }
        EXPECT_EQ(sampletest::inventoryDigest(db).toStdString(), before.toStdString());
        EXPECT_EQ(invariants().toStdString(), "");
    }
}

// A window's entries changed or removed by another window (one that wrote to the batch without
// holding it): the save sets nothing, names them, and the window shows the batch as it stands;
// the next save applies what it shows.
TEST_P(InitialCount, TheWindowSaysTheCountWasNotSetAndShowsTheBatchAsItStands)
{
    auto form = openWindow();
    ASSERT_TRUE(enter(*form, cider, QStringLiteral("2")));
    ASSERT_TRUE(enter(*form, flour, QStringLiteral("1")));
    ASSERT_TRUE(enter(*form, salt, QStringLiteral("5")));
    const db::Database other = openAnother();
    other.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Status" = 'Closed' WHERE "Inventory Number" = ?)"),
        { flour });
    other.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Count" = 4, "Count String" = '4' )"
                              R"(WHERE "Inventory Number" = ?)"),
        { salt });
    const QString before = sampletest::inventoryDigest(db);
    {
        MessageScript script;
        script.expectConfirm(Warning, true);
        script.expectPlain(
            QStringLiteral("Initial Stock could not be set, and no stock, purchase or sales data was changed:\n\n"
                           "Flour (\"1\"): removed or already applied by another window\n"
                           "Salt (\"5\"): changed by another window; the changed entry stays open"));
        form->save();
    }
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(sampletest::inventoryDigest(db).toStdString(), before.toStdString());
    EXPECT_EQ(form->model()->entry(int(cider)), QStringLiteral("2"));
    EXPECT_TRUE(form->model()->entry(int(flour)).isEmpty());
    EXPECT_EQ(form->model()->entry(int(salt)), QStringLiteral("4"));

    {
        MessageScript script;
        script.expectConfirm(Warning, true);
        script.expectPlain(QStringLiteral("Initial Stock has been set"));
        form->save();
    }
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(layers(), layersOf({ { cider, 12 }, { salt, 4 } }));
    EXPECT_EQ(invariants().toStdString(), "");
}

TALVENMARK_ON_BOTH_ENGINES(InitialCount);

// A workstation whose connection to the server breaks at the COMMIT of its count: the count was
// saved, and the window, told that it may have been, still holds the entries it saved. An entry
// typed since does not make a second count of that one entry: the save sets nothing and names
// the entries already applied.
class InitialCountOnAServer : public InitialCount
{
};

TEST_P(InitialCountOnAServer, ASaveAfterALostCommitDoesNotCountOnlyWhatWasTypedSince)
{
    startOver();
    db.exec(QStringLiteral(R"(DELETE FROM "InventoryTransactions")"));
    testsupport::CommitCutter cutter(scratch().pgAddress());
    const db::Database workstation = db::Database::openPostgres(cutter.address());
    batches::StagingBatch batch(workstation, batches::BatchType::InitialCount, testsupport::fixedClock());
    batch.stage(int(flour), 7, QStringLiteral("7"));
    batch.stage(int(salt), 3, QStringLiteral("3"));
    const count::InitialCount counting(workstation, testsupport::fixedClock());

    cutter.cutNextCommit(testsupport::CommitCutter::Cut::AfterTheServer);
    try {
        counting.save(batch);
        ADD_FAILURE() << "a count whose commit lost its answer answered";
    } catch (const db::DbError &error) {
        EXPECT_TRUE(db::isCommitOutcomeUnknown(error)) << error.message().toStdString();
    }
    ASSERT_TRUE(cutter.cut());
    EXPECT_EQ(layers(), layersOf({ { flour, 7 }, { salt, 3 } }));
    addOrderAndSale();
    batch.stage(int(cider), 12, QStringLiteral("2"));
    const QString saved = sampletest::inventoryDigest(db);

    const count::InitialCount::SaveResult refused = counting.save(batch);
    EXPECT_FALSE(refused.stockSet());
    ASSERT_EQ(refused.unapplied.size(), 2);
    EXPECT_EQ(refused.unapplied[0].description, QStringLiteral("Flour"));
    EXPECT_EQ(refused.unapplied[1].description, QStringLiteral("Salt"));
    EXPECT_EQ(sampletest::inventoryDigest(db).toStdString(), saved.toStdString());
    // The window goes on with what stands in its batch: the entry typed since.
    EXPECT_EQ(batch.openRows().keys(), QList<int> { int(cider) });
}

INSTANTIATE_TEST_SUITE_P(
    Engines, InitialCountOnAServer, ::testing::Values(db::Engine::Postgres), testsupport::engineParamName);
