// Putting a backup back into the server's data it was taken of ("quaymind restore").
#include "server/ServerRestore.h"

#include "platform/db/Catalog.h"
#include "platform/db/DatabaseBackup.h"
#include "platform/db/ServerRegistry.h"
#include "server/FolderDatabase.h"
#include "tests/support/BackupParts.h"
#include "tests/support/ServerRootTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <functional>

namespace {

// Fixture for restoring a server backup. SetUp leaves two snapshots of the folder database:
// atBackup is the state the backup file holds, and since is the state after later changes. A good
// restore must bring back atBackup, and a refused one must leave since untouched.
class ServerRestoreTest : public testsupport::ServerRootTest
{
protected:
    // The data set up as the setup utility does ("Inventory Data" in the folder "Data"), with
    // rows, their conversion backup, and since then a row changed and a table made.
    void SetUp() override
    {
        // The base set-up runs first because every later step needs the server root it makes. When
        // testsupport::setUpStopped() reports true, the rest is skipped.
        ServerRootTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        init();
        // The session has to be opened as "SUser": RegApp registers first, and only then can
        // SetupDB create the data folder.
        session = openSession(QStringLiteral("SUser"));
        db::RemoteParams &params = session->remoteParams();
        addRegAppInputs(params);
        session->callProcedure(QStringLiteral("RegApp"));
        // The params object is shared between calls, so the RegApp inputs are cleared here and do
        // not reach SetupDB.
        params.clear();
        params.add(QStringLiteral("Code"), QStringLiteral("RIX"));
        params.add(QStringLiteral("Description"), QStringLiteral("Talvenmark Data"));
        params.add(QStringLiteral("DataName"), QStringLiteral("Inventory Data"));
        params.add(QStringLiteral("Directory"), QStringLiteral("Data"));
        session->callProcedure(QStringLiteral("SetupDB"));
        // SetupDB reports back through "Result" in the same params. Without true there is no
        // folder to open, so the fixture stops here.
        ASSERT_EQ(params.value(QStringLiteral("Result")), QVariant(true));

        data = server::openFolderDatabase(*session, QStringLiteral("Data"), false);
        data.exec(QStringLiteral(R"(CREATE TABLE "Shelf" ("Item" VARCHAR(20), "Quantity" INTEGER))"));
        // Three rows, each with quantity 7, so atBackup reads "Flour 7", "Rice 7", "Salt 7" after
        // the table list.
        for (const char *item : { "Flour", "Rice", "Salt" })
            data.exec(QStringLiteral(R"(INSERT INTO "Shelf" ("Item", "Quantity") VALUES (?, ?))"),
                { QString::fromLatin1(item), 7 });
        // Taken before the backup is written, so it holds exactly what the file holds.
        atBackup = content();
        QDir().mkpath(rootPath() + QStringLiteral("/Backup"));
        // The file lives under the root's Backup folder, named as a conversion backup is: data
        // name, time stamp, ".dbz".
        file = rootPath() + QStringLiteral("/Backup/Inventory Data 2025-0302 143005.dbz");
        // The description carries the data name "Inventory Data". The case whose header lacks a
        // database name relies on it to find the data.
        db::backupDatabase(data, file, db::conversionBackupDescription(QStringLiteral("Inventory Data")));
        // After the backup the quantities go to 0 and a new table "Later" appears, so a restore
        // visibly undoes both.
        data.exec(QStringLiteral(R"(UPDATE "Shelf" SET "Quantity" = 0)"));
        data.exec(QStringLiteral(R"(CREATE TABLE "Later" ("Value" INTEGER))"));
        since = content();
    }

    // The data's tables and the shelf's rows.
    QString content() const
    {
        // The first line is the comma-joined table list, so an extra table such as "Later" shows
        // up as a difference.
        QStringList lines { db::Catalog(data).tables().join(QStringLiteral(", ")) };
        // Ordered by item so two snapshots of equal data always compare equal.
        QSqlQuery rows = data.exec(QStringLiteral(R"(SELECT "Item", "Quantity" FROM "Shelf" ORDER BY "Item")"));
        while (rows.next())
            lines << rows.value(0).toString() + u' ' + rows.value(1).toString();
        return lines.join(u'\n');
    }

