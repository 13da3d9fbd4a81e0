// The quaymind program itself: init on a fresh root and again, serve until stopped.
#include "platform/db/DatabaseBackup.h"
#include "server/ServerSetup.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Path of the program under test, built from a compile-time definition of its folder; every test
// here runs this binary as a separate process instead of calling the server code directly.
QString quaymind()
{
    return QStringLiteral(TALVENMARK_PROGRAM_DIR "/quaymind");
}

// Runs quaymind and waits up to 60 seconds. Stdout and stderr are merged, so output holds both
// streams and a test can search it for warnings or errors wherever they were printed. A timeout or
// a crash returns -1, so a test that expects 0 or 2 fails instead of reading a stray exit code. On
// a timeout, output is left untouched.
int run(const QStringList &args, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(quaymind(), args);
    if (!process.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Reads a whole file; a missing or unreadable file yields an empty array, so a comparison against
// it fails instead of throwing.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fresh SQLite root gets an ini with the sqlite engine and main port 22007, and one
// quaymind.sqlite in each of the three folders. A second init on the same root must still exit 0
// and leave the ini exactly as it was.
TEST(QuaymindProgram, InitTwiceOnSqliteKeepsTheConfiguration)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QString output;
    ASSERT_EQ(run({ QStringLiteral("init"), QStringLiteral("--root"), root }, &output), 0) << output.toStdString();
    // A plain SQLite init prints no warning; only a loopback PostgreSQL address produces one.
    EXPECT_FALSE(output.contains(QStringLiteral("Warning"))) << output.toStdString();
    const QByteArray ini = fileBytes(root + QStringLiteral("/quaymind.ini"));
    EXPECT_TRUE(ini.contains("Engine=sqlite"));
    EXPECT_TRUE(ini.contains("MainPort=22007"));
    for (const char *folder : { "Data", "System Data", "Install" })
        EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/quaymind.sqlite")))
            << folder;
    // Without --sample no sample folder is made.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/Sample Data")));
    ASSERT_EQ(run({ QStringLiteral("init"), QStringLiteral("--root"), root }, &output), 0) << output.toStdString();
    // Compares raw bytes, so even rewritten whitespace or reordered keys in the ini would fail the
    // test.
    EXPECT_EQ(fileBytes(root + QStringLiteral("/quaymind.ini")), ini);
}

// PostgreSQL given at a loopback address serves this computer: init sets the server up, and says
// that the other workstations reach PostgreSQL at the network address and what that needs.
TEST(QuaymindProgram, InitOnALoopbackPostgresAddressWarnsThatOtherComputersCannotReachIt)
{
    // The test ends here when requireEngine reports PostgreSQL unavailable for this run.
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    const db::PgAddress admin = testsupport::pgCluster().admin;
    ASSERT_TRUE(server::onlyThisComputerReaches(admin.host)) << "the test cluster listens on loopback only";
    // The pid makes the control database name unique per test process, e.g. pid 4312 gives
    // "qprogram4312", so concurrent runs on one cluster do not meet.
    const QString control = QStringLiteral("qprogram%1").arg(QCoreApplication::applicationPid());
    // The guard's destructor runs even when an ASSERT leaves the test early. It drops the control
    // database and every database named after it plus a space. Database errors are swallowed so
    // the destructor never throws.
    struct DropDatabases
    {
        db::PgAddress admin;
        QString control;
        ~DropDatabases()
        {
            try {
                const db::Database cluster = db::Database::openPostgres(admin);
                // The trailing space in the prefix matters: "qprogram4312 Data" matches, but
                // another run's "qprogram43120" does not.
                QSqlQuery names = cluster.exec(
                    QStringLiteral("SELECT datname FROM pg_database WHERE datname = ? OR starts_with(datname, ?)"),
                    { control, control + QLatin1Char(' ') });
                QStringList drop;
                while (names.next())
                    drop << names.value(0).toString();
                for (const QString &name : drop)
                    cluster.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::quoteIdent(name)));
            } catch (const db::DbError &) {
                // The cluster goes with the run.
            }
        }
    } dropDatabases { admin, control };

    QTemporaryDir dir;
    // A libpq keyword/value connection string to the cluster, with the control database as dbname.
    // The password is only added when one is set, so a cluster without one gets no empty password
    // key.
    QString conninfo
        = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(admin.host).arg(admin.port).arg(admin.user, control);
    if (!admin.password.isEmpty())
        conninfo += QStringLiteral(" password='%1'").arg(admin.password);
    QString output;
    // --workstations is accepted here because the engine is postgresql; without it the same option
    // is refused (see RefusesUnknownCommandsAndEngines).
    ASSERT_EQ(run({ QStringLiteral("init"), QStringLiteral("--root"), dir.filePath(QStringLiteral("root")),
                      QStringLiteral("--engine"), QStringLiteral("postgresql"), QStringLiteral("--pg"), conninfo,
                      QStringLiteral("--workstations"), QStringLiteral("10") },
                  &output),
        0)
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Server database \"RIX Data\" in folder \"Data\" is ready.")))
        << output.toStdString();
    // Only the warning's first part, up to the port, is checked here; ServerInitTest checks the
    // full sentence.
    EXPECT_TRUE(output.contains(QStringLiteral("Warning: other computers cannot reach PostgreSQL at %1, which only "
                                               "this computer reaches. They find this server by \"quaymind serve\" "
                                               "and connect to PostgreSQL at this computer's network address, port %2")
                                    .arg(admin.host)
                                    .arg(admin.port)))
        << output.toStdString();
}

