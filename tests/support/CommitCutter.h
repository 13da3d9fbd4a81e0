#pragma once

#include "platform/db/Database.h"

#include <atomic>
#include <memory>
#include <thread>

namespace testsupport {

// A relay on a loopback port of its own in front of the test cluster's PostgreSQL server, for
// connections that must break exactly where a transaction commits: at a COMMIT statement, or at
// the sync that ends statements sent together as a transaction of their own. Connections made
// to address() are passed through byte for byte until a cut is asked for; the next commit
// then breaks its connection as a server restart at that moment would:
// - BeforeTheServer: the commit never reaches the server, which undoes the transaction;
// - AfterTheServer: the server commits and answers, and the answer is never passed on.
// Either way the client finds its connection closed while it waits for the answer.
class CommitCutter
{
public:
    enum class Cut { BeforeTheServer, AfterTheServer };

    explicit CommitCutter(const db::PgAddress &server);
    ~CommitCutter();
    CommitCutter(const CommitCutter &) = delete;
    CommitCutter &operator=(const CommitCutter &) = delete;

    // The server's address with the relay's host and port.
    db::PgAddress address() const;
    // Breaks the connection of the next COMMIT statement that passes, as `cut` says.
    void cutNextCommit(Cut cut);
    // Breaks the connection at the next sync that passes (statements sent together, and every
    // statement of the driver's own that carries values), as `cut` says.
    void cutNextSync(Cut cut);
    // Whether a commit was cut since the last cutNextCommit().
    bool cut() const { return m_cutDone.load(); }
    // While set, a new connection is closed as soon as it is made: a server that is not back yet.
    void refuseConnections(bool refuse) { m_refusing.store(refuse); }

private:
    struct Relay;
    void run();

    db::PgAddress m_server;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = { -1, -1 };
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_refusing { false };
    enum Armed { None, CommitBefore, CommitAfter, SyncBefore, SyncAfter };
    std::atomic<int> m_armed { None };
    std::atomic<bool> m_cutDone { false };
    std::thread m_thread;
};

} // namespace testsupport
