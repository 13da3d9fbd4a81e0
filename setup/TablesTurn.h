#pragma once

#include "platform/db/BusyLimit.h"
#include "platform/db/Database.h"

#include <QString>
#include <chrono>

namespace setup {

// While it lives, this run has the turn at the inventory tables of a data folder: another setup
// run on the same data (two installs started at once) waits for it, and then finds the tables as
// this one left them, so that two runs at once end as one run after the other. On PostgreSQL the
// turn is a session lock on the data's database, the lock of the server's provisioning (whose
// grants on every table must not meet a table being made); on SQLite a lock on a file beside the
// database file. Either is let go when the run's connection or process ends, however it ends. Waits no
// longer than `limit` for another run's turn, then throws DbError saying so.
class TablesTurn
{
public:
    explicit TablesTurn(const db::Database &data, std::chrono::milliseconds limit = db::DefaultBusyLimit);
    // The turn at the tables of the SQLite database in `databaseFile`, taken before the file is
    // opened or even made (its folder is made when missing): a run looks at the data only in its
    // turn, when no other run is halfway through making them.
    explicit TablesTurn(const QString &databaseFile, std::chrono::milliseconds limit = db::DefaultBusyLimit);
    ~TablesTurn();
    TablesTurn(const TablesTurn &) = delete;
    TablesTurn &operator=(const TablesTurn &) = delete;

    // The file whose lock is the turn at the tables of an SQLite database file.
    static QString lockFile(const QString &databaseFile);

private:
    void lockFileOf(const QString &databaseFile, std::chrono::milliseconds limit);

    db::Database m_data;
    int m_lock = -1;
};

} // namespace setup