// Every bad invocation exits non-zero. Options that do not fit the command exit with exactly 2.
TEST(QuaymindProgram, RefusesUnknownCommandsAndEngines)
{
    QTemporaryDir dir;
    EXPECT_NE(run({ QStringLiteral("explode") }), 0);
    EXPECT_NE(run({ QStringLiteral("init"), QStringLiteral("--root"), dir.path(), QStringLiteral("--engine"),
                  QStringLiteral("oracle") }),
        0);
    // Serving a root that was never initialised fails.
    EXPECT_NE(run({ QStringLiteral("serve"), QStringLiteral("--root"), dir.filePath(QStringLiteral("none")) }), 0);
    // Workstations are a PostgreSQL server's, and a number of them.
    EXPECT_EQ(run({ QStringLiteral("init"), QStringLiteral("--root"), dir.path(), QStringLiteral("--workstations"),
                  QStringLiteral("20") }),
        2);
    // A non-numeric workstation count is refused with 2 even when the engine is postgresql.
    EXPECT_EQ(run({ QStringLiteral("init"), QStringLiteral("--root"), dir.path(), QStringLiteral("--engine"),
                  QStringLiteral("postgresql"), QStringLiteral("--pg"), QStringLiteral("host=127.0.0.1 port=1"),
                  QStringLiteral("--workstations"), QStringLiteral("many") }),
        2);

    // A sample end that is no date, or one without the sample, makes nothing.
    const QString root = dir.filePath(QStringLiteral("root"));
    // February 30 is not a date, "yesterday" is not a date, and --sample-end without --sample has
    // no sample to end.
    const QStringList badSampleEnds[] = {
        { QStringLiteral("--sample"), QStringLiteral("--sample-end"), QStringLiteral("2026-02-30") },
        { QStringLiteral("--sample"), QStringLiteral("--sample-end"), QStringLiteral("yesterday") },
        { QStringLiteral("--sample-end"), QStringLiteral("2026-11-20") },
    };
    for (const QStringList &more : badSampleEnds) {
        QString output;
        // Each case must exit 2 and name --sample-end in its message. The root must not exist
        // afterwards, so arguments are checked before anything is created.
        EXPECT_EQ(run(QStringList { QStringLiteral("init"), QStringLiteral("--root"), root } + more, &output), 2)
            << more.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("--sample-end"))) << output.toStdString();
        EXPECT_FALSE(QFile::exists(root)) << more.join(QLatin1Char(' ')).toStdString();
    }
}

