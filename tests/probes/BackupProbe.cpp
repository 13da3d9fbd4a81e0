// A backup or a restore run in a process of its own, for the tests of what a run that is
// killed leaves behind:
//   backup_probe backup <database file> <backup file> [<bytes>]
//   backup_probe restore <backup file> <database file> [<bytes>]
//   backup_probe restore-pg <backup file> <host> <port> <user> <password> <database> <no-progress ms>
// With <bytes>, the process is killed at the first write that would take one of its files past
// that size, as a user or the system may kill it at any moment. A PostgreSQL restore gives up
// after the given time without progress, unless the test kills the probe first. Prints the
// error and exits 1 when the backup or restore fails, exits 0 when it succeeds.
#include "platform/db/DatabaseBackup.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

void killNow(int)
{
    std::signal(SIGKILL, SIG_DFL);
    std::raise(SIGKILL);
}

void killAtFileSize(const char *bytes)
{
    std::signal(SIGXFSZ, killNow);
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(QByteArray(bytes).toLongLong());
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() >= 4 && args.at(1) == QLatin1String("backup")) {
            const db::Database database = db::Database::openSqlite(args.at(2));
            if (args.size() > 4)
                killAtFileSize(argv[4]);
            db::backupDatabase(database, args.at(3), QStringLiteral("Probe backup"));
        } else if (args.size() >= 4 && args.at(1) == QLatin1String("restore")) {
            const db::Database database = db::Database::openSqlite(args.at(3));
            if (args.size() > 4)
                killAtFileSize(argv[4]);
            db::restoreDatabase(args.at(2), database);
        } else if (args.size() == 9 && args.at(1) == QLatin1String("restore-pg")) {
            const db::Database database
                = db::Database::openPostgres({ args.at(3), args.at(4).toInt(), args.at(5), args.at(6), args.at(7) });
            db::restoreDatabase(
                args.at(2), database, std::chrono::seconds(30), std::chrono::milliseconds(args.at(8).toLongLong()));
        } else {
            return 2;
        }
    } catch (const db::DbError &error) {
        std::printf("%s\n", error.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
