/*
 * Tests the setup utility's conversion backup. dataNameProblem and conversionBackupFileName decide
 * whether a data name can name the file and what the file is called. BackupDataFolder writes the
 * file into a backup folder and reports made, error, file and damaged. db::restoreDatabase then
 * puts the tables back exactly, or throws DbError and leaves them as they are. Now is a fixed
 * time, so every expected file name is known in advance. makeOlderInstallation fills the test
 * database with tables to back up.
 */
#include "setup/ConversionBackup.h"

#include "platform/db/DatabaseBackup.h"
#include "setup/InventoryTables.h"
#include "tests/setup/OlderLayout.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace setuptest;

namespace {

// A fixed moment keeps the time stamp in each file name predictable.
const QDateTime Now(QDate(2025, 3, 2), QTime(14, 30, 5));

QStringList filesIn(const QString &folder)
{
    // Lists only files, sorted by name, so a folder in the backup folder does not count.
    return QDir(folder).entryList(QDir::Files);
}

} // namespace

TEST(ConversionBackupName, TheDataNameMustBeAbleToNameTheBackupFile)
{
    const struct
    {
        const char *name;
        bool fit;
    } cases[] = {
        { "Inventory Data", true },
        { "Données 2025", true },
        { "", false },
        { "Inventory/Data", false },
        { "Inventory\\Data", false },
        { "Data: 2025", false },
        { "Data*", false },
        { "Data?", false },
        { "\"Data\"", false },
        { "<Data>", false },
        { "Data|2", false },
        { "Data\t2", false },
        { "Data.", false },
    };
    // A name fits only when dataNameProblem returns an empty text. It fails if it is empty, holds
    // a path separator, or holds any of : * ? " < > | or a tab, or ends with a dot.
    for (const auto &c : cases)
        EXPECT_EQ(setup::dataNameProblem(QString::fromUtf8(c.name)).isEmpty(), c.fit) << c.name;
    // The file name is the data name, then the date and time in Now's fixed pattern, then ".dbz".
    EXPECT_EQ(setup::conversionBackupFileName(QStringLiteral("Inventory Data"), Now),
        QStringLiteral("Inventory Data 2025-0302 143005.dbz"));
}

class ConversionBackupTest : public testsupport::EngineTest
{
protected:
    // Each test gets its own temporary directory, so the backup folder starts out empty.
    QTemporaryDir m_dir;
    QString folder() const { return m_dir.filePath(QStringLiteral("Backup")); }
};

TEST_P(ConversionBackupTest, ABackupRestoresTheTablesAsTheyWereWhateverHappenedSince)
{
    makeOlderInstallation(db);
    const QString before = snapshot(db);
    const setup::ConversionBackupResult backup
        = setup::BackupDataFolder(QStringLiteral("Inventory Data"), db, folder(), Now);
    ASSERT_TRUE(backup.made) << backup.error.toStdString();
    EXPECT_EQ(filesIn(folder()), QStringList { QStringLiteral("Inventory Data 2025-0302 143005.dbz") });
    // The backup's header records the engine it was made on.
    EXPECT_EQ(db::readBackupInfo(backup.file).engine, engine());

    // Rows added, changed and deleted, a table converted and one made.
    db.exec(QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Name") VALUES (?, ?))"),
        { QStringLiteral("NEW"), QStringLiteral("New Vendor") });
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Description" = ?)"), { QStringLiteral("Changed") });
    db.exec(QStringLiteral(R"(DELETE FROM "Recipe")"));
    setup::CreateInventoryTables({}, QStringLiteral("Inventory Data"), db);
    db.exec(QStringLiteral(R"(CREATE TABLE "Later" ("Value" INTEGER))"));
    // Guards the test: without a real change, the restore below would prove nothing.
    ASSERT_NE(snapshot(db), before);

    // Undoes the inserted, changed and deleted rows and the new table "Later".
    db::restoreDatabase(backup.file, db);
    EXPECT_EQ(snapshot(db).toStdString(), before.toStdString());
    // The restored tables go on handing out numbers after the ones they had.
    EXPECT_GT(db.insert(QStringLiteral(R"(INSERT INTO "Inventory" ("Description") VALUES (?))"),
                  { QStringLiteral("Salt") }, QStringLiteral("Number")),
        2);
}

