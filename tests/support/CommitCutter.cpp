/*
 * Implements CommitCutter as a loopback relay run by one thread. The constructor binds an
 * ephemeral loopback port, opens a wake pipe and starts run(), which polls the pipe, the listener
 * and both ends of every relay. Other threads steer it through atomics followed by a byte on the
 * pipe: arming a cut, refusing connections, or asking for silence or closing. Silence and closing
 * are carried out on the relay's thread, which reports completion through m_done under m_mutex.
 */
#include "tests/support/CommitCutter.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <cerrno>
#include <linux/filter.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

// The frontend's simple query "COMMIT" (as the driver sends it) and the sync message, and the
// server's "ready for query" that ends every answer.
const QByteArray CommitQuery("Q\0\0\0\x0b"
                             "COMMIT\0",
    12);
const QByteArray SyncMessage("S\0\0\0\x04", 5);
const QByteArray ReadyForQuery("Z\0\0\0\x05", 5);

// Retries on EINTR and keeps going until every byte is sent; MSG_NOSIGNAL makes a closed peer give
// an error instead of raising SIGPIPE.
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::send(fd, data, std::size_t(size), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Parses host as IPv4 text; returns -1 when the connection is refused.
int connectTo(const QString &host, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Drops every packet that reaches the socket before the system's TCP sees it: nothing is
// acknowledged or answered, as from a computer that is off.
bool dropEverything(int fd)
{
    sock_filter drop { BPF_RET | BPF_K, 0, 0, 0 };
    const sock_fprog program { 1, &drop };
    return ::setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

} // namespace

// One client connection and its own server connection; close() sets both to -1, which run() uses
// to erase the relay.
struct CommitCutter::Relay
{
    int client = -1;
    int server = -1;
    bool draining = false; // the server's answer to a cut commit is read and not passed on
    QByteArray answer;

    void close()
    {
        ::close(client);
        ::close(server);
        client = server = -1;
    }
};

// Port 0 lets the kernel choose, and getsockname reads back the chosen port; the thread starts
// last, once the listener and pipe exist.
CommitCutter::CommitCutter(const db::PgAddress &server)
    : m_server(server)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 || ::pipe(m_wake) != 0)
        throw std::runtime_error("The relay cannot listen on a loopback port.");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

// The stop flag is set before the wake-up so the loop sees it when poll returns; the thread is
// joined before its descriptors are closed.
CommitCutter::~CommitCutter()
{
    m_stopping.store(true);
    wake();
    m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void CommitCutter::wake()
{
    const char byte = 1;
    // One byte makes the pipe readable, which ends a blocked poll; run() drains up to 16 bytes per
    // pass.
    [[maybe_unused]] const ssize_t woken = ::write(m_wake[1], &byte, 1);
}

void CommitCutter::askAndWait(std::atomic<bool> &asked, const bool &done)
{
    // The request is set before the wake-up so the woken loop finds it; the predicate wait copes
    // with spurious wake-ups, because `done` changes only under m_mutex.
    asked.store(true);
    wake();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&done] { return done; });
}

void CommitCutter::fallSilent()
{
    askAndWait(m_silenceAsked, m_silent);
    if (m_silenceFailed)
        throw std::runtime_error("The relay cannot drop what its clients send.");
}

// A watcher waits `limit` for `done`; if the work ends first it returns at once, otherwise it
// marks `closed` and has the relay close everything, which ends the work's wait. `closed` is read
// only after the join.
bool CommitCutter::endsWithin(std::chrono::milliseconds limit, const std::function<void()> &work)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool closed = false;
    std::thread watch([&] {
        std::unique_lock lock(mutex);
        if (ended.wait_for(lock, limit, [&done] { return done; }))
            return;
        closed = true;
        lock.unlock();
        askAndWait(m_closeAsked, m_closed);
    });
    try {
        work();
    } catch (...) {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_all();
        // Joined before rethrowing, so the watcher never outlives the locals it references.
        watch.join();
        throw;
    }
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_all();
    watch.join();
    return !closed;
}

void CommitCutter::silence(std::vector<Relay> &relays)
{
    // The listener gets the filter too, so new connections go unacknowledged; server sockets are
    // left alone.
    bool dropping = m_listener < 0 || dropEverything(m_listener);
    for (const Relay &relay : relays)
        dropping = dropEverything(relay.client) && dropping;
    std::lock_guard lock(m_mutex);
    m_silenceFailed = !dropping;
    m_silent = true;
    m_done.notify_all();
}

void CommitCutter::closeAll(std::vector<Relay> &relays)
{
    for (Relay &relay : relays)
        relay.close();
    relays.clear();
    if (m_listener >= 0)
        ::close(m_listener);
    std::lock_guard lock(m_mutex);
    // Set under the lock; with m_listener at -1, run() only waits on the pipe from then on.
    m_listener = -1;
    m_closed = true;
    m_done.notify_all();
}

