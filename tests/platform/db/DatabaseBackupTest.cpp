#include "platform/db/DatabaseBackup.h"

#include "platform/db/Catalog.h"
#include "platform/db/DiskSpace.h"
#include "platform/db/Schema.h"
#include "tests/support/BackupParts.h"
#include "tests/support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

using testsupport::BackupParts;
using testsupport::EngineTest;
using testsupport::readParts;

namespace {

using namespace db::layout;

QByteArray inflated(const QByteArray &packed)
{
    z_stream stream {};
    inflateInit(&stream);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray out;
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    return out;
}

QByteArray deflated(const QByteArray &bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
        uLong(bytes.size()), 6);
    out.resize(qsizetype(size));
    return out;
}

// Every table with the digest of its rows, one line each.
QString content(const db::Database &database)
{
    QStringList lines;
    for (const QString &table : db::Catalog(database).tables()) {
        const QStringList rows = testsupport::tableRows(database, table);
        lines << QStringLiteral("%1: %2 rows %3")
                     .arg(table)
                     .arg(rows.size())
                     .arg(QString::fromLatin1(
                         QCryptographicHash::hash(rows.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex()));
    }
    return lines.join(u'\n');
}

// What a restore could change: the content and, on SQLite, the bytes of the file once
// everything is in it.
QString state(const db::Database &database)
{
    if (!database.isSqlite())
        return content(database);
    database.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QFile file(database.databaseName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return content(database) + u'\n'
        + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// The room the disk has, as the backup sees it, while the object lives.
class FreeSpace
{
public:
    explicit FreeSpace(qint64 bytes)
    {
        if (bytes >= 0)
            db::setFreeDiskSpaceProbe([bytes](const QString &) { return bytes; });
    }
    explicit FreeSpace(std::function<qint64(const QString &path)> bytes)
    {
        db::setFreeDiskSpaceProbe(std::move(bytes));
    }
    ~FreeSpace() { db::setFreeDiskSpaceProbe({}); }
};

// While the object lives, no file of this process grows past `bytes`: a write beyond fails as
// on a disk that has no more room.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

// A pg_dump archive (custom format) on which pg_restore spins for ever: the last piece of the
// first table's compressed data is said to be 5 bytes longer, taking in the end mark after it,
// so that pg_restore finds bytes after the end of the compressed stream and tries them again
// and again. An empty array when no table data is found.
QByteArray spinningArchive(QByteArray body)
{
    // An integer of the archive: a sign byte, then 4 bytes, the least significant first; -1
    // where there is none.
    const auto integerAt = [&body](qsizetype at) -> qint64 {
        if (at < 0 || at + 5 > body.size() || body.at(at) != 0)
            return -1;
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value |= quint32(quint8(body.at(at + 1 + i))) << (8 * i);
        return value;
    };
    // A table's data: the block mark 1 and its entry's number, then pieces of a zlib stream
    // (which starts with 0x78), each with its length before it, up to a length of 0.
    for (qsizetype block = 0; block + 12 < body.size(); ++block) {
        if (body.at(block) != 1 || integerAt(block + 1) < 0)
            continue;
        qsizetype piece = block + 6;
        qint64 length = integerAt(piece);
        if (length <= 0 || quint8(body.at(piece + 5)) != 0x78)
            continue;
        qsizetype last = -1;
        while (length > 0 && piece + 5 + length <= body.size()) {
            last = piece;
            piece += 5 + length;
            length = integerAt(piece);
        }
        if (length != 0 || last < 0)
            continue;
        const qint64 longer = integerAt(last) + 5;
        for (int i = 0; i < 4; ++i)
            body[last + 1 + i] = char((longer >> (8 * i)) & 0xff);
        return body;
    }
    return {};
}

// A process as the system lists it: its number, and the moment it started, which tells it apart
// from a later process that the system gave the same number once it had ended.
struct ProgramRun
{
    qint64 pid = 0;
    QByteArray started;
    QByteArray name;
    qint64 parent = 0;
    // The processor time it has used so far.
    std::chrono::milliseconds busy { 0 };
    friend bool operator==(const ProgramRun &a, const ProgramRun &b)
    {
        return a.pid == b.pid && a.started == b.started;
    }
    friend size_t qHash(const ProgramRun &run, size_t seed = 0) { return qHashMulti(seed, run.pid, run.started); }
};

// The process of that number as it runs now; none (pid 0) when it has ended.
ProgramRun runningProgram(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return {};
    // "<pid> (<name>) <state> <parent> ... <user and system time (14th, 15th)> ... <start time
    // (22nd)> ...", times in clock ticks: the name may hold blanks and brackets.
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> after = line.mid(close + 2).split(' ');
    if (open < 0 || close < open || after.size() < 20 || after.at(0) == "Z")
        return {};
    const qint64 ticks = after.at(11).toLongLong() + after.at(12).toLongLong();
    return { pid, after.at(19), line.mid(open + 1, close - open - 1), after.at(1).toLongLong(),
        std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK)) };
}

// Whether that very process still runs.
bool stillRuns(const ProgramRun &run)
{
    return runningProgram(run.pid) == run;
}

// The pg_restore and psql that a process has started and that have not ended.
QList<ProgramRun> pgProgramsOf(qint64 parent)
{
    QList<ProgramRun> children;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const ProgramRun run = runningProgram(name.toLongLong());
        if (run.pid > 0 && run.parent == parent && (run.name == "pg_restore" || run.name == "psql"))
            children << run;
    }
    return children;
}

