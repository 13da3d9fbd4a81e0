/*
 * Provides test databases on either engine. SQLite gets a file in a temporary folder, and
 * PostgreSQL gets a uniquely named database on the run's cluster, whose address is read once from
 * the file named by an environment variable. ScratchDatabase creates and drops one database.
 * FreshDatabase, EngineTest and TableTest build on it in SetUp, but first requireEngine skips the
 * test, or fails it, when PostgreSQL is absent. The rest are helpers for comparing table contents,
 * catching errors and timing two connections.
 */
#include "tests/support/TestDatabase.h"

#include "platform/db/SqlValues.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace testsupport {

namespace {

// Joined with the process id to name each PostgreSQL database: pid 4242's third database is
// "t4242_2".
QAtomicInt databaseCounter;

// The file holds key=value lines such as "port=5433". Unknown keys are ignored, and "unavailable"
// gives the reason shown when tests skip.
PgCluster readCluster()
{
    PgCluster cluster;
    const QString info = qEnvironmentVariable("TALVENMARK_TEST_PG_INFO");
    if (info.isEmpty()) {
        cluster.why = QStringLiteral("no PostgreSQL test cluster for this run (run the tests through ctest)");
        return cluster;
    }
    QFile file(info);
    if (!file.open(QIODevice::ReadOnly)) {
        cluster.why = QStringLiteral("the PostgreSQL test cluster did not start (%1 missing)").arg(info);
        return cluster;
    }
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> pair = line.trimmed().split('=');
        // A line without exactly one '=' is skipped.
        if (pair.size() != 2)
            continue;
        if (pair[0] == "port")
            port = pair[1].toInt();
        else if (pair[0] == "host")
            host = QString::fromUtf8(pair[1]);
        else if (pair[0] == "unavailable")
            cluster.why = QString::fromUtf8(pair[1]);
    }
    // Without a port the cluster counts as unavailable, and any reason the file gave is kept.
    if (port <= 0) {
        if (cluster.why.isEmpty())
            cluster.why = QStringLiteral("the PostgreSQL test cluster gave no port");
        return cluster;
    }
    cluster.available = true;
    cluster.admin.host = host;
    cluster.admin.port = port;
    cluster.admin.user = QStringLiteral("postgres");
    cluster.admin.database = QStringLiteral("postgres");
    return cluster;
}

} // namespace

const PgCluster &pgCluster()
{
    // Read once per process; every later call returns the same result.
    static const PgCluster cluster = readCluster();
    return cluster;
}

bool pgRequired()
{
    // Only the exact value "1" counts.
    return qEnvironmentVariable("TALVENMARK_REQUIRE_PG") == QLatin1String("1");
}

bool engineAvailable(db::Engine engine)
{
    return engine == db::Engine::Sqlite || pgCluster().available;
}

std::string engineParamName(const ::testing::TestParamInfo<db::Engine> &info)
{
    return db::engineName(info.param).toStdString();
}

ScratchDatabase::ScratchDatabase(db::Engine engine)
    : m_engine(engine)
{
    if (engine == db::Engine::Sqlite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_file = m_dir->filePath(QStringLiteral("test.db"));
        return;
    }
    m_address = pgCluster().admin;
    m_address.database
        = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(databaseCounter.fetchAndAddRelaxed(1));
    db::Database admin = db::Database::openPostgres(pgCluster().admin);
    // Drops any leftover database of the same name, for instance from an earlier run that had the
    // same pid.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::quoteIdent(m_address.database)));
    admin.exec(QStringLiteral("CREATE DATABASE %1 %2")
                   .arg(db::quoteIdent(m_address.database), QLatin1String(db::PgDatabaseOptions)));
}

ScratchDatabase::~ScratchDatabase()
{
    if (m_engine != db::Engine::Postgres)
        return;
    try {
        db::Database admin = db::Database::openPostgres(pgCluster().admin);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::quoteIdent(m_address.database)));
    } catch (const db::DbError &) {
        // The cluster is stopped with the run; a database left behind goes with it.
    }
}

// Each call opens a new connection, which is what openAnother relies on.
db::Database ScratchDatabase::open() const
{
    if (m_engine == db::Engine::Sqlite)
        return db::Database::openSqlite(m_file);
    return db::Database::openPostgres(m_address);
}

bool requireEngine(db::Engine engine)
{
    if (engineAvailable(engine))
        return true;
    // Recorded as fatal or as skipped, so gtest runs no test body after this SetUp.
    const bool required = pgRequired();
    ::testing::internal::AssertHelper(
        required ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip, __FILE__, __LINE__, "")
        = ::testing::Message() << (required ? "PostgreSQL is required for this run: " : "PostgreSQL not tested: ")
                               << pgCluster().why.toStdString();
    return false;
}

void FreshDatabase::openFresh(db::Engine engine)
{
    // When the engine is missing, `db` stays empty and there is no scratch database; openAnother
    // and scratch must then not be called.
    if (!requireEngine(engine))
        return;
    m_scratch = std::make_unique<ScratchDatabase>(engine);
    db = m_scratch->open();
}

void FreshDatabase::closeFresh()
{
    // The connection is closed before its database is dropped or its folder removed.
    db = db::Database();
    m_scratch.reset();
}

TableTest::TableTest(db::TableLayout table, QList<QVariantList> rows)
    : m_table(std::move(table))
    , m_rows(std::move(rows))
{
}

void TableTest::SetUp()
{
    EngineTest::SetUp();
    // No table is made when the base set-up stopped, since `db` may be empty.
    if (setUpStopped())
        return;
    db::createTable(db, m_table);
    if (m_rows.isEmpty())
        return;
    // One quoted name and one "?" per field, in layout order. Fields id and name give INSERT INTO
    // t (id, name) VALUES (?, ?), with the names quoted, so each row must list its values in that
    // order.
    QStringList fields;
    QStringList marks;
    for (const db::FieldDef &field : m_table.fields) {
        fields << db::quoteIdent(field.name);
        marks << QStringLiteral("?");
    }
    const QString insert
        = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(db::quoteIdent(m_table.name), fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    for (const QVariantList &row : m_rows)
        db.exec(insert, row);
}

// Only DbError is caught; any other exception propagates to the test.
QString dbErrorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const db::DbError &error) {
        return error.message();
    }
    return {};
}

// Row (1, "a", NULL) becomes "1|a|". Sorting makes the result independent of the order each engine
// returns rows in.
QStringList tableRows(const db::Database &db, const QString &table)
{
    QStringList rows;
    QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1").arg(db::quoteIdent(table)));
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << values.join(u'|');
    }
    rows.sort();
    return rows;
}

bool waitForAnotherConnectionToWaitForALock(const db::Database &db)
{
    if (!db.isPostgres())
        return true;
    // Polls every 5 ms for up to 60 s.
    constexpr qint64 DeadlineMs = 60000;
    QElapsedTimer waited;
    waited.start();
    // Counts other sessions on this same database that are waiting on a lock; the asking
    // connection itself is left out.
    const QString waiting = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND pid <> pg_backend_pid() AND wait_event_type = 'Lock'");
    while (db.scalar(waiting).toInt() == 0) {
        if (waited.elapsed() > DeadlineMs) {
            ADD_FAILURE() << "no other connection waited for a lock within " << DeadlineMs / 1000 << " s";
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

} // namespace testsupport
