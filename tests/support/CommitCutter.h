#pragma once

#include "platform/db/Database.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// A relay on a loopback port of its own in front of the test cluster's PostgreSQL server, for
// connections that must break exactly where a transaction commits (at a COMMIT statement, or at
// the sync that ends statements sent together as a transaction of their own), or whose server
// stops answering. Connections made to address() are passed through byte for byte until a cut
// is asked for; the next commit then breaks its connection as a server restart at that moment
// would:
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

    // From its return on, the relay is a server whose computer was switched off or whose network
    // is gone: nothing passes either way, and what the clients send (statements, keep-alive
    // probes, new connections, a cancel request) is dropped unacknowledged, while every
    // connection stays open, neither ended nor reset, for as long as the relay lives.
    void fallSilent();
    // Runs `work`, which waits on connections through the relay; when it has not ended within
    // `limit`, the relay closes its port and every connection, which ends such a wait. True when
    // the work ended by itself. A limit far beyond what the work should take: CI is loaded.
    bool endsWithin(std::chrono::milliseconds limit, const std::function<void()> &work);

private:
    struct Relay;
    void run();
    void wake();
    // Asks the relay's thread for what `asked` stands for and waits until it says `done`.
    void askAndWait(std::atomic<bool> &asked, const bool &done);
    // On the relay's thread: what was asked for.
    void silence(std::vector<Relay> &relays);
    void closeAll(std::vector<Relay> &relays);

    db::PgAddress m_server;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = { -1, -1 };
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_refusing { false };
    enum Armed { None, CommitBefore, CommitAfter, SyncBefore, SyncAfter };
    std::atomic<int> m_armed { None };
    std::atomic<bool> m_cutDone { false };
    // Asked of the relay's thread, and done (under m_mutex).
    std::atomic<bool> m_silenceAsked { false };
    std::atomic<bool> m_closeAsked { false };
    bool m_silent = false;
    bool m_closed = false;
    bool m_silenceFailed = false;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::thread m_thread;
};

} // namespace testsupport
