/*
 * Helpers for the count-window tests. They build items with receipt layers and pending Sale
 * reductions, open a count window on the test's connection or on another one, stage typed entries,
 * and save with the expected message boxes scripted. They also read back staging rows, stock, last
 * count dates and reduction counts. The fault helpers add a trigger that aborts inserts for one
 * item into one table until it is removed, so a movement fails partway through.
 */
#include "tests/inventory/count/CountFixture.h"

#include "inventory/stock/StockEngine.h"
#include "platform/db/Catalog.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/MessageScript.h"

#include <QSqlQuery>

namespace counttest {

// MessageScript matches these texts exactly, so they must stay the same as the form's wording.
const QString CountTest::SaveQuestion = QStringLiteral(
    "Are you sure you want to adjust inventory with these values?  This will also close the current batch");
const QString CountTest::OpenBatchQuestion
    = QStringLiteral("Inventory has found an open count batch, would you like to load it?");

void CountTest::SetUp()
{
    InventoryListTest::SetUp();
    if (testsupport::setUpStopped())
        return;
    allowedOperations = { 1001, 1005 };
}

qint64 CountTest::stockedItem(const QString &description, double onHand, const QString &countUnit)
{
    const qint64 item = addCountedItem(description, countUnit, 4, 6);
    // With zero on hand no layer is written. Otherwise one layer is costed at half a unit: 30 on
    // hand costs 15.
    if (onHand > 0)
        addLayer(item, onHand, onHand, QDate(2026, 2, 1), onHand * 0.5);
    return item;
}

void CountTest::addPending(qint64 item, double quantity)
{
    // The Sale reduction has receipt number 0 and cost 0.
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", )"
                           R"("Quantity", "Cost", "Business Day", "Comment") VALUES ('Sale', 0, ?, ?, 0, ?, ''))"),
        { item, quantity, db::dateValue(QDate(2026, 3, 1)) });
}

std::unique_ptr<TformAdjustCount> CountTest::openCount(const db::Database &connection)
{
    InventoryItemEntryContext own = context();
    // A default Database is not valid, so the window keeps the test's own connection. A valid one
    // replaces it, as another workstation would.
    if (connection.isValid())
        own.database = connection;
    auto form = std::make_unique<TformAdjustCount>(own);
    form->prepare();
    return form;
}

bool CountTest::type(TformAdjustCount &form, qint64 item, const QString &text)
{
    const int row = form.model()->rowOfItem(int(item));
    EXPECT_GE(row, 0) << "item " << item << " is not listed";
    // When the item is not listed, a failure is recorded and stageEntry is never called with row
    // -1.
    return row >= 0 && form.stageEntry(row, text);
}

void CountTest::saveCount(TformAdjustCount &form, int applied)
{
    testsupport::MessageScript script;
    // The script has to be in place before saveCount, since it answers the question with Yes and
    // then expects the plain message; for example, applied 3 expects "3 Inventory Items have been
    // updated."
    script.expectOkCancel(SaveQuestion, true);
    script.expectPlain(QString::number(applied) + QStringLiteral(" Inventory Items have been updated."));
    form.saveCount();
}

QList<StagingRow> CountTest::stagingRows() const
{
    // Rows are sorted by the record id column to give creation order. The column name comes from
    // db::RecordIdColumn and is quoted before use.
    QSqlQuery query = db.exec(QStringLiteral(R"(SELECT "Batch Number", "Inventory Number", "Count", "Count String", )"
                                             R"("Type", "Status" FROM "InventoryTransactions" ORDER BY %1)")
                                  .arg(db::quoteIdent(QString::fromLatin1(db::RecordIdColumn))));
    QList<StagingRow> rows;
    while (query.next())
        rows.append({ query.value(0).toInt(), query.value(1).toInt(), query.value(2).toDouble(),
            query.value(3).toString(), query.value(4).toString(), query.value(5).toString() });
    return rows;
}

double CountTest::onHand(qint64 item) const
{
    return stock::stockOnHand(db, int(item)).onHand;
}

double CountTest::pending(qint64 item) const
{
    return stock::stockOnHand(db, int(item)).pending;
}

QDate CountTest::lastCountDate(qint64 item) const
{
    return db::readDate(
        db.scalar(QStringLiteral(R"(SELECT "Last Count Date" FROM "Inventory" WHERE "Number" = ?)"), { item }));
}

int CountTest::movementRows(qint64 item, const QString &type) const
{
    return db
        .scalar(
            QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReductions" WHERE "Inventory Number" = ? AND "Type" = ?)"),
            { item, type })
        .toInt();
}

QString CountTest::invariants() const
{
    return stocktest::StockFixture(db).checkInvariants();
}

void CountTest::injectReductionFault(qint64 item)
{
    injectFault(QStringLiteral("InventoryReductions"), item);
}

void CountTest::removeReductionFault()
{
    removeFault(QStringLiteral("InventoryReductions"));
}

void CountTest::injectLayerFault(qint64 item)
{
    injectFault(QStringLiteral("InventoryReceipts"), item);
}

void CountTest::removeLayerFault()
{
    removeFault(QStringLiteral("InventoryReceipts"));
}

void CountTest::injectFault(const QString &table, qint64 item)
{
    if (engine() == db::Engine::Sqlite) {
        // The trigger's name is built from the table name so removeFault can find it. Its WHEN
        // clause limits the abort to the chosen item.
        db.exec(QStringLiteral(R"(CREATE TRIGGER "fail %1" BEFORE INSERT ON "%1" )"
                               R"(WHEN NEW."Inventory Number" = %2 BEGIN SELECT RAISE(ABORT, 'injected fault'); END)")
                    .arg(table)
                    .arg(item));
        return;
    }
    // PostgreSQL triggers need a plpgsql function. The message quotes are doubled because the
    // function body is itself a single-quoted string.
    db.exec(QStringLiteral(R"(CREATE FUNCTION "fail %1"() RETURNS trigger LANGUAGE plpgsql AS )"
                           R"('BEGIN IF NEW."Inventory Number" = %2 THEN RAISE EXCEPTION ''injected fault''; )"
                           R"(END IF; RETURN NEW; END')")
                .arg(table)
                .arg(item));
    db.exec(
        QStringLiteral(R"(CREATE TRIGGER "fail %1" BEFORE INSERT ON "%1" FOR EACH ROW EXECUTE FUNCTION "fail %1"())")
            .arg(table));
}

void CountTest::removeFault(const QString &table)
{
    if (engine() == db::Engine::Sqlite) {
        db.exec(QStringLiteral(R"(DROP TRIGGER "fail %1")").arg(table));
        return;
    }
    // PostgreSQL drops a trigger by table. The function can only go after the trigger, because the
    // trigger depends on it.
    db.exec(QStringLiteral(R"(DROP TRIGGER "fail %1" ON "%1")").arg(table));
    db.exec(QStringLiteral(R"(DROP FUNCTION "fail %1"())").arg(table));
}

} // namespace counttest
