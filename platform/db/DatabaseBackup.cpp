#include "platform/db/DatabaseBackup.h"

#include "platform/db/BusyLimit.h"
#include "platform/db/Catalog.h"
#include "platform/db/DiskSpace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace db {

namespace {

// The first bytes of every backup file, then the header's length (32 bits, little-endian)
// and the header itself.
constexpr char Signature[8] = { 'T', 'L', 'V', 'B', 'A', 'K', '\r', '\n' };
constexpr int FormatVersion = 1;
constexpr qint64 ChunkSize = 256 * 1024;
// The description of a conversion's backup, before its data name.
constexpr char ConversionBackupLead[] = "Conversion Backup for ";
// How many lines of SQLite's check a message quotes.
constexpr int CheckLinesShown = 3;
// The largest size a header may state: what a JSON number holds exactly.
constexpr double LargestSize = 9007199254740992.0;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Table names as the programs compare them: regardless of letter case.
QStringList folded(const QStringList &tables)
{
    QStringList names;
    for (const QString &table : tables)
        names << table.toCaseFolded();
    names.sort();
    return names;
}

DbError damaged(const QString &file, const QString &why)
{
    return DbError(QStringLiteral("The backup file %1 is damaged: %2").arg(native(file), why));
}

// A write that failed: the full disk when it is one, else the system's reason.
DbError writeError(const QString &what, const QString &path, const QString &reason, qint64 needed = 0)
{
    if (diskIsFull(path, needed))
        return DbError(QStringLiteral("%1: %2").arg(what, diskFullText(path)));
    return DbError(QStringLiteral("%1: %2").arg(what, reason));
}

// Writes all the bytes into a file, however many writes it takes; `path` names the file for
// the message when it cannot.
void writeAll(QIODevice &out, const char *data, qint64 size, const QString &path, const QString &what)
{
    while (size > 0) {
        const qint64 written = out.write(data, size);
        if (written <= 0)
            throw writeError(what, path, out.errorString(), size);
        data += written;
        size -= written;
    }
}

QByteArray headerBytes(const BackupInfo &info)
{
    QJsonArray tables;
    for (const QString &table : info.tables)
        tables.append(table);
    QJsonObject header { { QStringLiteral("format"), FormatVersion },
        { QStringLiteral("engine"),
            info.engine == Engine::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite") },
        { QStringLiteral("description"), info.description },
        { QStringLiteral("created"), info.created.toString(Qt::ISODateWithMs) },
        { QStringLiteral("database"), info.database }, { QStringLiteral("tables"), tables } };
    if (info.size >= 0)
        header.insert(QStringLiteral("size"), double(info.size));
    const QByteArray json = QJsonDocument(header).toJson(QJsonDocument::Compact);
    QByteArray bytes(Signature, sizeof Signature);
    const quint32 length = quint32(json.size());
    for (int i = 0; i < 4; ++i)
        bytes.append(char((length >> (8 * i)) & 0xff));
    return bytes + json;
}

// Reads the header and leaves the file positioned at the engine's copy. Every value must have
// its type: a list of tables that is no list would make a restore take the wrong tables.
BackupInfo readHeader(QFile &file)
{
    const QString name = native(file.fileName());
    const QByteArray start = file.read(sizeof Signature + 4);
    if (start.size() != int(sizeof Signature + 4) || !start.startsWith(QByteArray(Signature, sizeof Signature)))
        throw DbError(QStringLiteral("%1 is not a backup file.").arg(name));
    quint32 length = 0;
    for (int i = 0; i < 4; ++i)
        length |= quint32(quint8(start.at(int(sizeof Signature) + i))) << (8 * i);
    if (length > 16 * 1024 * 1024)
        throw damaged(file.fileName(), QStringLiteral("its header is too long."));
    const QByteArray json = file.read(length);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (json.size() != int(length) || error.error != QJsonParseError::NoError || !document.isObject())
        throw damaged(file.fileName(), QStringLiteral("its header cannot be read."));
    const QJsonObject header = document.object();
    if (header.value(QStringLiteral("format")).toInt() != FormatVersion)
        throw DbError(QStringLiteral("The backup file %1 has a format this program does not know.").arg(name));
    BackupInfo info;
    const QString engine = header.value(QStringLiteral("engine")).toString();
    if (engine == QLatin1String("postgresql"))
        info.engine = Engine::Postgres;
    else if (engine == QLatin1String("sqlite"))
        info.engine = Engine::Sqlite;
    else
        throw DbError(QStringLiteral("The backup file %1 names an unknown engine \"%2\".").arg(name, engine));
    for (const char *key : { "description", "created", "database" }) {
        const QJsonValue value = header.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isString())
            throw damaged(file.fileName(), QStringLiteral("the %1 in its header is no text.").arg(QLatin1String(key)));
    }
    info.description = header.value(QStringLiteral("description")).toString();
    info.created = QDateTime::fromString(header.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
    info.database = header.value(QStringLiteral("database")).toString();
    const QJsonValue tables = header.value(QStringLiteral("tables"));
    if (!tables.isArray())
        throw damaged(file.fileName(), QStringLiteral("its header does not list the tables it holds."));
    for (const QJsonValue &table : tables.toArray()) {
        if (!table.isString() || table.toString().isEmpty())
            throw damaged(file.fileName(), QStringLiteral("its header lists a table without a name."));
        info.tables << table.toString();
    }
    if (header.contains(QStringLiteral("size"))) {
        const QJsonValue size = header.value(QStringLiteral("size"));
        const double bytes = size.toDouble(-1);
        if (!size.isDouble() || bytes < 0 || bytes > LargestSize || std::floor(bytes) != bytes)
            throw damaged(file.fileName(), QStringLiteral("the size in its header is no number of bytes."));
        info.size = qint64(bytes);
    }
    return info;
}

DbError otherTables(const QString &file, const QStringList &listed, const QStringList &held)
{
    return damaged(file,
        QStringLiteral("its header lists the tables (%1), but it holds (%2).")
            .arg(listed.join(QStringLiteral(", ")), held.join(QStringLiteral(", "))));
}

// --- Staging folders

// The name every staging folder starts with.
constexpr char StagingPrefix[] = "talvenmark-staging-";

// A folder of its own for the copy of an SQLite database that a backup or a restore works on,
// made beside where the work goes (the backup file's folder, the restored database's folder),
// so that the copy takes its room on that disk and is never left anywhere else. While a run
// uses it, it is locked by a lock the system lets go when the process ends, however it ends: a
// staging folder whose lock is free was left by a run that was killed, and the next run in the
// same place removes it before it makes its own.
class StagingFolder
{
public:
    explicit StagingFolder(const QString &beside)
    {
        removeAbandoned(beside);
        // Another run's clean-up may take the new folder between its making and its lock; then
        // it is made again.
        for (int attempt = 0; attempt < 3 && m_lock < 0; ++attempt) {
            QTemporaryDir made(QDir(beside).filePath(QLatin1String(StagingPrefix) + QStringLiteral("XXXXXX")));
            if (!made.isValid())
                throw DbError(
                    QStringLiteral("No staging folder can be made in %1: %2").arg(native(beside), made.errorString()));
            const int lock = lockFolder(made.path(), LOCK_EX | LOCK_NB);
            if (lock >= 0 && isSameFolder(lock, made.path())) {
                made.setAutoRemove(false);
                m_path = made.path();
                m_lock = lock;
            } else if (lock >= 0) {
                ::close(lock);
            }
        }
        if (m_lock < 0)
            throw DbError(QStringLiteral("No staging folder can be kept in %1.").arg(native(beside)));
    }
    ~StagingFolder()
    {
        QDir(m_path).removeRecursively();
        ::close(m_lock);
    }
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    QString filePath(const QString &name) const { return QDir(m_path).filePath(name); }

private:
    // The folder opened and locked (`how`: flock's operation), or -1.
    static int lockFolder(const QString &path, int how)
    {
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return -1;
        if (::flock(descriptor, how) != 0) {
            ::close(descriptor);
            return -1;
        }
        return descriptor;
    }

    static bool isSameFolder(int descriptor, const QString &path)
    {
        struct stat held
        {
        };
        struct stat named
        {
        };
        return ::fstat(descriptor, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

    static void removeAbandoned(const QString &folder)
    {
        const QDir dir(folder);
        const QStringList names = dir.entryList({ QLatin1String(StagingPrefix) + u'*' },
            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QString &name : names) {
            const int lock = lockFolder(dir.filePath(name), LOCK_EX | LOCK_NB);
            if (lock < 0)
                continue; // in use by a run that goes on
            QDir(dir.filePath(name)).removeRecursively();
            ::close(lock);
        }
    }

    QString m_path;
    int m_lock = -1;
};

// --- zlib streams

void deflateInto(QIODevice &in, QIODevice &out, int level, const QString &outFile)
{
    z_stream stream {};
    if (deflateInit(&stream, level) != Z_OK)
        throw DbError(QStringLiteral("The compression could not start."));
    const QString what = QStringLiteral("The backup file %1 cannot be written").arg(native(outFile));
    QByteArray input;
    QByteArray output(int(ChunkSize), Qt::Uninitialized);
    int flush = Z_NO_FLUSH;
    try {
        do {
            input = in.read(ChunkSize);
            flush = in.atEnd() ? Z_FINISH : Z_NO_FLUSH;
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(input.size());
            do {
                stream.next_out = reinterpret_cast<Bytef *>(output.data());
                stream.avail_out = uInt(output.size());
                deflate(&stream, flush);
                writeAll(out, output.constData(), output.size() - qint64(stream.avail_out), outFile, what);
            } while (stream.avail_out == 0);
        } while (flush != Z_FINISH);
    } catch (...) {
        deflateEnd(&stream);
        throw;
    }
    deflateEnd(&stream);
}

// Unpacks the rest of `in` into `out`, which takes at most `limit` bytes (-1: any number);
// `tooLarge` says why a stream past the limit is refused. The stream must end where the file
// ends. A write that fails says `what` failed, naming the disk of `place` when it is full.
void inflateInto(QFile &in, QFile &out, qint64 limit, const std::function<DbError()> &tooLarge, const QString &what,
    const QString &place)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        throw DbError(QStringLiteral("The decompression could not start."));
    const QString file = in.fileName();
    QByteArray input;
    QByteArray output(int(ChunkSize), Qt::Uninitialized);
    qint64 total = 0;
    int status = Z_OK;
    try {
        while (status != Z_STREAM_END) {
            input = in.read(ChunkSize);
            if (input.isEmpty())
                throw damaged(file, QStringLiteral("it ends too early."));
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(input.size());
            do {
                stream.next_out = reinterpret_cast<Bytef *>(output.data());
                stream.avail_out = uInt(output.size());
                status = inflate(&stream, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                    throw damaged(file, QStringLiteral("its data cannot be unpacked."));
                const qint64 produced = output.size() - qint64(stream.avail_out);
                total += produced;
                if (limit >= 0 && total > limit)
                    throw tooLarge();
                writeAll(out, output.constData(), produced, place, what);
            } while (stream.avail_out == 0 && status != Z_STREAM_END);
        }
        if (stream.avail_in > 0 || !in.atEnd())
            throw damaged(file, QStringLiteral("it holds data after the end of its packed copy."));
    } catch (...) {
        inflateEnd(&stream);
        throw;
    }
    inflateEnd(&stream);
}

// --- SQLite

struct SqliteHandle
{
    sqlite3 *db = nullptr;
    ~SqliteHandle()
    {
        if (db)
            sqlite3_close_v2(db);
    }
};

void openSqlite(SqliteHandle &handle, const QString &file, int flags)
{
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle.db, flags, nullptr) != SQLITE_OK)
        throw DbError(
            QStringLiteral("Cannot open the database file %1: %2")
                .arg(native(file), QString::fromUtf8(handle.db ? sqlite3_errmsg(handle.db) : "out of memory")));
    sqlite3_busy_timeout(handle.db, int(DefaultBusyLimit.count()));
}

// The first column of every row of a statement; throws DbError with SQLite's own text.
QStringList sqliteColumn(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    QStringList values;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (status != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    return values;
}

// What is wrong with the SQLite database in a file, read without writing it, or an empty
// text: no database at all, an empty file, or pages that fail `check` (quick_check or
// integrity_check).
QString sqliteDamage(const QString &file, const char *check)
{
    SqliteHandle handle;
    openSqlite(handle, file, SQLITE_OPEN_READONLY);
    try {
        if (sqliteColumn(handle.db, "PRAGMA page_count").value(0).toLongLong() == 0)
            return QStringLiteral("it holds no database (the file is empty).");
        const QStringList found = sqliteColumn(handle.db, check);
        if (found == QStringList { QStringLiteral("ok") })
            return {};
        return QStringLiteral("SQLite's check finds: %1").arg(found.mid(0, CheckLinesShown).join(QStringLiteral("; ")));
    } catch (const DbError &error) {
        return error.message();
    }
}

QStringList sqliteTables(const QString &file)
{
    SqliteHandle handle;
    openSqlite(handle, file, SQLITE_OPEN_READONLY);
    QStringList tables = sqliteColumn(handle.db,
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\'");
    tables.sort();
    return tables;
}

// What ended a restore or a copy that waited `busyLimit` for another program to let go of the
// database.
DbError keptBusy(const QString &what, std::chrono::milliseconds busyLimit, const QString &code)
{
    return DbError(QStringLiteral("%1 gave up: another program kept the database busy for %2. Nothing was "
                                  "changed; try again when the database is not in use.")
                       .arg(what, secondsText(busyLimit)),
        code);
}

// Copies one SQLite database into another with SQLite's online backup: a consistent image
// of the source, whatever other connections do meanwhile. The copy is one transaction of the
// destination: a failed copy leaves it as it was.
// Another connection that keeps either database busy is waited for up to `busyLimit`, then the
// copy gives up instead of waiting for ever.
void copySqlite(sqlite3 *from, sqlite3 *to, const QString &what, const QString &destination,
    std::chrono::milliseconds busyLimit = DefaultBusyLimit)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DbError(QStringLiteral("%1 could not start: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(to))));
    QElapsedTimer busy;
    int status = SQLITE_OK;
    do {
        status = sqlite3_backup_step(backup, -1);
        if (status != SQLITE_BUSY && status != SQLITE_LOCKED) {
            busy.invalidate();
            continue;
        }
        if (!busy.isValid())
            busy.start();
        else if (busy.elapsed() >= busyLimit.count())
            break;
        sqlite3_sleep(50);
    } while (status == SQLITE_OK || status == SQLITE_BUSY || status == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (status == SQLITE_DONE)
        return;
    if (status == SQLITE_BUSY || status == SQLITE_LOCKED)
        throw keptBusy(what, busyLimit, QString::number(status));
    // A full disk shows as "database or disk is full" or, with a few kilobytes left, as
    // "disk I/O error".
    const QString reason = QString::fromUtf8(sqlite3_errstr(status));
    if ((status & 0xff) == SQLITE_FULL || (status & 0xff) == SQLITE_IOERR)
        throw DbError(
            writeError(QStringLiteral("%1 failed").arg(what), destination, reason).message(), QString::number(status));
    throw DbError(QStringLiteral("%1 failed: %2").arg(what, reason), QString::number(status));
}

void backupSqlite(const Database &database, BackupInfo &info, QSaveFile &out, const QString &file, int level)
{
    const QString what = QStringLiteral("The backup file %1 cannot be written").arg(native(file));
    // The copy is made beside the backup file, on the disk that has to hold the backup anyway.
    const StagingFolder staging(QFileInfo(file).absolutePath());
    const QString image = staging.filePath(QStringLiteral("image.sqlite"));
    const QString source = database.databaseName();
    {
        SqliteHandle from;
        SqliteHandle copy;
        openSqlite(from, source, SQLITE_OPEN_READONLY);
        const qint64 size = sqliteColumn(from.db, "PRAGMA page_count").value(0).toLongLong()
            * sqliteColumn(from.db, "PRAGMA page_size").value(0).toLongLong();
        if (diskIsFull(file, size))
            throw DbError(QStringLiteral("%1: %2").arg(what, diskFullText(file)));
        openSqlite(copy, image, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        copySqlite(from.db, copy.db, QStringLiteral("The backup of %1").arg(native(source)), file);
    }
    // A backup of damaged pages would restore the damage: none is made.
    if (const QString damage = sqliteDamage(image, "PRAGMA quick_check"); !damage.isEmpty())
        throw DatabaseDamaged(
            QStringLiteral("The database %1 is damaged, so no backup was made of it: %2").arg(native(source), damage));
    // The header describes the copy as it is.
    info.tables = sqliteTables(image);
    info.size = QFileInfo(image).size();
    const QByteArray header = headerBytes(info);
    writeAll(out, header.constData(), header.size(), file, what);
    QFile in(image);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The backup copy cannot be read: %1").arg(in.errorString()));
    deflateInto(in, out, level, file);
}

void restoreSqlite(QFile &file, const BackupInfo &info, const Database &database, std::chrono::milliseconds busyLimit)
{
    const QString target = database.databaseName();
    const QString cannotUnpack = QStringLiteral("The backup file %1 cannot be unpacked").arg(native(file.fileName()));
    // What is unpacked stays within what the header states and the room on the disk: a small
    // file must not fill the disk.
    if (info.size >= 0 && diskIsFull(target, info.size))
        throw DbError(QStringLiteral("%1: %2").arg(cannotUnpack, diskFullText(target)));
    // The copy is unpacked beside the database, on the disk the restore writes anyway.
    const StagingFolder staging(QFileInfo(target).absolutePath());
    const QString image = staging.filePath(QStringLiteral("image.sqlite"));
    qint64 limit = info.size;
    std::function<DbError()> tooLarge = [&] {
        return damaged(
            file.fileName(), QStringLiteral("it unpacks to more than the %1 bytes its header states.").arg(info.size));
    };
    if (limit < 0) {
        const qint64 free = freeDiskSpace(target);
        if (free >= 0) {
            limit = free;
            tooLarge = [&] { return DbError(QStringLiteral("%1: %2").arg(cannotUnpack, diskFullText(target))); };
        }
    }
    {
        QFile out(image);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw DbError(QStringLiteral("%1: %2").arg(cannotUnpack, out.errorString()));
        inflateInto(file, out, limit, tooLarge, cannotUnpack, target);
        if (info.size >= 0 && out.size() != info.size)
            throw damaged(file.fileName(),
                QStringLiteral("it unpacks to %1 bytes, not the %2 its header states.").arg(out.size()).arg(info.size));
    }
    // The copy is checked whole before the database is touched.
    if (const QString damage = sqliteDamage(image, "PRAGMA integrity_check"); !damage.isEmpty())
        throw damaged(file.fileName(), QStringLiteral("its copy of the database is damaged: %1").arg(damage));
    const QStringList held = sqliteTables(image);
    if (folded(held) != folded(info.tables))
        throw otherTables(file.fileName(), info.tables, held);
    SqliteHandle source;
    SqliteHandle into;
    openSqlite(source, image, SQLITE_OPEN_READONLY);
    openSqlite(into, target, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(into.db, int(qMin<qint64>(DefaultBusyLimit.count(), busyLimit.count())));
    copySqlite(source.db, into.db, QStringLiteral("The restore of %1").arg(native(target)), target, busyLimit);
}

// --- PostgreSQL

// pg_dump, pg_restore and psql of the newest PostgreSQL installed: they must be at least as
// new as the server they talk to.
QString pgProgram(const QString &name)
{
    QVersionNumber newest;
    QString found;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString candidate = versions.filePath(version + QStringLiteral("/bin/") + name);
        const QVersionNumber number = QVersionNumber::fromString(version);
        if (QFileInfo(candidate).isExecutable() && (found.isEmpty() || number > newest)) {
            newest = number;
            found = candidate;
        }
    }
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        throw DbError(QStringLiteral("%1 is not installed on this computer.").arg(name));
    return found;
}

QStringList pgConnectionArguments(const Database &database)
{
    const QSqlDatabase &handle = database.handle();
    return { QStringLiteral("--host"), handle.hostName(), QStringLiteral("--port"), QString::number(handle.port()),
        QStringLiteral("--username"), handle.userName(), QStringLiteral("--no-password") };
}

void startPg(QProcess &process, const QString &program, const QStringList &arguments, const Database &database)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), database.handle().password());
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    // Their failures carry no code: a lost connection is told by libpq's words, untranslated.
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    // The program dies with the one that started it, however that one ends: no pg_restore goes
    // on reading an archive, and no psql holds the database's locks, for a caller that is gone.
    // (The signal comes when the starting thread ends; the programs are started and waited for
    // on one thread.)
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    process.start(pgProgram(program), arguments);
    if (!process.waitForStarted())
        throw DbError(QStringLiteral("%1 could not be started: %2").arg(program, process.errorString()));
}

bool succeeded(const QProcess &process)
{
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString errorsOf(QProcess &process)
{
    return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
}

void finishPg(QProcess &process, const QString &program)
{
    process.waitForFinished(-1);
    if (!succeeded(process))
        throw DbError(QStringLiteral("%1 failed: %2").arg(program, errorsOf(process)));
}

void dumpPostgres(const Database &database, QIODevice *out, const QString &file, int level)
{
    QProcess dump;
    QStringList arguments = pgConnectionArguments(database);
    arguments << QStringLiteral("--format=custom") << QStringLiteral("--compress=%1").arg(level)
              << QStringLiteral("--dbname") << pgProgramConninfo(database.databaseName());
    if (!out)
        dump.setStandardOutputFile(QProcess::nullDevice());
    startPg(dump, QStringLiteral("pg_dump"), arguments, database);
    // The archive goes into the file as it comes, never whole in memory.
    const QString what = QStringLiteral("The backup file %1 cannot be written").arg(native(file));
    for (bool running = out != nullptr; running;) {
        running = dump.state() != QProcess::NotRunning;
        if (running)
            dump.waitForReadyRead(1000);
        const QByteArray chunk = dump.readAllStandardOutput();
        try {
            writeAll(*out, chunk.constData(), chunk.size(), file, what);
        } catch (const DbError &) {
            dump.kill();
            dump.waitForFinished();
            throw;
        }
    }
    finishPg(dump, QStringLiteral("pg_dump"));
}

// Kills a program that still runs when its caller leaves, however the caller leaves.
class StopOnLeaving
{
public:
    explicit StopOnLeaving(QProcess &process)
        : m_process(process)
    {
    }
    ~StopOnLeaving()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }
    StopOnLeaving(const StopOnLeaving &) = delete;
    StopOnLeaving &operator=(const StopOnLeaving &) = delete;

private:
    QProcess &m_process;
};

// pg_restore that neither takes the archive nor writes a statement, while nothing holds it back,
// is stuck on it: a damaged archive can make it spin for ever.
DbError stalled(const Database &database, const QString &file, std::chrono::milliseconds stallLimit)
{
    return DbError(QStringLiteral("The restore of %1 failed; the database was left as it was: pg_restore made no "
                                  "progress on the backup file %2 for %3, so the file may be damaged.")
                       .arg(database.databaseName(), native(file), secondsText(stallLimit)));
}

// Feeds the rest of the file into a process's input until the file ends or the process stops
// taking it. A process that has read what it needs may end, or close its input, before the file
// does (pg_restore --list reads the table of contents only): that is no stall, and the caller
// waits for it to finish and goes by its exit status. Throws when the process, still running and
// its input open, takes nothing for `stallLimit`.
void feed(QFile &file, QProcess &process, const Database &database, std::chrono::milliseconds stallLimit)
{
    bool taking = true;
    while (taking && !file.atEnd()) {
        const QByteArray chunk = file.read(ChunkSize);
        taking = process.write(chunk) == chunk.size();
        while (taking && process.bytesToWrite() > 0) {
            if (process.waitForBytesWritten(int(stallLimit.count())))
                continue;
            // Anything but the time running out (a write refused as the reader let go of its
            // input, the reader gone) means it takes no more.
            if (process.error() == QProcess::Timedout && process.state() != QProcess::NotRunning)
                throw stalled(database, file.fileName(), stallLimit);
            taking = false;
        }
    }
    process.closeWriteChannel();
}

// The tables of an archive, from its table of contents. An entry reads "<id>; <oids> TABLE
// <schema> <name> <owner>": the owner is the last word, the name what lies between. Archives
// with large objects are refused: restoring them commits on its own, which would end the
// restore's one transaction.
QStringList archivedTables(
    QFile &file, const Database &database, const QString &schema, std::chrono::milliseconds stallLimit)
{
    QProcess list;
    const StopOnLeaving stop(list);
    startPg(list, QStringLiteral("pg_restore"), { QStringLiteral("--list") }, database);
    feed(file, list, database, stallLimit);
    if (!list.waitForFinished(int(stallLimit.count())) && list.state() != QProcess::NotRunning)
        throw stalled(database, file.fileName(), stallLimit);
    if (!succeeded(list))
        throw damaged(file.fileName(), QStringLiteral("its archive cannot be read: %1").arg(errorsOf(list)));
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ (.+)$"));
    const QString table = QStringLiteral("TABLE %1 ").arg(schema);
    QStringList tables;
    for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch match = entry.match(line.trimmed());
        if (!match.hasMatch())
            continue;
        const QString what = match.captured(1);
        if (what.startsWith(QLatin1String("BLOB")) || what.startsWith(QLatin1String("LARGE OBJECT")))
            throw damaged(
                file.fileName(), QStringLiteral("its archive holds large objects, which no database of ours has."));
        if (what.startsWith(table) && what.lastIndexOf(u' ') > table.size())
            tables << what.mid(table.size(), what.lastIndexOf(u' ') - table.size());
    }
    tables.sort();
    return tables;
}

// pg_restore's script opens by setting lock_timeout to 0, to wait for ever; the restore's own
// setting takes its place, so that no lock the script takes is waited for longer than the
// restore may wait. Only the opening is looked at: what follows passes as it comes.
class ScriptOpening
{
public:
    explicit ScriptOpening(QByteArray setting)
        : m_setting(std::move(setting))
    {
    }

    // What of the script may go on to psql now.
    QByteArray pass(const QByteArray &statements)
    {
        if (m_open)
            return statements;
        m_held += statements;
        static const QByteArray reset = QByteArrayLiteral("\nSET lock_timeout = 0;\n");
        const qsizetype at = m_held.indexOf(reset);
        if (at >= 0)
            m_held.replace(at + 1, reset.size() - 2, m_setting);
        else if (m_held.size() < OpeningSize)
            return {};
        return rest();
    }
    // What is held when the script has ended.
    QByteArray rest()
    {
        m_open = true;
        return std::exchange(m_held, {});
    }

private:
    static constexpr qsizetype OpeningSize = 64 * 1024;
    QByteArray m_setting;
    QByteArray m_held;
    bool m_open = false;
};

DbError restoreFailed(const Database &database, const QString &why)
{
    return DbError(QStringLiteral("The restore of %1 failed; the database was left as it was: %2")
                       .arg(database.databaseName(), why));
}

// psql stopped at a statement that failed, and the server rolled the transaction back. A lock
// waited for longer than the restore may wait, or a deadlock, means the database was kept busy.
DbError applyFailed(QProcess &apply, const Database &database, std::chrono::milliseconds busyLimit)
{
    QStringList lines;
    for (const QString &line : errorsOf(apply).split(u'\n'))
        if (!line.startsWith(QLatin1String("LOCATION:")))
            lines << line;
    const QString errors = lines.join(u'\n');
    static const QRegularExpression state(QStringLiteral("ERROR:\\s+([0-9A-Z]{5}):"));
    const QString code = state.match(errors).captured(1);
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01"))
        return keptBusy(QStringLiteral("The restore of %1").arg(database.databaseName()), busyLimit, code);
    return restoreFailed(database, errors);
}

// pg_restore turns the archive into statements, and psql runs them together with the removal
// of the tables made since the backup in one transaction: the database's tables stay as they
// were until the restored ones are complete. psql is told to commit only once pg_restore has
// read the whole archive; otherwise it is stopped and the server rolls everything back. Every
// table there is now is taken first, before any is dropped, and no lock is waited for longer
// than `busyLimit`. Neither program outlives the restore.
void restorePostgres(QFile &file, const BackupInfo &info, const Database &database, std::chrono::milliseconds busyLimit,
    std::chrono::milliseconds stallLimit)
{
    const qint64 start = file.pos();
    const QString schema = database.scalar(QStringLiteral("SELECT current_schema()")).toString();
    const QStringList archived = archivedTables(file, database, schema, stallLimit);
    if (folded(archived) != folded(info.tables))
        throw otherTables(file.fileName(), info.tables, archived);
    if (!file.seek(start))
        throw DbError(QStringLiteral("The backup file %1 cannot be read again: %2")
                          .arg(native(file.fileName()), file.errorString()));
    // PostgreSQL tells names apart by letter case: a table made since the backup is removed
    // unless the archive holds one of exactly its name.
    QStringList present;
    QByteArray removals;
    for (const QString &table : Catalog(database).tables()) {
        const QString name = quoteIdent(schema) + u'.' + quoteIdent(table);
        present << name;
        if (!archived.contains(table))
            removals += QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE;\n").arg(name).toUtf8();
    }
    // 0 would mean no limit.
    const QByteArray lockLimit = QByteArray::number(qMax<qint64>(1, busyLimit.count()));
    QByteArray opening = "BEGIN;\nSET LOCAL lock_timeout = " + lockLimit + ";\n";
    if (!present.isEmpty())
        opening += "LOCK TABLE " + present.join(QStringLiteral(", ")).toUtf8() + " IN ACCESS EXCLUSIVE MODE;\n";
    ScriptOpening scriptOpening("SET lock_timeout = " + lockLimit + ";");

    QProcess apply;
    QProcess script;
    const StopOnLeaving stopApplying(apply);
    const StopOnLeaving stopScript(script);
    apply.setStandardOutputFile(QProcess::nullDevice());
    QStringList psql = pgConnectionArguments(database);
    psql << QStringLiteral("--no-psqlrc") << QStringLiteral("--quiet") << QStringLiteral("--set=ON_ERROR_STOP=1")
         << QStringLiteral("--set=VERBOSITY=verbose") << QStringLiteral("--dbname")
         << pgProgramConninfo(database.databaseName());
    startPg(apply, QStringLiteral("psql"), psql, database);
    startPg(script, QStringLiteral("pg_restore"),
        { QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
            QStringLiteral("--file=-") },
        database);
    apply.write(opening);
    bool fed = false;
    // Since pg_restore last took or gave a byte while nothing held it back.
    QElapsedTimer quiet;
    quiet.start();
    while (script.state() != QProcess::NotRunning && apply.state() == QProcess::Running) {
        if (!fed && script.bytesToWrite() == 0) {
            if (file.atEnd()) {
                script.closeWriteChannel();
                fed = true;
            } else {
                script.write(file.read(ChunkSize));
            }
        }
        if (apply.bytesToWrite() > ChunkSize) {
            // psql has statements enough to run: pg_restore waits for it and is not stuck.
            apply.waitForBytesWritten(100);
            quiet.restart();
            continue;
        }
        const qint64 untaken = script.bytesToWrite();
        if (untaken > 0)
            script.waitForBytesWritten(100);
        else
            script.waitForReadyRead(100);
        const QByteArray statements = script.readAllStandardOutput();
        if (!statements.isEmpty())
            apply.write(scriptOpening.pass(statements));
        if (!statements.isEmpty() || script.bytesToWrite() < untaken)
            quiet.restart();
        else if (quiet.elapsed() >= stallLimit.count())
            throw stalled(database, file.fileName(), stallLimit);
    }
    if (apply.state() != QProcess::Running) {
        apply.waitForFinished(-1);
        throw applyFailed(apply, database, busyLimit);
    }
    script.waitForFinished(-1);
    apply.write(scriptOpening.pass(script.readAllStandardOutput()) + scriptOpening.rest());
    if (!succeeded(script))
        throw damaged(file.fileName(), QStringLiteral("pg_restore cannot read its archive: %1").arg(errorsOf(script)));
    apply.write(removals + "COMMIT;\n");
    apply.closeWriteChannel();
    apply.waitForFinished(-1);
    if (!succeeded(apply))
        throw applyFailed(apply, database, busyLimit);
}

} // namespace

void backupDatabase(const Database &database, const QString &file, const QString &description, int compressionLevel)
{
    if (compressionLevel < 0 || compressionLevel > 9)
        throw DbError(QStringLiteral("The compression level %1 is not one of 0 to 9.").arg(compressionLevel));
    BackupInfo info;
    info.engine = database.engine();
    info.description = description;
    info.created = QDateTime::currentDateTime();
    info.database
        = database.isSqlite() ? QFileInfo(database.databaseName()).absoluteFilePath() : database.databaseName();

    // Unbuffered: a write the disk takes only in part shows at once. Through the buffer, the
    // part would go unnoticed and a cut-off file be committed as the backup.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw DbError(QStringLiteral("The backup file %1 cannot be created: %2").arg(native(file), out.errorString()));
    const QString what = QStringLiteral("The backup file %1 cannot be written").arg(native(file));
    if (info.engine == Engine::Postgres) {
        info.tables = Catalog(database).tables();
        const QByteArray header = headerBytes(info);
        writeAll(out, header.constData(), header.size(), file, what);
        dumpPostgres(database, &out, file, compressionLevel);
    } else {
        backupSqlite(database, info, out, file, compressionLevel);
    }
    if (!out.commit())
        throw writeError(what, file, out.errorString());
}

QString databaseProblem(const Database &database)
{
    if (database.isSqlite())
        return sqliteFileProblem(database.databaseName());
    try {
        dumpPostgres(database, nullptr, {}, 0);
    } catch (const DbError &error) {
        // A connection that broke off while the data were read says nothing about them.
        if (isConnectionLost(error))
            throw;
        return QStringLiteral("The database %1 cannot be read whole: %2").arg(database.databaseName(), error.message());
    }
    return {};
}

QString sqliteFileProblem(const QString &file)
{
    QString damage;
    try {
        damage = sqliteDamage(file, "PRAGMA quick_check");
    } catch (const DbError &error) {
        return error.message();
    }
    if (damage.isEmpty())
        return {};
    return QStringLiteral("The database file %1 is damaged: %2").arg(native(file), damage);
}

BackupInfo readBackupInfo(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The backup file %1 cannot be opened: %2").arg(native(file), in.errorString()));
    return readHeader(in);
}

QString conversionBackupDescription(const QString &dataName)
{
    return QLatin1String(ConversionBackupLead) + dataName;
}

QString conversionBackupDataName(const QString &description)
{
    return description.startsWith(QLatin1String(ConversionBackupLead))
        ? description.mid(qsizetype(qstrlen(ConversionBackupLead)))
        : QString();
}

void restoreDatabase(const QString &file, const Database &database, std::chrono::milliseconds busyLimit,
    std::chrono::milliseconds stallLimit)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The backup file %1 cannot be opened: %2").arg(native(file), in.errorString()));
    const BackupInfo info = readHeader(in);
    if (info.engine != database.engine())
        throw DbError(QStringLiteral("The backup file %1 holds a %2 database; it cannot be restored into %3.")
                          .arg(native(file), engineName(info.engine), engineName(database.engine())));
    if (info.engine == Engine::Postgres)
        restorePostgres(in, info, database, busyLimit, stallLimit);
    else
        restoreSqlite(in, info, database, busyLimit);
}

} // namespace db
