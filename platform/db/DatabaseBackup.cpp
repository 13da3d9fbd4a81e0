#include "platform/db/DatabaseBackup.h"

#include "platform/db/Catalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <sqlite3.h>
#include <zlib.h>

namespace db {

namespace {

// The first bytes of every backup file, then the header's length (32 bits, little-endian)
// and the header itself.
constexpr char Signature[8] = { 'T', 'L', 'V', 'B', 'A', 'K', '\r', '\n' };
constexpr int FormatVersion = 1;
constexpr qint64 ChunkSize = 256 * 1024;
// How long a restore waits for other connections of the SQLite file to let it write.
constexpr int BusyTimeoutMs = 30000;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray headerBytes(const BackupInfo &info)
{
    QJsonArray tables;
    for (const QString &table : info.tables)
        tables.append(table);
    const QJsonObject header { { QStringLiteral("format"), FormatVersion },
        { QStringLiteral("engine"),
            info.engine == Engine::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite") },
        { QStringLiteral("description"), info.description },
        { QStringLiteral("created"), info.created.toString(Qt::ISODateWithMs) }, { QStringLiteral("tables"), tables } };
    const QByteArray json = QJsonDocument(header).toJson(QJsonDocument::Compact);
    QByteArray bytes(Signature, sizeof Signature);
    const quint32 length = quint32(json.size());
    for (int i = 0; i < 4; ++i)
        bytes.append(char((length >> (8 * i)) & 0xff));
    return bytes + json;
}

// Reads the header and leaves the file positioned at the engine's copy.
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
        throw DbError(QStringLiteral("The backup file %1 is damaged: its header is too long.").arg(name));
    const QByteArray json = file.read(length);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (json.size() != int(length) || error.error != QJsonParseError::NoError || !document.isObject())
        throw DbError(QStringLiteral("The backup file %1 is damaged: its header cannot be read.").arg(name));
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
    info.description = header.value(QStringLiteral("description")).toString();
    info.created = QDateTime::fromString(header.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
    for (const QJsonValue &table : header.value(QStringLiteral("tables")).toArray())
        info.tables << table.toString();
    return info;
}

// --- zlib streams

void deflateInto(QIODevice &in, QIODevice &out, int level)
{
    z_stream stream {};
    if (deflateInit(&stream, level) != Z_OK)
        throw DbError(QStringLiteral("The compression could not start."));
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
                const qint64 produced = output.size() - qint64(stream.avail_out);
                if (out.write(output.constData(), produced) != produced)
                    throw DbError(QStringLiteral("The backup could not be written: %1").arg(out.errorString()));
            } while (stream.avail_out == 0);
        } while (flush != Z_FINISH);
    } catch (...) {
        deflateEnd(&stream);
        throw;
    }
    deflateEnd(&stream);
}