// While the object lives, the process's temporary folder is `path`.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const QString &path)
        : m_had(qEnvironmentVariableIsSet("TMPDIR"))
        , m_saved(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolder()
    {
        if (m_had)
            qputenv("TMPDIR", m_saved);
        else
            qunsetenv("TMPDIR");
    }

private:
    bool m_had;
    QByteArray m_saved;
};

// The names in a folder, in order, one text.
std::string entriesOf(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
        .join(QStringLiteral(", "))
        .toStdString();
}

// The digest of a table's "Picture" bytes, row after row by number: exact where a value that
// is no text would be read as text.
QString blobDigest(const db::Database &database, const QString &table)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QSqlQuery query
        = database.exec(QStringLiteral(R"(SELECT "Picture" FROM %1 ORDER BY "Number")").arg(db::quoteIdent(table)));
    int rows = 0;
    while (query.next()) {
        hash.addData(query.value(0).toByteArray());
        ++rows;
    }
    return QStringLiteral("%1 pictures %2").arg(rows).arg(QString::fromLatin1(hash.result().toHex()));
}

} // namespace

// Two tables with rows, a backup of them, and then what a restore has to undo: a row and a
// table made since.
class DatabaseBackupTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        db::createTable(db, { QStringLiteral("Inventory"), { autoInc("Number"), string("Description", 40) }, {} });
        db::createTable(db, { QStringLiteral("Vendor"), { string("Code", 10), string("Name", 30) }, {} });
        // Rows enough for the item table to take several pages of an SQLite file.
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral(R"(INSERT INTO "Inventory" ("Description") VALUES (?))"),
                { QStringLiteral("Item number %1 of the backup").arg(i) });
        db.exec(QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Name") VALUES (?, ?))"),
            { QStringLiteral("ACME"), QStringLiteral("Acme Foods") });
        m_atBackup = content(db);
        m_file = m_dir.filePath(QStringLiteral("backup.dbz"));
        db::backupDatabase(db, m_file, QStringLiteral("Test backup"));
        db.exec(QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Name") VALUES (?, ?))"),
            { QStringLiteral("LATER"), QStringLiteral("Made since") });
        db.exec(QStringLiteral(R"(CREATE TABLE "Later" ("Value" INTEGER))"));
    }

    // A copy of the backup with its parts changed.
    QString edited(const std::function<void(BackupParts &)> &edit)
    {
        BackupParts parts = readParts(m_file);
        edit(parts);
        const QString file = m_dir.filePath(QStringLiteral("edited.dbz"));
        QFile::remove(file);
        QFile::copy(m_file, file);
        EXPECT_TRUE(testsupport::writeParts(file, parts));
        return file;
    }

    QTemporaryDir m_dir;
    QString m_file;
    QString m_atBackup;
};

