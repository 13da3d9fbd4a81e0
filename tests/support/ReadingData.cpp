#include "tests/support/ReadingData.h"

#include <QFile>
#include <QThread>

namespace testsupport {

namespace {

// A field of /proc/self/status in kB.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

QString endlessRowlessStatement(bool sorted)
{
    QString sql = QStringLiteral(
        R"(WITH RECURSIVE "r"("n") AS (SELECT 1 UNION ALL SELECT "n" + 1 FROM "r") SELECT "n" FROM "r" WHERE "n" < 0)");
    if (sorted)
        sql += QStringLiteral(R"( ORDER BY "n")");
    return sql;
}

QString endlessWideStatement(db::Engine engine, int chars)
{
    // SQLite has no repeat(): a blob of zeros in hex is twice as many zeros.
    const QString text = engine == db::Engine::Postgres
        ? QStringLiteral("repeat('x', %1)").arg(chars)
        : QStringLiteral("substr(hex(zeroblob(%1)), 1, %2)").arg((chars + 1) / 2).arg(chars);
    return QStringLiteral(R"(WITH RECURSIVE "r"("n") AS (SELECT 1 UNION ALL SELECT "n" + 1 FROM "r") )"
                          R"(SELECT "n", %1 AS "Text" FROM "r")")
        .arg(text);
}

QString failingAtRowStatement(int row)
{
    // abs() of the smallest integer is one past the largest: both engines fail there.
    return QStringLiteral(
        R"(WITH RECURSIVE "r"("n") AS (SELECT 1 UNION ALL SELECT "n" + 1 FROM "r" WHERE "n" < 5000) )"
        R"(SELECT "n", abs(CASE WHEN "n" = %1 THEN -9223372036854775807 - 1 ELSE "n" END) AS "v" FROM "r")")
        .arg(row);
}

QString largeValueStatement(db::Engine engine, int row, qint64 chars, const QString &step)
{
    // SQLite has no repeat(): a blob of zeros in hex is twice as many zeros.
    QString text = step.isEmpty() ? QString() : step.arg(chars);
    if (text.isEmpty())
        text = engine == db::Engine::Postgres
            ? QStringLiteral("repeat('x', %1)").arg(chars)
            : QStringLiteral("substr(hex(zeroblob(%1)), 1, %2)").arg((chars + 1) / 2).arg(chars);
    return QStringLiteral(R"(WITH RECURSIVE "r"("n") AS (SELECT 1 UNION ALL SELECT "n" + 1 FROM "r" WHERE "n" < 5000) )"
                          R"(SELECT "n", CASE WHEN "n" = %1 THEN %2 ELSE 'x' END AS "Text" FROM "r")")
        .arg(row)
        .arg(text);
}

qint64 pgBackend(const db::Database &db)
{
    return db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
}

bool pgBackendIdle(const db::Database &watcher, qint64 backend, std::chrono::milliseconds within)
{
    const auto until = std::chrono::steady_clock::now() + within;
    while (true) {
        const QString state
            = watcher.scalar(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = ?"), { backend })
                  .toString();
        if (state != QLatin1String("active"))
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        QThread::msleep(100);
    }
}

PeakMemory::PeakMemory()
{
    // Linux forgets the peak so far when asked to; without that the peak includes what came before.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    m_startKb = statusKb("VmRSS:");
}

double PeakMemory::grownMegabytes() const
{
    return double(statusKb("VmHWM:") - m_startKb) / 1024.0;
}

} // namespace testsupport