void inflateInto(QIODevice &in, QIODevice &out, const QString &name)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        throw DbError(QStringLiteral("The decompression could not start."));
    QByteArray input;
    QByteArray output(int(ChunkSize), Qt::Uninitialized);
    int status = Z_OK;
    try {
        while (status != Z_STREAM_END) {
            input = in.read(ChunkSize);
            if (input.isEmpty())
                throw DbError(QStringLiteral("The backup file %1 is damaged: it ends too early.").arg(name));
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(input.size());
            do {
                stream.next_out = reinterpret_cast<Bytef *>(output.data());
                stream.avail_out = uInt(output.size());
                status = inflate(&stream, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                    throw DbError(
                        QStringLiteral("The backup file %1 is damaged: its data cannot be unpacked.").arg(name));
                const qint64 produced = output.size() - qint64(stream.avail_out);
                if (out.write(output.constData(), produced) != produced)
                    throw DbError(QStringLiteral("The backup could not be unpacked: %1").arg(out.errorString()));
            } while (stream.avail_out == 0 && status != Z_STREAM_END);
        }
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
    sqlite3_busy_timeout(handle.db, BusyTimeoutMs);
}

// Copies one SQLite database into another with SQLite's online backup: a consistent image
// of the source, whatever other connections do meanwhile.
void copySqlite(sqlite3 *from, sqlite3 *to, const QString &what)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DbError(QStringLiteral("%1 could not start: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(to))));
    int status = SQLITE_OK;
    do {
        status = sqlite3_backup_step(backup, -1);
        if (status == SQLITE_BUSY || status == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (status == SQLITE_OK || status == SQLITE_BUSY || status == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (status != SQLITE_DONE)
        throw DbError(QStringLiteral("%1 failed: %2").arg(what, QString::fromUtf8(sqlite3_errstr(status))),
            QString::number(status));
}

void backupSqlite(const Database &database, QIODevice &out, int level)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw DbError(QStringLiteral("No temporary folder for the backup: %1").arg(scratch.errorString()));
    const QString image = scratch.filePath(QStringLiteral("image.sqlite"));
    {
        SqliteHandle source;
        SqliteHandle copy;
        openSqlite(source, database.databaseName(), SQLITE_OPEN_READONLY);
        openSqlite(copy, image, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        copySqlite(source.db, copy.db, QStringLiteral("The backup of %1").arg(native(database.databaseName())));
    }
    QFile in(image);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The backup copy cannot be read: %1").arg(in.errorString()));
    deflateInto(in, out, level);
}

void restoreSqlite(QFile &file, const Database &database)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw DbError(QStringLiteral("No temporary folder for the restore: %1").arg(scratch.errorString()));
    const QString image = scratch.filePath(QStringLiteral("image.sqlite"));
    {
        QFile out(image);
        if (!out.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("The backup cannot be unpacked: %1").arg(out.errorString()));
        inflateInto(file, out, native(file.fileName()));
    }
    SqliteHandle source;
    SqliteHandle target;
    openSqlite(source, image, SQLITE_OPEN_READONLY);
    openSqlite(target, database.databaseName(), SQLITE_OPEN_READWRITE);
    copySqlite(source.db, target.db, QStringLiteral("The restore of %1").arg(native(database.databaseName())));
}

// --- PostgreSQL

// pg_dump and pg_restore of the newest PostgreSQL installed: they must be at least as new as
// the server they talk to.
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
    process.setProcessEnvironment(environment);
    process.start(pgProgram(program), arguments);
    if (!process.waitForStarted())
        throw DbError(QStringLiteral("%1 could not be started: %2").arg(program, process.errorString()));
}

void finishPg(QProcess &process, const QString &program)
{
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw DbError(QStringLiteral("%1 failed: %2")
                          .arg(program, QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
}

void backupPostgres(const Database &database, QIODevice &out, int level)
{
    QProcess dump;
    QStringList arguments = pgConnectionArguments(database);
    arguments << QStringLiteral("--format=custom") << QStringLiteral("--compress=%1").arg(level)
              << QStringLiteral("--dbname") << database.databaseName();
    startPg(dump, QStringLiteral("pg_dump"), arguments, database);
    // The archive goes into the file as it comes, never whole in memory.
    for (bool running = true; running;) {
        running = dump.state() != QProcess::NotRunning;
        if (running)
            dump.waitForReadyRead(1000);
        const QByteArray chunk = dump.readAllStandardOutput();
        if (!chunk.isEmpty() && out.write(chunk) != chunk.size()) {
            dump.kill();
            dump.waitForFinished();
            throw DbError(QStringLiteral("The backup could not be written: %1").arg(out.errorString()));
        }
    }
    finishPg(dump, QStringLiteral("pg_dump"));
}

void restorePostgres(QFile &file, const BackupInfo &info, const Database &database)
{
    QProcess restore;
    QStringList arguments = pgConnectionArguments(database);
    arguments << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--no-owner")
              << QStringLiteral("--single-transaction") << QStringLiteral("--exit-on-error")
              << QStringLiteral("--dbname") << database.databaseName();
    startPg(restore, QStringLiteral("pg_restore"), arguments, database);
    // pg_restore that stopped early (it reports why) takes nothing more: the rest of the file
    // is not read.
    bool taking = true;
    while (taking && !file.atEnd()) {
        const QByteArray chunk = file.read(ChunkSize);
        taking = restore.write(chunk) == chunk.size();
        while (taking && restore.bytesToWrite() > 0)
            taking = restore.waitForBytesWritten(-1);
    }
    restore.closeWriteChannel();
    finishPg(restore, QStringLiteral("pg_restore"));
    // Tables made since the backup go once the backup is back: the database is what it was.
    for (const QString &table : Catalog(database).tables())
        if (!info.tables.contains(table))
            database.exec(QStringLiteral("DROP TABLE %1 CASCADE").arg(quoteIdent(table)));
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
    info.tables = Catalog(database).tables();

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("The backup file %1 cannot be created: %2").arg(native(file), out.errorString()));
    const QByteArray header = headerBytes(info);
    if (out.write(header) != header.size())
        throw DbError(QStringLiteral("The backup file %1 cannot be written: %2").arg(native(file), out.errorString()));
    if (info.engine == Engine::Postgres)
        backupPostgres(database, out, compressionLevel);
    else
        backupSqlite(database, out, compressionLevel);
    if (!out.commit())
        throw DbError(QStringLiteral("The backup file %1 cannot be written: %2").arg(native(file), out.errorString()));
}

BackupInfo readBackupInfo(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The backup file %1 cannot be opened: %2").arg(native(file), in.errorString()));
    return readHeader(in);
}

void restoreDatabase(const QString &file, const Database &database)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The backup file %1 cannot be opened: %2").arg(native(file), in.errorString()));
    const BackupInfo info = readHeader(in);
    if (info.engine != database.engine())
        throw DbError(QStringLiteral("The backup file %1 holds a %2 database; it cannot be restored into %3.")
                          .arg(native(file), engineName(info.engine), engineName(database.engine())));
    if (info.engine == Engine::Postgres)
        restorePostgres(in, info, database);
    else
        restoreSqlite(in, database);
}

} // namespace db