db::PgAddress CommitCutter::address() const
{
    // Keeps every other field of the server address and swaps only host and port.
    db::PgAddress address = m_server;
    address.host = QStringLiteral("127.0.0.1");
    address.port = m_port;
    return address;
}

void CommitCutter::cutNextCommit(Cut cut)
{
    m_cutDone.store(false);
    // Replaces any armed cut not yet taken.
    m_armed.store(cut == Cut::BeforeTheServer ? CommitBefore : CommitAfter);
}

void CommitCutter::cutNextSync(Cut cut)
{
    m_cutDone.store(false);
    m_armed.store(cut == Cut::BeforeTheServer ? SyncBefore : SyncAfter);
}

void CommitCutter::run()
{
    std::vector<Relay> relays;
    bool silent = false;
    while (!m_stopping.load()) {
        if (m_closeAsked.exchange(false))
            closeAll(relays);
        if (m_silenceAsked.exchange(false) && !silent) {
            silence(relays);
            silent = true;
        }
        // After silence or closing, only the pipe is polled: data waiting on the connections stays
        // unread, and the sockets stay open.
        if (silent || m_listener < 0) {
            // Only the wake-up is heard; what the connections hold stays where it is.
            pollfd wakeUp { m_wake[0], POLLIN, 0 };
            if (::poll(&wakeUp, 1, -1) > 0 && (wakeUp.revents & POLLIN)) {
                char drained[16];
                [[maybe_unused]] const ssize_t read = ::read(m_wake[0], drained, sizeof drained);
            }
            continue;
        }
        // Index 0 is the pipe and 1 is the listener; relay r uses 2+2r for its client and 3+2r for
        // its server, so relay 1 uses 4 and 5. A draining client is polled as -1, which poll
        // ignores.
        std::vector<pollfd> polled { { m_wake[0], POLLIN, 0 }, { m_listener, POLLIN, 0 } };
        for (const Relay &relay : relays) {
            polled.push_back({ relay.draining ? -1 : relay.client, POLLIN, 0 });
            polled.push_back({ relay.server, POLLIN, 0 });
        }
        if (::poll(polled.data(), nfds_t(polled.size()), -1) < 0)
            continue;
        if (polled[1].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            // While refusing, or when accept fails, the client is closed at once.
            const int server = client < 0 || m_refusing.load() ? -1 : connectTo(m_server.host, m_server.port);
            if (server < 0)
                ::close(client);
            else
                relays.push_back({ client, server, false, {} });
        }
        char buffer[65536];
        // A relay accepted in this pass has no poll entries yet; with one older relay, polled has
        // 4 entries, and the new relay's 5 fails the bound.
        for (std::size_t r = 0; r < relays.size() && 2 + 2 * r + 1 < polled.size(); ++r) {
            Relay &relay = relays[r];
            if (polled[2 + 2 * r].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(relay.client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    relay.close();
                    continue;
                }
                const QByteArray chunk(buffer, int(n));
                const int armed = m_armed.load();
                // A COMMIT may appear anywhere in the chunk, but a sync only at its end.
                const bool atCommit = ((armed == CommitBefore || armed == CommitAfter) && chunk.contains(CommitQuery))
                    || ((armed == SyncBefore || armed == SyncAfter) && chunk.endsWith(SyncMessage));
                int expected = armed;
                // The compare-exchange lets a single chunk take the armed cut and resets it to
                // None.
                if (atCommit && m_armed.compare_exchange_strong(expected, None)) {
                    // Told before the client can find its connection closed.
                    if (armed == CommitBefore || armed == SyncBefore) {
                        m_cutDone.store(true);
                        relay.close();
                        continue;
                    }
                    // After the server: the chunk is forwarded and the server's reply is held
                    // back.
                    relay.draining = true;
                }
                if (!writeAll(relay.server, chunk.constData(), chunk.size())) {
                    relay.close();
                    continue;
                }
            }
            if (relay.server >= 0 && (polled[2 + 2 * r + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(relay.server, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    relay.close();
                    continue;
                }
                if (relay.draining) {
                    // The server committed once its answer is complete; the client never gets it.
                    relay.answer.append(buffer, int(n));
                    // The reply is collected until ReadyForQuery appears anywhere in it, since it
                    // may arrive in several reads.
                    if (relay.answer.contains(ReadyForQuery)) {
                        m_cutDone.store(true);
                        relay.close();
                    }
                } else if (!writeAll(relay.client, buffer, n)) {
                    relay.close();
                }
            }
        }
        // Closed relays are erased only after the loop, so poll indices stay aligned while it
        // runs.
        std::erase_if(relays, [](const Relay &relay) { return relay.client < 0; });
        if (polled[0].revents & POLLIN) {
            char drained[16];
            [[maybe_unused]] const ssize_t read = ::read(m_wake[0], drained, sizeof drained);
        }
    }
    // Relays still open when the loop stops are closed here.
    for (Relay &relay : relays)
        relay.close();
}

} // namespace testsupport
