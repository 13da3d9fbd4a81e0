#include "platform/db/BusyLimit.h"

#include <algorithm>

namespace db {

BusyLimit::BusyLimit(const Database &db, std::chrono::milliseconds limit)
    : m_db(db)
{
    // PostgreSQL reads a lock time-out of 0 as no limit at all.
    const qint64 ms = std::max<qint64>(1, limit.count());
    if (m_db.isPostgres()) {
        m_previous = m_db.scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString();
        m_db.exec(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"), { QString::number(ms) });
    } else {
        m_previous = m_db.scalar(QStringLiteral("PRAGMA busy_timeout")).toString();
        m_db.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
    }
}

BusyLimit::~BusyLimit()
{
    try {
        if (m_db.isPostgres()) {
            m_db.exec(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"), { m_previous });
        } else {
            bool ok = false;
            const qint64 previous = m_previous.toLongLong(&ok);
            if (ok)
                m_db.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(previous));
        }
    } catch (const DbError &) {
        // The connection is gone: a new one starts with the usual wait, and a destructor must
        // not throw.
    }
}

QString secondsText(std::chrono::milliseconds wait)
{
    const qint64 seconds = std::max<qint64>(1, (wait.count() + 999) / 1000);
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

bool isBusy(const DbError &error)
{
    const QString code = error.nativeCode().trimmed().toUpper();
    // PostgreSQL's SQLSTATE has five characters, SQLite's result codes fewer digits.
    if (code.size() == 5)
        return code == QLatin1String("55P03");
    bool number = false;
    const int result = code.toInt(&number);
    // SQLite's extended busy results carry the primary one in their low byte.
    return number && (result & 0xff) == 5;
}

} // namespace db
