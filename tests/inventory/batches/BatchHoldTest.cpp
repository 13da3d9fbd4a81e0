#include "inventory/adjust/MultipleAdjustment.h"
#include "inventory/batches/BatchHolds.h"
#include "inventory/batches/OfferOpenBatch.h"
#include "inventory/batches/StagingBatch.h"
#include "inventory/count/InitialCount.h"
#include "inventory/count/OnHandCount.h"
#include "inventory/receipts/MultipleReceipts.h"
#include "inventory/stock/StockOnHand.h"
#include "server/provisioning/AppDatabase.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <functional>
#include <memory>

using batches::BatchType;
using batches::StagingBatch;
using testsupport::MessageScript;

namespace {

const QString AdjustmentQuestion
    = QStringLiteral("Inventory has found an open adjustment batch, would you like to load it?");
const QDate Day(2026, 3, 9);

// The inventory tables and the program options the batch numbers are counted in, with items
// of 10 units on hand each.
class Shop
{
public:
    explicit Shop(const db::Database &db)
        : m_db(db)
        , m_stock(db)
    {
        server::provisionAppDatabase(db, false);
    }

    int item(const QString &description)
    {
        const int item = m_stock.addItem();
        m_db.exec(
            QStringLiteral(R"(UPDATE "Inventory" SET "Description" = ? WHERE "Number" = ?)"), { description, item });
        m_stock.addLayer(item, { QDate(2026, 2, 1), 10, 10, Money::fromCents(500) });
        return item;
    }
    double onHand(int item) const { return stock::stockOnHand(m_db, item).onHand; }
    QString invariants() const { return m_stock.checkInvariants(); }
    // The item's open staging rows of the type: their "Count String"s.
    QStringList openEntries(int item, BatchType type) const
    {
        QSqlQuery query
            = m_db.exec(QStringLiteral(R"(SELECT "Count String" FROM "InventoryTransactions" )"
                                       R"(WHERE "Inventory Number" = ? AND "Type" = ? AND "Status" = 'Open')"),
                { item, batches::batchTypeName(type) });
        QStringList entries;
        while (query.next())
            entries << query.value(0).toString();
        return entries;
    }

private:
    db::Database m_db;
    stocktest::StockFixture m_stock;
};

} // namespace

class BatchHolding : public testsupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        shop = std::make_unique<Shop>(db);
    }
    void TearDown() override
    {
        shop.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<Shop> shop;
};

// Workstation 1 types a multiple adjustment while workstation 2 opens the same window: the
// open batch of workstation 1 is neither offered to workstation 2 nor deleted when it declines
// the batch a closed window left, and workstation 1's adjustment applies what it typed.
TEST_P(BatchHolding, ABatchOneWindowHasOpenIsNeitherOfferedNorDiscardedByAnother)
{
    const int flour = shop->item(QStringLiteral("Flour"));
    const int rice = shop->item(QStringLiteral("Rice"));
    {
        // A window that closed with an entry: its batch is nobody's.
        StagingBatch left(db, BatchType::Adjustment, testsupport::fixedClock());
        left.stage(rice, 1, QStringLiteral("1"));
    }
    StagingBatch first(db, BatchType::Adjustment, testsupport::fixedClock());
    first.stage(flour, 2, QStringLiteral("2"));

    StagingBatch second(openAnother(), BatchType::Adjustment, testsupport::fixedClock());
    EXPECT_FALSE(second.load(first.number()));
    {
        MessageScript script;
        script.expectConfirm(AdjustmentQuestion, false);
        batches::offerOpenBatch(second, AdjustmentQuestion);
    }
    EXPECT_EQ(second.number(), 0);
    EXPECT_TRUE(shop->openEntries(rice, BatchType::Adjustment).isEmpty());
    EXPECT_EQ(shop->openEntries(flour, BatchType::Adjustment), QStringList { "2" });
    // Nothing is left to offer: the open batch is workstation 1's.
    batches::offerOpenBatch(second, AdjustmentQuestion);
    EXPECT_EQ(second.number(), 0);

    const adjust::MultipleAdjustmentResult result
        = adjust::MultipleAdjustment(db, testsupport::fixedClock()).adjust(first, QStringLiteral("Waste"), Day);
    EXPECT_EQ(result.applied, 1);
    EXPECT_TRUE(result.unapplied.isEmpty());
    EXPECT_EQ(shop->onHand(flour), 8);
    EXPECT_EQ(shop->invariants().toStdString(), "");
}