TEST_P(DatabaseBackupTest, ASoundBackupRestoresWhicheverWayItsHeaderSpellsTheTables)
{
    const bool sqlite = engine() == db::Engine::Sqlite;
    const struct
    {
        const char *name;
        bool onSqlite;
        bool onPostgres;
        std::function<void(BackupParts &)> edit;
    } cases[] = {
        { "as written", true, true, [](BackupParts &) {} },
        { "tables named in lower case", true, true,
            [](BackupParts &parts) {
                parts.header[QStringLiteral("tables")]
                    = QJsonArray { QStringLiteral("inventory"), QStringLiteral("vendor") };
            } },
        { "an older backup, without the size", true, false,
            [](BackupParts &parts) { parts.header.remove(QStringLiteral("size")); } },
    };
    for (const auto &c : cases) {
        if (!(sqlite ? c.onSqlite : c.onPostgres))
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(testsupport::dbErrorOf([&] { db::restoreDatabase(edited(c.edit), db); }).toStdString(), "");
        EXPECT_EQ(content(db).toStdString(), m_atBackup.toStdString());
        db.exec(QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "Later" ("Value" INTEGER))"));
    }
}

// Each backup below is damaged in the smallest way that shows it; the restore refuses it with a
// clear message before it changes anything.
TEST_P(DatabaseBackupTest, ADamagedBackupIsRefusedAndTheDatabaseStaysAsItWas)
{
    const bool sqlite = engine() == db::Engine::Sqlite;
    const struct
    {
        const char *name;
        bool onSqlite;
        bool onPostgres;
        std::function<void(BackupParts &)> damage;
        const char *refusal = "is damaged";
        qint64 free = -1; // the room on the disk, where the case gives it
    } cases[] = {
        { "one damaged page", true, false,
            [](BackupParts &parts) {
                QByteArray image = inflated(parts.body);
                const int pageSize = (quint8(image.at(16)) << 8) | quint8(image.at(17));
                image.replace(pageSize, pageSize, QByteArray(pageSize, '\x5a'));
                parts.body = deflated(image);
            } },
        { "damaged table of contents", false, true,
            [](BackupParts &parts) {
                for (qsizetype i = parts.body.size() / 2; i < parts.body.size() / 2 + 16; ++i)
                    parts.body[i] = char(~parts.body.at(i));
            } },
        { "damaged rows", false, true,
            [](BackupParts &parts) {
                for (qsizetype i = parts.body.size() - 64; i < parts.body.size() - 48; ++i)
                    parts.body[i] = char(~parts.body.at(i));
            } },
        { "no tables listed", true, true,
            [](BackupParts &parts) { parts.header[QStringLiteral("tables")] = QJsonArray(); } },
        { "one table of two listed", true, true,
            [](BackupParts &parts) {
                parts.header[QStringLiteral("tables")] = QJsonArray { QStringLiteral("inventory") };
            } },
        { "tables given as a text", true, true,
            [](BackupParts &parts) { parts.header[QStringLiteral("tables")] = QStringLiteral("Inventory"); } },
        { "bytes after the packed copy", true, false, [](BackupParts &parts) { parts.body.append('x'); } },
        { "stated size smaller than the copy", true, false,
            [](BackupParts &parts) {
                parts.header[QStringLiteral("size")] = parts.header.value(QStringLiteral("size")).toDouble() - 1;
            } },
        { "stated size larger than the copy", true, false,
            [](BackupParts &parts) {
                parts.header[QStringLiteral("size")] = parts.header.value(QStringLiteral("size")).toDouble() + 1;
            } },
        // What is unpacked must fit on the disk; an older backup without its size stops when the
        // disk would be full.
        { "no room to unpack", true, false, [](BackupParts &) {}, "cannot be unpacked: The disk holding", 0 },
        { "no room to unpack an older backup", true, false,
            [](BackupParts &parts) { parts.header.remove(QStringLiteral("size")); },
            "cannot be unpacked: The disk holding", 1000 },
    };
    const QString before = state(db);
    for (const auto &c : cases) {
        if (!(sqlite ? c.onSqlite : c.onPostgres))
            continue;
        SCOPED_TRACE(c.name);
        const QString file = edited(c.damage);
        const FreeSpace room(c.free);
        const QString error = testsupport::dbErrorOf([&] { db::restoreDatabase(file, db); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("The backup file %1 %2").arg(file, QLatin1String(c.refusal))))
            << error.toStdString();
        EXPECT_EQ(state(db).toStdString(), before.toStdString());
    }
}

