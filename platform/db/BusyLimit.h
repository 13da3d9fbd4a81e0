#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <chrono>

namespace db {

// How long a connection waits for a lock that another connection holds before it gives up:
// a SQLite connection waits this long for another's write (its busy time-out), a PostgreSQL
// connection this long for any lock (its lock time-out).
inline constexpr std::chrono::milliseconds DefaultBusyLimit { 30000 };

// While it lives, a statement of the connection that waits for a lock another connection holds
// gives up after `limit` with a busy error (isBusy), each wait on its own: on SQLite the busy
// time-out, which BEGIN IMMEDIATE waits by too; on PostgreSQL the lock time-out. Make it before the transaction it is
// meant for begins; the connection's own wait comes back when it goes.
class BusyLimit
{
public:
    BusyLimit(const Database &db, std::chrono::milliseconds limit);
    ~BusyLimit();
    BusyLimit(const BusyLimit &) = delete;
    BusyLimit &operator=(const BusyLimit &) = delete;

private:
    Database m_db;
    QString m_previous; // the setting to put back
};

// A wait as a message gives it, in whole seconds rounded up: "1 second", "30 seconds".
QString secondsText(std::chrono::milliseconds wait);

// True for the failure of a statement that gave up waiting for a lock another connection held:
// SQLite's busy result (primary or extended), PostgreSQL's lock_not_available (55P03).
bool isBusy(const DbError &error);

} // namespace db
