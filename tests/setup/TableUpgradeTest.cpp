/*
 * Checks that the inventory tables are brought from an older layout to the current one, with their
 * rows, new column types, indexes and number sequences carried over. Each test builds older tables
 * and runs CreateInventoryTables, or a single upgrade, through a ConversionRun. The run's hooks
 * (backup, proceedWithoutBackup, step and log) are wrapped by recordingHooks, which counts calls
 * and keeps lines in a Recorded. converted() reads that log to list the tables that changed.
 * Snapshots taken before and after a run show whether anything was changed.
 */
#include "platform/db/Catalog.h"
#include "platform/db/DatabaseBackup.h"
#include "setup/ConversionBackup.h"
#include "setup/ConversionRun.h"
#include "setup/InventoryTables.h"
#include "setup/InventoryUpgrades.h"
#include "tests/setup/OlderLayout.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>

using namespace setuptest;

namespace {

// What a run of conversions did, seen from its hooks.
struct Recorded
{
    // Each call of the backup hook adds one to backups, whether the backup succeeded or not.
    // questions counts only the calls that ask to go on without a backup.
    int backups = 0;
    int questions = 0;
    QStringList log;
    QStringList steps;
};

// The lambdas hold recorded by reference, so the Recorded must outlive the run built from these
// hooks. An empty proceed leaves proceedWithoutBackup unset, which gives a run that has nobody to
// ask.
setup::ConversionHooks recordingHooks(Recorded &recorded, std::function<setup::ConversionBackupResult()> backup,
    std::function<bool(const QString &)> proceed = {})
{
    setup::ConversionHooks hooks;
    hooks.backup = [&recorded, backup] {
        ++recorded.backups;
        return backup();
    };
    if (proceed)
        hooks.proceedWithoutBackup = [&recorded, proceed](const QString &failure) {
            ++recorded.questions;
            return proceed(failure);
        };
    hooks.step = [&recorded](const QString &action) {
        // Empty step texts are not kept, so steps lists only actions that were actually named.
        if (!action.isEmpty())
            recorded.steps << action;
    };
    hooks.log = [&recorded](const QString &line) { recorded.log << line; };
    return hooks;
}

// Reports a successful backup with a fixed file name without writing any file. Tests that only
// need the run to go on use it.
setup::ConversionBackupResult madeBackup()
{
    return { true, QStringLiteral("backup.dbz"), QString() };
}

// Takes the first word of each line containing " was converted: ", so "Inventory was converted:
// ..." gives "Inventory". This reads table names that have no space in them, as every table listed
// here does.
QStringList converted(const QStringList &log)
{
    QStringList tables;
    for (const QString &line : log)
        if (line.contains(QLatin1String(" was converted: ")))
            tables << line.section(QLatin1Char(' '), 0, 0);
    return tables;
}

} // namespace

class TableUpgradeTest : public testsupport::EngineTest
{
protected:
    // Runs the full creation-or-conversion for the "Inventory Data" name on the engine's test
    // database, using the given run's hooks.
    void upgrade(setup::ConversionRun &run)
    {
        setup::CreateInventoryTables({}, QStringLiteral("Inventory Data"), db, run);
    }
};