// The backup runs out of room where it writes: beside the backup file, where SQLite's copy is
// staged and the file itself written. The message names the full disk, or else gives the
// system's reason.
TEST_P(DatabaseBackupTest, ABackupThatRunsOutOfRoomSaysWhichDiskIsFull)
{
    const QString where = QDir::toNativeSeparators(m_dir.path());
    const struct
    {
        const char *name;
        qint64 free;
        bool full;
    } cases[] = {
        { "a full disk", 0, true },
        { "a disk with room", qint64(1) << 40, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = m_dir.filePath(QStringLiteral("full.dbz"));
        QString error;
        {
            const FreeSpace room(c.free);
            const FileSizeLimit limit(512);
            error = testsupport::dbErrorOf([&] { db::backupDatabase(db, file, QStringLiteral("Test backup")); });
        }
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(QStringLiteral("Unknown error"))) << error.toStdString();
        EXPECT_EQ(error.contains(QStringLiteral("The disk holding %1").arg(where))
                && error.contains(QStringLiteral(" is full")),
            c.full)
            << error.toStdString();
    }
}

// Another program holding a lock the restore needs makes the restore give up after the time it
// is given, saying why, instead of waiting for ever; the database stays as it was. On SQLite the
// lock is the database's write lock; on PostgreSQL a lock on a table, which the restore takes
// first, or on a table's counter, which pg_restore's script takes on its own.
TEST_P(DatabaseBackupTest, ARestoreGivesUpOnADatabaseKeptBusy)
{
    const struct
    {
        const char *name;
        db::Engine engine;
        const char *hold;
    } cases[] = {
        { "a writer", db::Engine::Sqlite, "BEGIN IMMEDIATE" },
        { "a table read", db::Engine::Postgres, R"(SELECT COUNT(*) FROM "Vendor")" },
        { "a number drawn", db::Engine::Postgres,
            R"(SELECT nextval(pg_get_serial_sequence('"Inventory"', 'Number')))" },
    };
    const QString before = state(db);
    for (const auto &c : cases) {
        if (c.engine != engine())
            continue;
        SCOPED_TRACE(c.name);
        const db::Database other = openAnother();
        if (engine() == db::Engine::Postgres) {
            // Should the restore wait on, the server ends the other's transaction after a while.
            other.exec(QStringLiteral("SET idle_in_transaction_session_timeout = 20000"));
            other.exec(QStringLiteral("BEGIN"));
        }
        other.exec(QString::fromUtf8(c.hold));
        QElapsedTimer timer;
        timer.start();
        const QString error
            = testsupport::dbErrorOf([&] { db::restoreDatabase(m_file, db, std::chrono::milliseconds(300)); });
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_NO_THROW(other.exec(QStringLiteral("ROLLBACK")));
        EXPECT_TRUE(error.contains(QStringLiteral("kept the database busy"))) << error.toStdString();
        EXPECT_EQ(state(db).toStdString(), before.toStdString());
    }
}

