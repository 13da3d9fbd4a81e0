// A window of another program that has a batch open: stages one entry of an item in a fresh
// adjustment batch, which it then holds, says "held <batch number>" on standard output and
// waits to be killed. Arguments: the item, then "sqlite <database file>" or "postgresql <host>
// <port> <user> <password> <database>".
#include "inventory/batches/StagingBatch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return 2;
    const int item = args[1].toInt();
    db::Database db;
    if (args[2] == QLatin1String("sqlite")) {
        db = db::Database::openSqlite(args[3]);
    } else {
        if (args.size() < 8)
            return 2;
        db::PgAddress address;
        address.host = args[3];
        address.port = args[4].toInt();
        address.user = args[5];
        address.password = args[6];
        address.database = args[7];
        db = db::Database::openPostgres(address);
    }
    batches::StagingBatch batch(db, batches::BatchType::Adjustment, [] { return QDateTime::currentDateTime(); });
    batch.stage(item, 1, QStringLiteral("1"));
    std::printf("held %d\n", batch.number());
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}