// A window of another program has a batch open, and that program is killed: the batch is not
// offered while the program runs, and is offered again, as any batch left open, once it is gone.
TEST_P(BatchHolding, ABatchWhoseHolderIsGoneIsOfferedAgain)
{
    const int flour = shop->item(QStringLiteral("Flour"));
    QStringList arguments { QString::number(flour) };
    if (engine() == db::Engine::Sqlite) {
        arguments << QStringLiteral("sqlite") << scratch().sqliteFile();
    } else {
        const db::PgAddress address = scratch().pgAddress();
        arguments << QStringLiteral("postgresql") << address.host << QString::number(address.port) << address.user
                  << address.password << address.database;
    }
    QProcess holder;
    holder.start(QStringLiteral(BATCH_HOLD_PROBE), arguments);
    ASSERT_TRUE(holder.waitForStarted(60000));
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (!said.contains('\n') && waited.elapsed() < 60000 && holder.state() == QProcess::Running)
        if (holder.waitForReadyRead(1000))
            said += holder.readAllStandardOutput();
    ASSERT_TRUE(said.startsWith("held ")) << said.toStdString() << holder.readAllStandardError().toStdString();
    const int held = said.mid(5).trimmed().toInt();

    StagingBatch window(db, BatchType::Adjustment, testsupport::fixedClock());
    batches::offerOpenBatch(window, AdjustmentQuestion);
    EXPECT_EQ(window.number(), 0);
    EXPECT_EQ(shop->openEntries(flour, BatchType::Adjustment), QStringList { "1" });

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(60000));
    if (engine() == db::Engine::Postgres) {
        // The server ends the killed program's session as it notices the connection closed.
        QElapsedTimer ending;
        ending.start();
        while (db.scalar(QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND "
                                        "classid = CAST(? AS oid) AND objid = CAST(? AS oid) AND objsubid = 2"),
                     { batches::BatchHolds::AdvisoryLockClass, held })
                   .isValid()
            && ending.elapsed() < 60000)
            QThread::msleep(50);
    }
    {
        MessageScript script;
        script.expectConfirm(AdjustmentQuestion, true);
        batches::offerOpenBatch(window, AdjustmentQuestion);
    }
    EXPECT_EQ(window.number(), held);
    EXPECT_EQ(window.openRows().value(flour).countString, QStringLiteral("1"));
}

TALVENMARK_ON_BOTH_ENGINES(BatchHolding);

// A window whose connection to the server was lost (the server ended its session) holds its
// batch no longer; its next write takes the batch again, unless another window took it
// meanwhile, which the window is told.
class BatchHoldingOnAServer : public BatchHolding
{
};

TEST_P(BatchHoldingOnAServer, AWindowWhoseConnectionWasLostTakesItsBatchAgainUnlessAnotherTookIt)
{
    const int flour = shop->item(QStringLiteral("Flour"));
    const int rice = shop->item(QStringLiteral("Rice"));
    const db::Database own = openAnother();
    StagingBatch first(own, BatchType::Adjustment, testsupport::fixedClock());
    first.stage(flour, 2, QStringLiteral("2"));
    const int batch = first.number();
    auto loseConnection = [&] {
        const QVariant backend = own.scalar(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(db.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), { backend }).toBool());
        // The statement that meets the lost connection fails; the next one connects again.
        EXPECT_THROW(own.exec(QStringLiteral("SELECT 1")), db::DbError);
    };

    loseConnection();
    first.stage(rice, 1, QStringLiteral("1"));
    EXPECT_EQ(first.number(), batch);
    StagingBatch second(db, BatchType::Adjustment, testsupport::fixedClock());
    batches::offerOpenBatch(second, AdjustmentQuestion);
    EXPECT_EQ(second.number(), 0);

    loseConnection();
    {
        MessageScript script;
        script.expectConfirm(AdjustmentQuestion, true);
        batches::offerOpenBatch(second, AdjustmentQuestion);
    }
    ASSERT_EQ(second.number(), batch);
    EXPECT_THROW(first.stage(rice, 3, QStringLiteral("3")), batches::BatchTaken);
    EXPECT_EQ(first.number(), 0);
    EXPECT_EQ(second.openRows().value(rice).countString, QStringLiteral("1"));
    // The first window goes on with a batch of its own.
    first.stage(rice, 3, QStringLiteral("3"));
    EXPECT_NE(first.number(), batch);
    EXPECT_EQ(first.openRows().value(rice).countString, QStringLiteral("3"));
}

INSTANTIATE_TEST_SUITE_P(
    Engines, BatchHoldingOnAServer, ::testing::Values(db::Engine::Postgres), testsupport::engineParamName);