// A backup of a restaurant's size: megabytes that no compression makes smaller, so that the
// engine's copy is many times what a pipe or a buffer holds at once.
TEST_P(DatabaseBackupTest, ABackupOfSeveralMegabytesRestores)
{
    db::createTable(db, { QStringLiteral("Pictures"), { autoInc("Number"), blob("Picture") }, {} });
    QRandomGenerator random(43);
    for (int i = 0; i < 40; ++i) {
        QByteArray picture(128 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
        db.exec(QStringLiteral(R"(INSERT INTO "Pictures" ("Picture") VALUES (?))"), { picture });
    }
    const QString atBackup = content(db) + u'\n' + blobDigest(db, QStringLiteral("Pictures"));
    const QString file = m_dir.filePath(QStringLiteral("large.dbz"));
    db::backupDatabase(db, file, QStringLiteral("Test backup"));
    ASSERT_GT(QFileInfo(file).size(), 5 * 1024 * 1024);
    db.exec(QStringLiteral(R"(DELETE FROM "Pictures" WHERE "Number" > 20)"));
    db.exec(QStringLiteral(R"(UPDATE "Vendor" SET "Name" = ?)"), { QStringLiteral("Changed since") });

    EXPECT_EQ(testsupport::dbErrorOf([&] { db::restoreDatabase(file, db); }).toStdString(), "");
    EXPECT_EQ((content(db) + u'\n' + blobDigest(db, QStringLiteral("Pictures"))).toStdString(), atBackup.toStdString());
}

TALVENMARK_ON_BOTH_ENGINES(DatabaseBackupTest);

// SQLite's copy, packed by a backup or unpacked by a restore, is staged beside where the work
// goes: the temporary folder is never written, and a run that is killed leaves its copy only
// where the next run in that place removes it.
class SqliteStagingTest : public DatabaseBackupTest
{
protected:
    QString databaseFolder() const { return QFileInfo(db.databaseName()).absolutePath(); }
};

TEST_P(SqliteStagingTest, NeitherABackupNorARestoreNeedsTheTemporaryFolder)
{
    // A temporary "folder" that is a plain file: nothing can be made in it.
    QTemporaryDir scratch;
    const QString temporary = scratch.filePath(QStringLiteral("not a folder"));
    QFile blocker(temporary);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TemporaryFolder folder(temporary);
    const QString file = m_dir.filePath(QStringLiteral("again.dbz"));
    EXPECT_EQ(
        testsupport::dbErrorOf([&] { db::backupDatabase(db, file, QStringLiteral("Test backup")); }).toStdString(), "");
    EXPECT_EQ(testsupport::dbErrorOf([&] { db::restoreDatabase(m_file, db); }).toStdString(), "");
    EXPECT_EQ(content(db).toStdString(), m_atBackup.toStdString());
    EXPECT_EQ(entriesOf(m_dir.path()), "again.dbz, backup.dbz");
}

// The probe is killed at its second page written: while SQLite copies the database for a
// backup, or while a restore unpacks its copy.
TEST_P(SqliteStagingTest, ACopyLeftByAKilledRunIsRemovedByTheNextRunInThatPlace)
{
    const struct
    {
        const char *name;
        bool backup;
    } cases[] = { { "backup", true }, { "restore", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString place = c.backup ? m_dir.path() : databaseFolder();
        const QString file = m_dir.filePath(QStringLiteral("killed.dbz"));
        const std::string before = entriesOf(place);
        QTemporaryDir temporary;
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(BACKUP_PROBE),
            c.backup ? QStringList { QStringLiteral("backup"), db.databaseName(), file, QStringLiteral("4096") }
                     : QStringList { QStringLiteral("restore"), m_file, db.databaseName(), QStringLiteral("4096") });
        ASSERT_TRUE(probe.waitForFinished(60000));
        ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit) << probe.readAllStandardOutput().toStdString();
        EXPECT_EQ(entriesOf(temporary.path()), "");
        EXPECT_TRUE(!c.backup || !QFileInfo::exists(file));

        if (c.backup)
            db::backupDatabase(db, file, QStringLiteral("Test backup"));
        else
            db::restoreDatabase(m_file, db);
        EXPECT_EQ(entriesOf(place), c.backup ? "backup.dbz, killed.dbz" : before);
    }
}