// "restore" puts a backup back into the data it was taken of and says so in one line; a file it
// cannot put back is refused in a sentence on stderr, exit code 1.
TEST(QuaymindProgram, RestorePutsABackupBackOrSaysWhyNot)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    ASSERT_EQ(run({ QStringLiteral("init"), QStringLiteral("--root"), root }), 0);
    // The backup goes under the root's Backup folder; restore is given this same path.
    const QString backup = root + QStringLiteral("/Backup/Inventory Data 2025-0302 143005.dbz");
    // Reads Quantity from the single row of "Shelf".
    const auto quantity = [](const db::Database &data) {
        return data.scalar(QStringLiteral(R"(SELECT "Quantity" FROM "Shelf")")).toInt();
    };
    {
        // The braces scope this connection so it is closed before quaymind restores the file.
        const db::Database data = db::Database::openSqlite(root + QStringLiteral("/Data/quaymind.sqlite"));
        data.exec(QStringLiteral(R"(CREATE TABLE "Shelf" ("Quantity" INTEGER))"));
        data.exec(QStringLiteral(R"(INSERT INTO "Shelf" ("Quantity") VALUES (7))"));
        // The backup holds quantity 7. Setting it to 0 afterwards means a successful restore is
        // visible as 7 again.
        db::backupDatabase(data, backup, db::conversionBackupDescription(QStringLiteral("Inventory Data")));
        data.exec(QStringLiteral(R"(UPDATE "Shelf" SET "Quantity" = 0)"));
    }
    // Unlike run, this keeps stdout and stderr apart, so the test can check that success goes to
    // stdout and a refusal goes to stderr only. A timeout or a crash returns -1.
    const auto restore = [&](const QStringList &args, QByteArray &out, QByteArray &err) {
        QProcess process;
        process.start(quaymind(), QStringList { QStringLiteral("restore"), QStringLiteral("--root"), root } + args);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        out = process.readAllStandardOutput();
        err = process.readAllStandardError();
        return process.exitCode();
    };
    QByteArray out;
    QByteArray err;
    ASSERT_EQ(restore({ backup }, out, err), 0) << err.toStdString();
    // Only the prefix is compared, because the line goes on to give the backup's time.
    EXPECT_TRUE(out.startsWith("The backup file " + backup.toUtf8()
        + " was put back into \"RIX Data\" (folder "
          "\"Data\"): its data are as they were at "))
        << out.toStdString();
    // Exactly one newline: the report is a single line.
    EXPECT_EQ(out.count('\n'), 1) << out.toStdString();
    EXPECT_EQ(quantity(db::Database::openSqlite(root + QStringLiteral("/Data/quaymind.sqlite"))), 7);

    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Order more flour.\n");
    file.close();
    // A text file is refused with exit 1, the exact sentence on stderr, and nothing on stdout.
    EXPECT_EQ(restore({ notes }, out, err), 1);
    EXPECT_EQ(err.toStdString(), QStringLiteral("quaymind: %1 is not a backup file.\n").arg(notes).toStdString());
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    // The file is the command's one argument.
    EXPECT_EQ(restore({}, out, err), 2);
    // Two files are one too many and exit 2, like no file at all.
    EXPECT_EQ(restore({ backup, notes }, out, err), 2);
}

TEST(QuaymindProgram, ServeAnswersAndStopsCleanlyOnSigterm)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    ASSERT_EQ(run({ QStringLiteral("init"), QStringLiteral("--root"), root }), 0);
    // The asker binds an ephemeral loopback port, passed to serve as --answer-port so the reply
    // comes back to it.
    QUdpSocket asker;
    ASSERT_TRUE(asker.bind(QHostAddress::LocalHost, 0));
    quint16 discoveryPort;
    {
        // The probe only finds a free port for --discovery-port; the block closes it so the server
        // can bind that port.
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        discoveryPort = probe.localPort();
    }
    QProcess serve;
    serve.start(quaymind(),
        { QStringLiteral("serve"), QStringLiteral("--root"), root, QStringLiteral("--discovery-port"),
            QString::number(discoveryPort), QStringLiteral("--answer-port"), QString::number(asker.localPort()) });
    ASSERT_TRUE(serve.waitForStarted());
    // The server writes its first output once it listens, so the datagram is not sent before the
    // socket is open.
    ASSERT_TRUE(serve.waitForReadyRead(10000)) << "the server says when it listens";
    asker.writeDatagram("Helloooo quaymind:RIX", QHostAddress::LocalHost, discoveryPort);
    ASSERT_TRUE(asker.waitForReadyRead(5000));
    // Only the reply's prefix is checked.
    EXPECT_TRUE(asker.receiveDatagram().data().startsWith("dbsFoundX:"));
    ::kill(pid_t(serve.processId()), SIGTERM);
    ASSERT_TRUE(serve.waitForFinished(10000));
    EXPECT_EQ(serve.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(serve.exitCode(), 0);
}

} // namespace