namespace {

// What a save of a batch window applied, and the entries it named as not applied.
struct SaveOutcome
{
    int applied = 0;
    QList<batches::UnappliedEntry> unapplied;
};

// One batch window's save: how an entry is staged in it and how it is saved, and what the
// stock of the items is after the save (10 units on hand before).
struct SaveCase
{
    std::string name;
    BatchType type;
    QString typed;
    std::function<void(const db::Database &db, StagingBatch &batch, int item)> stage;
    std::function<SaveOutcome(const db::Database &db, StagingBatch &batch)> save;
    double appliedOnHand = 0; // the item whose entry is applied
    double otherOnHand = 0; // the items whose entries are not
    // The save applies the window's entries all or none: one entry left changes nothing.
    bool allOrNone = false;
};

const std::vector<SaveCase> &saveCases()
{
    static const std::vector<SaveCase> cases {
        { "OnHandCount", BatchType::Count, QStringLiteral("7"),
            [](const db::Database &db, StagingBatch &batch, int item) {
                count::OnHandCount(db, testsupport::fixedClock()).stage(batch, item, 7, QStringLiteral("7"));
            },
            [](const db::Database &db, StagingBatch &batch) {
                const count::OnHandCount::SaveResult result
                    = count::OnHandCount(db, testsupport::fixedClock()).save(batch, Day);
                return SaveOutcome { result.applied, result.unapplied };
            },
            7, 10 },
        { "MultipleAdjustment", BatchType::Adjustment, QStringLiteral("2"),
            [](const db::Database &, StagingBatch &batch, int item) { batch.stage(item, 2, QStringLiteral("2")); },
            [](const db::Database &db, StagingBatch &batch) {
                const adjust::MultipleAdjustmentResult result
                    = adjust::MultipleAdjustment(db, testsupport::fixedClock())
                          .adjust(batch, QStringLiteral("Waste"), Day);
                return SaveOutcome { result.applied, result.unapplied };
            },
            8, 10 },
        { "MultipleReceipts", BatchType::Receipt, QStringLiteral("2"),
            [](const db::Database &, StagingBatch &batch, int item) {
                batch.stage(item, 2, QStringLiteral("2"));
                batch.stageCost(item, Money::fromCents(100));
            },
            [](const db::Database &db, StagingBatch &batch) {
                const receipts::MultipleReceiptsResult result
                    = receipts::MultipleReceipts(db, testsupport::fixedClock()).receive(batch, Day);
                return SaveOutcome { result.received, result.unapplied };
            },
            12, 10 },
        // The starting count empties every item: an entry it did not apply would be stock lost,
        // so it applies none and leaves the stock as it was.
        { "InitialCount", BatchType::InitialCount, QStringLiteral("5"),
            [](const db::Database &, StagingBatch &batch, int item) { batch.stage(item, 5, QStringLiteral("5")); },
            [](const db::Database &db, StagingBatch &batch) {
                const count::InitialCount::SaveResult result
                    = count::InitialCount(db, testsupport::fixedClock()).save(batch);
                return SaveOutcome { result.layers, result.unapplied };
            },
            10, 10, true },
    };
    return cases;
}

} // namespace

class BatchSave : public testsupport::EngineCaseTest
{
protected:
    void SetUp() override
    {
        EngineCaseTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        shop = std::make_unique<Shop>(db);
    }
    void TearDown() override
    {
        shop.reset();
        EngineCaseTest::TearDown();
    }

    std::unique_ptr<Shop> shop;
};

// A save that finds rows of its batch removed or changed by another window (one that wrote to
// the batch without holding it, as a window whose connection was lost did) applies the rows
// that are as this window staged them (the starting count: none), leaves the others as they
// are and names them.
TEST_P(BatchSave, ASaveFindingItsRowsGoneOrChangedAppliesOnlyItsOwnAndNamesTheRest)
{
    const SaveCase &c = saveCases()[caseIndex()];
    const int flour = shop->item(QStringLiteral("Flour"));
    const int rice = shop->item(QStringLiteral("Rice"));
    const int salt = shop->item(QStringLiteral("Salt"));
    StagingBatch batch(db, c.type, testsupport::fixedClock());
    for (const int item : { flour, rice, salt })
        c.stage(db, batch, item);

    const db::Database other = openAnother();
    other.exec(QStringLiteral(R"(DELETE FROM "InventoryTransactions" WHERE "Inventory Number" = ?)"), { rice });
    other.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Count" = 4, "Count String" = '4' )"
                              R"(WHERE "Inventory Number" = ?)"),
        { salt });

    const SaveOutcome outcome = c.save(db, batch);
    EXPECT_EQ(outcome.applied, c.allOrNone ? 0 : 1);
    ASSERT_EQ(outcome.unapplied.size(), 2);
    EXPECT_EQ(outcome.unapplied[0].item, rice);
    EXPECT_EQ(outcome.unapplied[0].description, QStringLiteral("Rice"));
    EXPECT_EQ(outcome.unapplied[0].typed, c.typed);
    EXPECT_FALSE(outcome.unapplied[0].changed);
    EXPECT_EQ(outcome.unapplied[1].item, salt);
    EXPECT_EQ(outcome.unapplied[1].description, QStringLiteral("Salt"));
    EXPECT_EQ(outcome.unapplied[1].typed, c.typed);
    EXPECT_TRUE(outcome.unapplied[1].changed);

    EXPECT_EQ(shop->onHand(flour), c.appliedOnHand);
    EXPECT_EQ(shop->onHand(rice), c.otherOnHand);
    EXPECT_EQ(shop->onHand(salt), c.otherOnHand);
    // The changed entry is another window's now: open, as that window left it.
    EXPECT_EQ(shop->openEntries(flour, c.type), c.allOrNone ? QStringList { c.typed } : QStringList {});
    EXPECT_EQ(shop->openEntries(salt, c.type), QStringList { "4" });
    EXPECT_EQ(shop->invariants().toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchSave,
    ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
        ::testing::Range<std::size_t>(0, saveCases().size())),
    [](const ::testing::TestParamInfo<std::tuple<db::Engine, std::size_t>> &info) {
        return db::engineName(std::get<0>(info.param)).toStdString() + "_" + saveCases()[std::get<1>(info.param)].name;
    });