// Another run that goes on keeps its staged copy; once it has gone, the copy is removed.
TEST_P(SqliteStagingTest, TheCopyOfARunThatGoesOnIsKept)
{
    const QString other = m_dir.filePath(QStringLiteral("talvenmark-staging-other"));
    ASSERT_TRUE(QDir().mkpath(other));
    QFile image(QDir(other).filePath(QStringLiteral("image.sqlite")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.close();
    {
        const int lock = ::open(QFile::encodeName(other).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        db::backupDatabase(db, m_dir.filePath(QStringLiteral("first.dbz")), QStringLiteral("Test backup"));
        EXPECT_TRUE(QFileInfo::exists(image.fileName()));
        ::close(lock);
    }
    db::backupDatabase(db, m_dir.filePath(QStringLiteral("second.dbz")), QStringLiteral("Test backup"));
    EXPECT_FALSE(QFileInfo::exists(other));
}

INSTANTIATE_TEST_SUITE_P(
    Engines, SqliteStagingTest, ::testing::Values(db::Engine::Sqlite), testsupport::engineParamName);

// On PostgreSQL the restore runs statements one after the other: one that fails part way (a view
// made since the backup keeps the server from replacing the table under it) leaves every table
// as it was. SQLite replaces the whole file at once.
class PostgresBackupTest : public DatabaseBackupTest
{
};

TEST_P(PostgresBackupTest, ARestoreThatFailsPartWayLeavesTheDatabaseAsItWas)
{
    db.exec(QStringLiteral(R"(CREATE VIEW "Cheap" AS SELECT * FROM "Inventory")"));
    const QString before = state(db);
    const QString error = testsupport::dbErrorOf([&] { db::restoreDatabase(m_file, db); });
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("The restore of %1 failed; the database was left as it was: ").arg(db.databaseName())))
        << error.toStdString();
    EXPECT_EQ(state(db).toStdString(), before.toStdString());
}

// PostgreSQL tells table names apart by letter case: a table made since the backup is removed
// even where the backup holds one whose name differs from it in letter case only.
TEST_P(PostgresBackupTest, ATableNamedLikeABackedUpOneButForLetterCaseIsRemoved)
{
    db.exec(QStringLiteral(R"(CREATE TABLE "inventory" ("Value" INTEGER))"));
    db.exec(QStringLiteral(R"(INSERT INTO "inventory" ("Value") VALUES (1))"));
    db::restoreDatabase(m_file, db);
    EXPECT_EQ(content(db).toStdString(), m_atBackup.toStdString());
}

// An archive on which pg_restore spins for ever: the restore ends by its limit of no progress,
// and when its caller is killed while pg_restore spins (psql waiting for it), pg_restore and psql
// die with it. Either way none of them goes on, and the database stays as it was. What is
// asserted holds however slowly the machine runs: the caller is killed once its pg_restore has
// spun for a while of processor time, not of the clock, and a program counts as running on only
// while the very process it started does.
TEST_P(PostgresBackupTest, NoPgRestoreOutlivesARestoreThatMakesNoProgress)
{
    BackupParts parts = readParts(m_file);
    parts.body = spinningArchive(parts.body);
    ASSERT_FALSE(parts.body.isEmpty());
    const QString file = m_dir.filePath(QStringLiteral("spinning.dbz"));
    QFile::copy(m_file, file);
    ASSERT_TRUE(testsupport::writeParts(file, parts));
    const QString before = state(db);
    const struct
    {
        const char *name;
        bool killed;
    } cases[] = { { "ended by its limit", false }, { "its caller killed", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const db::PgAddress address = scratch().pgAddress();
        QProcess probe;
        probe.start(QStringLiteral(BACKUP_PROBE),
            { QStringLiteral("restore-pg"), file, address.host, QString::number(address.port), address.user,
                address.password, address.database, QString::number(c.killed ? 600000 : 2000) });
        ASSERT_TRUE(probe.waitForStarted());
        const qint64 probeId = probe.processId();
        // The programs the probe starts, watched until it ends, or, where it is to be killed,
        // until its pg_restore spins (far longer on the processor than a sound archive this small
        // takes) while psql waits for its statements.
        QSet<ProgramRun> started;
        QDeadlineTimer limit(std::chrono::seconds(120));
        while (probe.state() != QProcess::NotRunning && !limit.hasExpired()) {
            bool applying = false;
            bool spinning = false;
            for (const ProgramRun &run : pgProgramsOf(probeId)) {
                started << run;
                applying = applying || run.name == "psql";
                spinning = spinning || (run.name == "pg_restore" && run.busy >= std::chrono::milliseconds(500));
            }
            if (c.killed && applying && spinning)
                probe.kill();
            probe.waitForFinished(20);
        }
        const bool ended = probe.state() == QProcess::NotRunning;
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        EXPECT_TRUE(ended);
        EXPECT_FALSE(started.isEmpty());
        if (!c.killed) {
            EXPECT_EQ(probe.exitCode(), 1);
            EXPECT_TRUE(probe.readAllStandardOutput().contains("made no progress"));
        }
        QSet<ProgramRun> left = started;
        limit.setRemainingTime(std::chrono::seconds(60));
        while (!left.isEmpty() && !limit.hasExpired()) {
            for (const ProgramRun &run : QSet<ProgramRun>(left))
                if (!stillRuns(run))
                    left.remove(run);
            QThread::msleep(20);
        }
        EXPECT_TRUE(left.isEmpty()) << left.size() << " of the programs it started still run";
        for (const ProgramRun &run : left)
            if (stillRuns(run))
                ::kill(pid_t(run.pid), SIGKILL);
        EXPECT_EQ(state(db).toStdString(), before.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engines, PostgresBackupTest, ::testing::Values(db::Engine::Postgres), testsupport::engineParamName);