TEST_P(TableUpgradeTest, AnOlderInstallationGetsTheCurrentLayoutAndKeepsItsRows)
{
    makeOlderInstallation(db);
    Recorded recorded;
    setup::ConversionRun run(recordingHooks(recorded, madeBackup));
    upgrade(run);

    for (const setup::InventoryTable &table : setup::InventoryTables()) {
        SCOPED_TRACE(table.layout.name.toStdString());
        EXPECT_EQ(fieldSet(db, table.layout.name), layoutFieldSet(table.layout));
    }
    // The list is compared in order, so it pins down both which tables were converted and the
    // order in which they were logged. Tables already in the current layout do not appear.
    EXPECT_EQ(converted(recorded.log),
        (QStringList { "RecipeItems", "Inventory", "Vendor", "Recipe", "InventoryReceipts", "PurchaseOrderItems",
            "Sales", "InventoryReductions", "InventoryTransactions" }));
    // A single backup covers the whole run, even though nine tables change.
    EXPECT_EQ(recorded.backups, 1);

    // Each query joins or computes several converted values into one column, which column()
    // returns as text. For example, "Received" + "Remaining" must come to 14, and "Received Cost"
    // * 2 must come to 24.6912.
    const struct
    {
        const char *sql;
        QStringList expected;
    } rows[] = {
        { R"(SELECT "Portion" FROM "RecipeItems")", { "2.5" } },
        { R"(SELECT "Description" || '/' || "Type" || '/' || COALESCE("Vendor Description", '-') FROM "Inventory" ORDER BY "Number")",
            { "Flour/Standard/Bakers flour 25 kg", "Sugar/Standard/-" } },
        { R"(SELECT "Account Number" FROM "Vendor")", { "ACC-000123" } },
        // The old flag: true is a sub-recipe, false and unset are standard recipes.
        { R"(SELECT "Name" || '=' || "Recipe Type" FROM "Recipe" ORDER BY "Number")",
            { "Recipe true=Sub Recipe", "Recipe false=Standard", "Recipe unset=Standard" } },
        { R"(SELECT "Yield Description" FROM "Recipe" ORDER BY "Number" LIMIT 1)", { "loaf" } },
        { R"(SELECT "Received" + "Remaining" FROM "InventoryReceipts")", { "14" } },
        { R"(SELECT "Received Cost" * 2 FROM "PurchaseOrderItems")", { "24.6912" } },
        { R"(SELECT "Quantity" / 2 FROM "Sales")", { "1.5" } },
        { R"(SELECT "Quantity" FROM "InventoryReductions")", { "6" } },
        { R"(SELECT COUNT(*) FROM "InventoryTransactions" WHERE "Comment" IS NULL)", { "1" } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.sql);
        EXPECT_EQ(column(db, QString::fromUtf8(row.sql)), row.expected);
    }

    // The indexes the upgrade adds: each new column's, and those of the staging rows; the
    // index on the dropped "Issued" went with it.
    const db::Catalog catalog(db);
    for (const char *index : { "By Location", "By Bin" })
        EXPECT_TRUE(catalog.findIndex(QStringLiteral("Inventory"), QString::fromLatin1(index))) << index;
    for (const char *index : { "By Type", "By NUMBER", "By TYPE AND STATUS" })
        EXPECT_TRUE(catalog.findIndex(QStringLiteral("InventoryTransactions"), QString::fromLatin1(index))) << index;
    // The "By NUMBER" index covers "Inventory Number" and nothing else.
    EXPECT_EQ(catalog.findIndex(QStringLiteral("InventoryTransactions"), QStringLiteral("By NUMBER"))->fields(),
        QStringList { QStringLiteral("Inventory Number") });
    EXPECT_FALSE(catalog.findIndex(QStringLiteral("InventoryReceipts"), QStringLiteral("BY ISSUED")));
    // The layers got "Date Received" and with it the stock engine's indexes.
    EXPECT_TRUE(catalog.findIndex(QStringLiteral("InventoryReceipts"), QStringLiteral("Stock Open")));
}

TEST_P(TableUpgradeTest, ARepeatedRunChangesNothingAndMakesNoBackup)
{
    // The loop runs twice, once from an older installation and once from tables created fresh in
    // the current layout. The inventory tables are dropped first so the two passes do not share
    // state.
    for (const bool older : { true, false }) {
        SCOPED_TRACE(older ? "older installation" : "current layout");
        for (const setup::InventoryTable &table : setup::InventoryTables())
            db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db::quoteIdent(table.layout.name)));
        if (older)
            makeOlderInstallation(db);
        // The first run has no hooks; only the second one is observed. The second must leave the
        // snapshot identical, make no backup, log no conversion and create no index.
        setup::ConversionRun first;
        upgrade(first);
        const QString before = snapshot(db);

        Recorded recorded;
        setup::ConversionRun again(recordingHooks(recorded, madeBackup));
        upgrade(again);
        EXPECT_EQ(snapshot(db).toStdString(), before.toStdString());
        EXPECT_EQ(recorded.backups, 0);
        EXPECT_TRUE(converted(recorded.log).isEmpty()) << recorded.log.join(u'\n').toStdString();
        // Index names match regardless of case: "By NUMBER" is "BY NUMBER", made by neither run.
        EXPECT_FALSE(recorded.steps.contains(QStringLiteral("Creating index for InventoryTransactions")));
    }
}

TEST_P(TableUpgradeTest, TheBackupIsMadeOnceBeforeTheFirstChangeAndRestoresTheOlderTables)
{
    makeOlderInstallation(db);
    const QString older = snapshot(db);
    QTemporaryDir folder;
    QString madeBeforeChange;
    Recorded recorded;
    // The hook takes a snapshot before it backs up. madeBeforeChange can only equal older if the
    // backup runs before the first change.
    setup::ConversionRun run(recordingHooks(recorded, [&] {
        // Nothing was changed yet when the backup is made.
        madeBeforeChange = snapshot(db);
        // A fixed time makes the backup file's name predictable, and it is checked exactly below.
        return setup::BackupDataFolder(QStringLiteral("Inventory Data"), db, folder.filePath(QStringLiteral("Backup")),
            QDateTime(QDate(2025, 3, 2), QTime(14, 30, 5)));
    }));
    upgrade(run);
    EXPECT_EQ(recorded.backups, 1);
    EXPECT_EQ(madeBeforeChange, older);
    ASSERT_TRUE(run.backupDone());
    EXPECT_EQ(run.backupFile(), folder.filePath(QStringLiteral("Backup/Inventory Data 2025-0302 143005.dbz")));
    const db::BackupInfo info = db::readBackupInfo(run.backupFile());
    EXPECT_EQ(info.description, QStringLiteral("Conversion Backup for Inventory Data"));
    // The backup holds the full set of tables. Restoring it after the conversion brings back
    // exactly the older snapshot.
    EXPECT_EQ(info.tables.size(), 12);
    EXPECT_NE(snapshot(db), older);

    db::restoreDatabase(run.backupFile(), db);
    EXPECT_EQ(snapshot(db).toStdString(), older.toStdString());
}