    // A copy of the backup with its parts changed.
    QString edited(const std::function<void(testsupport::BackupParts &)> &edit) const
    {
        // The parts come from the untouched backup each time, so edits from earlier calls never
        // pile up.
        testsupport::BackupParts parts = testsupport::readParts(file);
        edit(parts);
        const QString copy = scratchPath(QStringLiteral("edited.dbz"));
        // QFile::copy does not overwrite an existing file, so the previous edited copy is removed
        // first. Every call reuses the same scratch path.
        QFile::remove(copy);
        QFile::copy(file, copy);
        // The whole original is copied first and then has its parts rewritten, so the copy differs
        // from the backup only by the edit.
        EXPECT_TRUE(testsupport::writeParts(copy, parts));
        return copy;
    }

    std::unique_ptr<db::Session> session;
    db::Database data;
    QString file;
    QString atBackup;
    QString since;
};

// The backup names the database it was taken of; a backup of an older version does not, and is
// found by the data name of its description, which the data set-up recorded.
TEST_P(ServerRestoreTest, ABackupGoesBackIntoTheDataItWasTakenOf)
{
    const struct
    {
        const char *name;
        std::function<void(testsupport::BackupParts &)> edit;
    } cases[] = {
        { "naming its database", [](testsupport::BackupParts &) {} },
        { "of an older version, by its data name",
            [](testsupport::BackupParts &parts) { parts.header.remove(QStringLiteral("database")); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Even the unedited case restores from the scratch copy, so both cases name the same kind
        // of path.
        const QString backup = edited(c.edit);
        // The expected sentence shows the header's "created" time, read with milliseconds and
        // printed to the second.
        const QString created = testsupport::readParts(backup).header.value(QStringLiteral("created")).toString();
        QString done;
        // An empty text means no DbError was thrown.
        EXPECT_EQ(
            testsupport::dbErrorOf([&] { done = server::restoreServerBackup(rootPath(), backup); }).toStdString(), "");
        EXPECT_EQ(done.toStdString(),
            QStringLiteral("The backup file %1 was put back into \"RIX Data\" (folder \"Data\"): its data are as they "
                           "were at %2.")
                .arg(QDir::toNativeSeparators(backup),
                    QDateTime::fromString(created, Qt::ISODateWithMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                .toStdString());
        // Quantities are 7 again and "Later" is gone.
        EXPECT_EQ(content().toStdString(), atBackup.toStdString());
        // Zeroing the quantities again gives the next case a change to undo.
        data.exec(QStringLiteral(R"(UPDATE "Shelf" SET "Quantity" = 0)"));
    }
}

// Every backup that cannot be put back is refused with a sentence that says why, and the data
// stay as they are.
TEST_P(ServerRestoreTest, ABackupThatCannotBePutBackIsRefusedSayingWhy)
{
    const bool sqlite = engine() == db::Engine::Sqlite;
    // The engine this run does not use, written into a header as a mismatch.
    const QString other = db::engineName(sqlite ? db::Engine::Postgres : db::Engine::Sqlite);
    const QString notABackup = scratchPath(QStringLiteral("notes.txt"));
    {
        QFile notes(notABackup);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("Order more flour on Monday.\n");
    }
    const QString edit = QDir::toNativeSeparators(scratchPath(QStringLiteral("edited.dbz")));
    const QString root = QDir::toNativeSeparators(rootPath());
    // Each edit is wrapped so the edited copy is made only when its case runs. All cases share one
    // scratch path, so copies made earlier would overwrite each other.
    const auto backupFile = [this](const std::function<void(testsupport::BackupParts &)> &edit) {
        return [this, edit] { return edited(edit); };
    };
    const struct
    {
        const char *name;
        std::function<QString()> file;
        QString refusal; // how the sentence begins
        const char *hold = nullptr; // a statement of another connection that keeps the data busy
    } cases[] = {
        { "no backup", [&] { return notABackup; }, QStringLiteral("%1 is not a backup file.").arg(notABackup) },
        { "damaged", backupFile([](testsupport::BackupParts &parts) {
             // Inverts 16 bytes from the middle of the body. For a 100-byte body that is bytes 50
             // to 65. The body must be at least that long.
             for (qsizetype i = parts.body.size() / 2; i < parts.body.size() / 2 + 16; ++i)
                 parts.body[i] = char(~parts.body.at(i));
         }),
            QStringLiteral("The backup file %1 is damaged: ").arg(edit) },
        { "of the other engine", backupFile([&](testsupport::BackupParts &parts) {
             // The header's engine is written in lower case.
             parts.header[QStringLiteral("engine")] = other.toLower();
         }),
            QStringLiteral("The backup file %1 holds a %2 database, and the server in %3 keeps its data in %4: it "
                           "cannot be put back there.")
                .arg(edit, other, root, db::engineName(engine())) },
        // Named by its database, a backup goes into none other, whatever data name it gives.
        { "of a database this server does not hold", backupFile([](testsupport::BackupParts &parts) {
             // Because the header names a database, the data name in the description is never
             // consulted.
             parts.header[QStringLiteral("database")] = QStringLiteral("elsewhere");
         }),
            QStringLiteral("The backup file %1 was taken of the database elsewhere, which the server in %2 does not "
                           "hold, so it cannot be put back.")
                .arg(edit, root) },
        { "of an older version, of data of another name", backupFile([](testsupport::BackupParts &parts) {
             parts.header.remove(QStringLiteral("database"));
             parts.header[QStringLiteral("description")] = db::conversionBackupDescription(QStringLiteral("Bar"));
         }),
            QStringLiteral("The backup file %1 was taken of the data \"Bar\", which the server in %2 does not hold, so "
                           "it cannot be put back.")
                .arg(edit, root) },
        { "naming no data", backupFile([](testsupport::BackupParts &parts) {
             // A description that is not a conversion backup description gives no data name to
             // look up.
             parts.header.remove(QStringLiteral("database"));
             parts.header[QStringLiteral("description")] = QStringLiteral("A copy");
         }),
            QStringLiteral("The backup file %1 does not say which data it was taken of, so it cannot be put back.")
                .arg(edit) },
        { "while another program keeps the data busy", [this] { return file; },
            QStringLiteral("The restore of %1 gave up: another program kept the database busy for 1 second. Nothing "
                           "was changed; try again when the database is not in use.")
                .arg(data.databaseName()),
            sqlite ? "BEGIN IMMEDIATE" : R"(SELECT COUNT(*) FROM "Shelf")" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString backup = c.file();
        std::optional<db::Database> holder;
        if (c.hold) {
            // A second connection to the same folder database holds it busy while the restore
            // runs.
            holder = server::openFolderDatabase(*session, QStringLiteral("Data"), false);
            if (!sqlite) {
                // Should the restore wait on, the server ends the other's transaction after a while.
                holder->exec(QStringLiteral("SET idle_in_transaction_session_timeout = 20000"));
                holder->exec(QStringLiteral("BEGIN"));
            }
            // On SQLite, BEGIN IMMEDIATE takes the write lock at once.
            holder->exec(QString::fromLatin1(c.hold));
        }
        const QString error = testsupport::dbErrorOf(
            [&] { server::restoreServerBackup(rootPath(), backup, std::chrono::milliseconds(300)); });
        // Rolling back frees the lock before content() reads the data and before the next case
        // runs.
        if (holder)
            holder->exec(QStringLiteral("ROLLBACK"));
        // Checked with startsWith because some refusals, such as the damaged file, go on with
        // details.
        EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
        // Every refusal leaves quantities at 0 and "Later" in place.
        EXPECT_EQ(content().toStdString(), since.toStdString());
    }
}

TALVENMARK_ON_BOTH_ENGINES(ServerRestoreTest);

} // namespace