TEST_P(ConversionBackupTest, NoBackupIsMadeWhereThereIsNothingToBackUpOrNoWayToMakeIt)
{
    const struct
    {
        const char *name;
        bool tables;
        bool folderBlocked;
        const char *error;
    } cases[] = {
        { "Inventory Data", false, false, "The data folder holds no tables to back up." },
        { "Inventory/Data", true, false, "The data name \"Inventory/Data\" holds the character \"/\"" },
        { "Inventory Data", true, true, "The backup folder" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        QTemporaryDir dir;
        const QString backupFolder = dir.filePath(QStringLiteral("Backup"));
        if (c.folderBlocked) {
            // A plain file where the backup folder should be keeps the folder from being made.
            QFile blocker(backupFolder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        // All cases share the fixture's db. The first case needs no tables, so the older
        // installation is made once, for the first case that needs it.
        if (c.tables && !db.tableExists(QStringLiteral("Vendor")))
            makeOlderInstallation(db);
        const setup::ConversionBackupResult result
            = setup::BackupDataFolder(QString::fromUtf8(c.name), db, backupFolder, Now);
        EXPECT_FALSE(result.made);
        EXPECT_TRUE(result.error.startsWith(QString::fromUtf8(c.error))) << result.error.toStdString();
        EXPECT_TRUE(result.file.isEmpty());
        // A refused backup leaves no partial file behind.
        EXPECT_TRUE(filesIn(backupFolder).isEmpty());
    }
}

TEST_P(ConversionBackupTest, AnOlderBackupOfTheSameNameIsKept)
{
    makeOlderInstallation(db);
    const setup::ConversionBackupResult first
        = setup::BackupDataFolder(QStringLiteral("Inventory Data"), db, folder(), Now);
    const setup::ConversionBackupResult second
        = setup::BackupDataFolder(QStringLiteral("Inventory Data"), db, folder(), Now);
    ASSERT_TRUE(first.made && second.made);
    // The second backup at the same time gets " (1)" rather than replacing the first. Name order
    // puts the suffixed file first.
    EXPECT_EQ(filesIn(folder()),
        (QStringList { QStringLiteral("Inventory Data 2025-0302 143005 (1).dbz"),
            QStringLiteral("Inventory Data 2025-0302 143005.dbz") }));
}

TEST_P(ConversionBackupTest, ADamagedBackupIsRefusedAndTheDatabaseStaysAsItIs)
{
    makeOlderInstallation(db);
    const setup::ConversionBackupResult backup
        = setup::BackupDataFolder(QStringLiteral("Inventory Data"), db, folder(), Now);
    ASSERT_TRUE(backup.made);
    QFile file(backup.file);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Cutting the file to half its length damages it, but it still starts like a backup.
    file.resize(whole.size() / 2);
    file.close();
    db.exec(QStringLiteral(R"(DELETE FROM "Recipe")"));
    // Recipe is emptied so the check below compares against the database's current state, not the
    // backup's.
    const QString now = snapshot(db);
    EXPECT_THROW(db::restoreDatabase(backup.file, db), db::DbError);
    EXPECT_EQ(snapshot(db).toStdString(), now.toStdString());

    const QString other = m_dir.filePath(QStringLiteral("other.dbz"));
    QFile notABackup(other);
    ASSERT_TRUE(notABackup.open(QIODevice::WriteOnly));
    // Long enough that the refusal comes from the header's content, not from a file too short to
    // read.
    notABackup.write("just some text that is long enough to be read as a header");
    notABackup.close();
    EXPECT_THROW(db::readBackupInfo(other), db::DbError);
    EXPECT_THROW(db::restoreDatabase(other, db), db::DbError);
}

TALVENMARK_ON_BOTH_ENGINES(ConversionBackupTest);

// A backup of damaged pages would restore the damage: none is made, and the result says that
// the data themselves are damaged.
TEST(ConversionBackupOfDamagedData, ADamagedDatabaseFileIsNotBackedUp)
{
    const testsupport::ScratchDatabase scratch(db::Engine::Sqlite);
    // The scratch database is opened afresh for filling and for the backup, so the damage written
    // to its file in between is what the backup sees.
    makeOlderInstallation(scratch.open());
    damageSqliteTable(scratch.sqliteFile(), QStringLiteral("Inventory"));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Backup"));
    const setup::ConversionBackupResult result
        = setup::BackupDataFolder(QStringLiteral("Inventory Data"), scratch.open(), folder, Now);
    EXPECT_FALSE(result.made);
    // damaged tells a broken database apart from other refusals.
    EXPECT_TRUE(result.damaged);
    EXPECT_TRUE(result.error.contains(QStringLiteral("is damaged"))) << result.error.toStdString();
    EXPECT_TRUE(filesIn(folder).isEmpty());
}