// A backup that fails is never silent: the log says so, and where a user can be asked the
// data are changed only with the user's consent, asked once a run.
TEST_P(TableUpgradeTest, AFailedBackupChangesNothingUnlessTheRunMayGoOnWithoutOne)
{
    // The same failed backup is tried with both answers. "Stop" must throw ConversionDeclined and
    // leave the data untouched. "Go on" converts all nine tables.
    for (const bool goOn : { false, true }) {
        SCOPED_TRACE(goOn ? "go on" : "stop");
        for (const setup::InventoryTable &table : setup::InventoryTables())
            db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db::quoteIdent(table.layout.name)));
        makeOlderInstallation(db);
        const QString older = snapshot(db);
        Recorded recorded;
        QStringList failures;
        setup::ConversionRun run(recordingHooks(
            recorded,
            [] {
                return setup::ConversionBackupResult { false, QString(), QStringLiteral("disk full") };
            },
            [&](const QString &failure) {
                failures << failure;
                return goOn;
            }));
        if (!goOn) {
            EXPECT_THROW(upgrade(run), setup::ConversionDeclined);
            EXPECT_EQ(snapshot(db).toStdString(), older.toStdString());
        } else {
            upgrade(run);
            EXPECT_EQ(converted(recorded.log).size(), 9);
            // Each changed table tries the backup again; the user is asked only once.
            EXPECT_EQ(recorded.backups, 9);
        }
        EXPECT_EQ(failures, QStringList { QStringLiteral("disk full") });
        EXPECT_FALSE(run.backupDone());
        // In both cases the first log line marks that there is no backup and gives its reason.
        EXPECT_TRUE(recorded.log.first().contains(QLatin1String("NO BACKUP")));
        EXPECT_TRUE(recorded.log.first().contains(QLatin1String("disk full")));
    }
}

// A backup refused because the data themselves are damaged stops the run before the first
// change, whether or not the run may go on without a backup; nobody is asked.
TEST_P(TableUpgradeTest, DamagedDataAreNeverConverted)
{
    // A damaged result is never turned into a question, whether or not a question hook exists. The
    // run throws db::DbError after a single backup attempt and before any change.
    for (const bool mayGoOn : { false, true }) {
        SCOPED_TRACE(mayGoOn ? "the user would go on" : "a run that goes on by itself");
        for (const setup::InventoryTable &table : setup::InventoryTables())
            db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db::quoteIdent(table.layout.name)));
        makeOlderInstallation(db);
        const QString older = snapshot(db);
        Recorded recorded;
        setup::ConversionRun run(recordingHooks(
            recorded,
            [] {
                setup::ConversionBackupResult refused { false, QString(), QStringLiteral("pages are damaged") };
                refused.damaged = true;
                return refused;
            },
            mayGoOn ? std::function<bool(const QString &)>([](const QString &) { return true; }) : nullptr));
        EXPECT_THROW(upgrade(run), db::DbError);
        EXPECT_EQ(snapshot(db).toStdString(), older.toStdString());
        EXPECT_EQ(recorded.questions, 0);
        EXPECT_EQ(recorded.backups, 1);
    }
}

// The tables whose column types change are rebuilt where the engine cannot change a type in
// place: the numbers they handed out, also those of rows deleted since, stay handed out.
TEST_P(TableUpgradeTest, NumbersHandedOutBeforeTheConversionAreNotHandedOutAgain)
{
    makeOlderInstallation(db);
    // Inserting "Salt" and then deleting it leaves a number that was handed out but is now larger
    // than anything stored in "Inventory".
    const qint64 third = db.insert(QStringLiteral(R"(INSERT INTO "Inventory" ("Description") VALUES (?))"),
        { QStringLiteral("Salt") }, QStringLiteral("Number"));
    db.exec(QStringLiteral(R"(DELETE FROM "Inventory" WHERE "Number" = ?)"), { third });
    setup::ConversionRun run;
    upgrade(run);
    // For each rebuilt table, a row is inserted giving only the layout's second field, as NULL.
    // The engine fills "Number", and db.insert returns it. That number must be above the current
    // maximum, and for "Inventory" also above the deleted one.
    for (const char *table : { "Inventory", "Recipe", "PurchaseOrderItems", "Sales" }) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        const qint64 largest
            = db.scalar(QStringLiteral("SELECT MAX(\"Number\") FROM %1").arg(db::quoteIdent(name))).toLongLong();
        const db::TableLayout *layout = setup::InventoryTableLayout(name);
        const qint64 next = db.insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (NULL)")
                                          .arg(db::quoteIdent(name), db::quoteIdent(layout->fields.at(1).name)),
            {}, QStringLiteral("Number"));
        EXPECT_GT(next, largest);
        if (name == u"Inventory") {
            EXPECT_GT(next, third);
        }
    }
}

// What an older column held comes over into its new type: text is cut to the new size, a
// number written as text becomes the number, anything else is left empty.
TEST_P(TableUpgradeTest, ValuesComeOverIntoTheirNewTypes)
{
    // "Inventory" is built by hand from the older layout plus text "Location" and "Bin" columns.
    // Each row's expected result is stored as its "Description" so the row can be found again
    // after the conversion.
    db::TableLayout inventory = olderLayout(QStringLiteral("Inventory"));
    inventory.fields << db::layout::string(QStringLiteral("Location"), 40)
                     << db::layout::string(QStringLiteral("Bin"), 10);
    db::createTable(db, inventory);
    const struct
    {
        const char *location;
        const char *bin;
        const char *expected;
    } cases[] = {
        { "Walk-in cooler, back shelf", "12", "Walk-in cooler, back/12" },
        { "Dry store", " 7 ", "Dry store/7" },
        { "", "-3", "/-3" },
        { "Freezer", "top", "Freezer/-" },
        { "Bar", "", "Bar/-" },
    };
    for (const auto &c : cases)
        db.exec(QStringLiteral(R"(INSERT INTO "Inventory" ("Description", "Location", "Bin") VALUES (?, ?, ?))"),
            { QString::fromUtf8(c.expected), QString::fromUtf8(c.location), QString::fromUtf8(c.bin) });
    setup::ConversionRun run;
    // Only the "Inventory" upgrade is run here. Its target is built from the table as the catalog
    // reads it now, including the hand-added columns.
    run.upgrade(db, setup::UpgradeInventory(db::Catalog(db).table(QStringLiteral("Inventory"))));

    EXPECT_EQ(
        db::Catalog(db).findField(QStringLiteral("Inventory"), QStringLiteral("Bin"))->type, db::FieldType::Integer);
    for (const auto &c : cases)
        EXPECT_EQ(
            column(db,
                QStringLiteral(
                    R"(SELECT "Location" || '/' || COALESCE(CAST("Bin" AS VARCHAR(10)), '-') FROM "Inventory" WHERE "Description" = ?)"),
                { QString::fromUtf8(c.expected) }),
            QStringList { QString::fromUtf8(c.expected) });
}

// Only what the old sub-recipe flag left is given a type: recipes of the three types keep theirs.
TEST_P(TableUpgradeTest, RecipeTypesStayWhatTheyAreExceptTheOldFlagsValues)
{
    // The tables start in the current layout, created without hooks, so the upgrade below only has
    // to deal with the "Recipe Type" values.
    setup::CreateInventoryTables({}, QStringLiteral("Inventory Data"), db);
    const struct
    {
        QVariant stored;
        const char *expected;
    } cases[] = {
        { QStringLiteral("Standard"), "Standard" },
        { QStringLiteral("Sub Recipe"), "Sub Recipe" },
        { QStringLiteral("Production"), "Production" },
        { QStringLiteral("True"), "Sub Recipe" },
        { QStringLiteral("False"), "Standard" },
        { QStringLiteral(""), "Standard" },
        { QVariant(), "Standard" },
    };
    for (const auto &c : cases)
        db.exec(QStringLiteral(R"(INSERT INTO "Recipe" ("Name", "Recipe Type") VALUES (?, ?))"),
            { QString::fromUtf8(c.expected), c.stored });
    setup::ConversionRun run;
    upgrade(run);
    // The rows were inserted in the cases' order and are read back by ascending "Number". So the
    // expected values line up with the cases one by one.
    QStringList expected;
    for (const auto &c : cases)
        expected << QString::fromUtf8(c.expected);
    EXPECT_EQ(column(db, QStringLiteral(R"(SELECT "Recipe Type" FROM "Recipe" ORDER BY "Number")")), expected);
}

TALVENMARK_ON_BOTH_ENGINES(TableUpgradeTest);
