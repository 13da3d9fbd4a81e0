/*
 * Implements the parameter lookups of remote calls and the session's connection handling. open()
 * builds a fresh Impl, takes the engine from the local server root or treats the address as
 * PostgreSQL, and proves the user by connecting to the control database. It drops that connection
 * and only then replaces the session's state. Databases opened later are tracked only weakly, so
 * their holders decide how long each connection lives. The control connection is cached only while
 * a ControlHold is counted, so nested registry reads in openDatabase and callProcedure share one
 * connection that ends with the outermost hold.
 */
#include "platform/db/Session.h"

#include "platform/db/ServerRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace db {

const RemoteParams::Param *RemoteParams::find(const QString &name) const
{
    // The first match wins, so a same-named parameter left from an earlier call shadows the newer
    // one here; input() is the lookup for the current call's inputs.
    for (const Param &param : m_params)
        if (param.name.compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

RemoteParams::Param *RemoteParams::find(const QString &name)
{
    // Reuses the const search; the pointer points into m_params, which this non-const object owns.
    return const_cast<Param *>(std::as_const(*this).find(name));
}

QVariant RemoteParams::value(const QString &name) const
{
    const Param *param = find(name);
    return param ? param->value : QVariant();
}

QVariant RemoteParams::input(const QString &name) const
{
    // Searching from m_callStart skips earlier calls: with [a=1, a=2] and m_callStart 1,
    // input("a") gives 2 while value("a") gives 1.
    for (qsizetype i = m_callStart; i < m_params.size(); ++i)
        if (m_params[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return m_params[i].value;
    return {};
}

struct Session::Impl
{
    bool active = false;
    bool local = false;
    ServerConfig config;
    // Only filled for PostgreSQL; on SQLite the control database is the file under the server
    // root.
    PgAddress pg; // the session's own credentials; database = the control database
    // The control database while a call holds it (holds > 0), else nothing.
    Database control;
    int holds = 0;
    // The databases opened through the session, for as long as their users hold them.
    QList<WeakDatabase> opened;
    std::unique_ptr<QTimer> ping;

    // A new connection to the control database; throws DbError saying where and as whom.
    Database connectControl(const QString &address, const QString &user, const QString &password) const;
    // The databases opened through the session that are still held.
    QList<Database> openDatabases();
};

Database Session::Impl::connectControl(const QString &address, const QString &user, const QString &password) const
{
    // On SQLite the registry checks user and password itself. On PostgreSQL the server checks them
    // at connect, using the credentials already placed in pg.
    if (config.engine == Engine::Sqlite) {
        const QString file = config.controlSqliteFile();
        if (!QFileInfo::exists(file))
            throw DbError(QStringLiteral("The database server at %1 has no registry (%2 is missing).")
                              .arg(address, QDir::toNativeSeparators(file)));
        Database control = Database::openSqlite(file);
        if (!ServerRegistry(control).checkUser(user, password))
            throw DbError(QStringLiteral("The database server at %1 refused user \"%2\": wrong user name or password.")
                              .arg(address, user));
        return control;
    }
    try {
        return Database::openPostgres(pg);
    } catch (const DbError &error) {
        // Keeps the engine's native code, so callers can still tell the kind of failure.
        throw DbError(QStringLiteral("Cannot connect to the database server at %1:%2 as \"%3\": %4")
                          .arg(pg.host)
                          .arg(pg.port)
                          .arg(user, error.message()),
            error.nativeCode());
    }
}

QList<Database> Session::Impl::openDatabases()
{
    QList<Database> held;
    // Walks backwards so removeAt does not shift entries not yet visited; prepend keeps the
    // opening order, so first() is the oldest database still held.
    for (qsizetype i = opened.size() - 1; i >= 0; --i) {
        Database db = opened[i].lock();
        if (db.isValid())
            held.prepend(db);
        else
            opened.removeAt(i);
    }
    return held;
}

// Keeps the control database connected, once something connects it, until the last hold ends.
class Session::ControlHold
{
public:
    explicit ControlHold(Session::Impl &impl)
        : m_impl(impl)
    {
        ++m_impl.holds;
    }
    ~ControlHold()
    {
        // Only the outermost hold releases the cached connection: a procedure that opens a
        // database inside its call keeps using the same control connection.
        if (--m_impl.holds == 0)
            m_impl.control = Database();
    }
    ControlHold(const ControlHold &) = delete;
    ControlHold &operator=(const ControlHold &) = delete;

private:
    Session::Impl &m_impl;
};

namespace {

Session::ProcedureHandler &procedureHandler()
{
    // One handler for the whole program, shared by every session.
    static Session::ProcedureHandler handler;
    return handler;
}

} // namespace

Session::Session(const QString &sessionName)
    : m_sessionName(sessionName)
    , m_impl(std::make_unique<Impl>())
{
}

Session::~Session() = default;

void Session::setProcedureHandler(ProcedureHandler handler)
{
    procedureHandler() = std::move(handler);
}

QString Session::where() const
{
    if (m_impl->active && m_impl->local && m_impl->config.engine == Engine::Sqlite)
        return QStringLiteral("%1 (server root %2)").arg(address, QDir::toNativeSeparators(m_impl->config.root));
    if (m_impl->active)
        return QStringLiteral("%1:%2").arg(m_impl->pg.host).arg(m_impl->pg.port);
    return QStringLiteral("%1:%2").arg(address).arg(port);
}

void Session::open()
{
    // Closing first means a failed open leaves the session inactive instead of keeping the old
    // server's state.
    close();
    if (address.trimmed().isEmpty())
        throw DbError(QStringLiteral("Session \"%1\" has no server address.").arg(m_sessionName));
    // Everything is built in a local Impl and moved in only after the connection check passes, so
    // a throw changes nothing else in the session.
    Impl fresh;
    fresh.local = thisComputer || isLocalAddress(address);
    if (fresh.local) {
        // Throws DbError when the default root has no configuration.
        fresh.config = ServerConfig::load(ServerConfig::defaultRoot());
    } else {
        fresh.config.engine = Engine::Postgres;
        fresh.config.pgHost = address.trimmed();
        fresh.config.pgPort = port;
    }
    if (fresh.config.engine == Engine::Postgres) {
        fresh.pg.host = fresh.config.pgHost;
        fresh.pg.port = fresh.config.pgPort;
        fresh.pg.user = user;
        fresh.pg.password = password;
        fresh.pg.database = fresh.config.pgControlDatabase;
    }
    // The server answers and takes the user: the connection that showed it is not kept.
    fresh.connectControl(address, user, password);
    fresh.active = true;
    *m_impl = std::move(fresh);
    if (pingInterval > 0) {
        m_impl->ping = std::make_unique<QTimer>();
        m_impl->ping->setInterval(pingInterval * 1000);
        // Interval is in seconds: pingInterval 30 gives 30000 ms. The timer lives in m_impl and is
        // reset by close() and by the next open(), which closes first.
        QObject::connect(m_impl->ping.get(), &QTimer::timeout, [this] {
            // The connections that are in use stay alive; none is made for the ping.
            for (const Database &db : m_impl->openDatabases()) {
                try {
                    db.exec(QStringLiteral("SELECT 1"));
                } catch (const DbError &) {
                    // A lost connection shows at the next real statement, with its own message.
                }
            }
        });
        m_impl->ping->start();
    }
}

void Session::close()
{
    m_impl->ping.reset();
    // Databases already handed out stay open for their holders; the session just stops tracking
    // them.
    m_impl->control = Database();
    m_impl->opened.clear();
    m_impl->active = false;
}

bool Session::isActive() const
{
    return m_impl->active;
}

Engine Session::engine() const
{
    if (!m_impl->active)
        throw DbError(QStringLiteral("Session \"%1\" is not active.").arg(m_sessionName));
    return m_impl->config.engine;
}

const ServerConfig &Session::serverConfig() const
{
    if (!m_impl->active)
        throw DbError(QStringLiteral("Session \"%1\" is not active.").arg(m_sessionName));
    return m_impl->config;
}

Database Session::controlDatabase()
{
    if (!m_impl->active)
        throw DbError(QStringLiteral("Session \"%1\" is not active.").arg(m_sessionName));
    if (m_impl->control.isValid())
        return m_impl->control;
    // Without a hold, the new connection is returned but not cached, so it lives only as long as
    // the caller keeps it.
    const Database control = m_impl->connectControl(address, user, password);
    if (m_impl->holds > 0)
        m_impl->control = control;
    return control;
}

Database Session::serverConnection()
{
    if (!m_impl->active)
        throw DbError(QStringLiteral("Session \"%1\" is not active.").arg(m_sessionName));
    const QList<Database> open = m_impl->openDatabases();
    // Reusing a database still in use avoids opening another connection, which costs a server
    // process on PostgreSQL.
    return open.isEmpty() ? controlDatabase() : open.first();
}

Database Session::openDatabase(const QString &serverDatabase)
{
    if (!m_impl->active)
        throw DbError(QStringLiteral("Cannot open database \"%1\": session \"%2\" is not active.")
                          .arg(serverDatabase, m_sessionName));
    // The hold makes controlDatabase() cache the connection for this lookup. It is released when
    // this method returns, unless an outer call holds it too.
    const ControlHold hold(*m_impl);
    const auto found = ServerRegistry(controlDatabase()).findDatabase(serverDatabase);
    if (!found)
        throw DbError(QStringLiteral("The database server at %1 has no database \"%2\".").arg(where(), serverDatabase));
    if (m_impl->config.engine == Engine::Sqlite) {
        const QString file = m_impl->config.sqliteFile(found->folder);
        if (!QFileInfo::exists(file))
            throw DbError(QStringLiteral("The database \"%1\" of the server at %2 is missing: %3 does not exist.")
                              .arg(serverDatabase, where(), QDir::toNativeSeparators(file)));
        const Database db = Database::openSqlite(file);
        // Kept weakly so the session does not keep the file open; the ping and serverConnection()
        // see it only while someone holds it.
        m_impl->opened.append(WeakDatabase(db));
        return db;
    }
    // Same host, port and credentials as the session; only the database name changes, to the
    // control database's name joined with the folder.
    PgAddress target = m_impl->pg;
    target.database = m_impl->config.pgDatabase(found->folder);
    try {
        const Database db = Database::openPostgres(target);
        m_impl->opened.append(WeakDatabase(db));
        return db;
    } catch (const DbError &error) {
        throw DbError(QStringLiteral("The database \"%1\" of the server at %2 cannot be opened: %3")
                          .arg(serverDatabase, where(), error.message()),
            error.nativeCode());
    }
}

void Session::callProcedure(const QString &name)
{
    if (!m_impl->active)
        throw DbError(QStringLiteral("Cannot call \"%1\": session \"%2\" is not active.").arg(name, m_sessionName));
    const ProcedureHandler &handler = procedureHandler();
    if (!handler)
        throw DbError(QStringLiteral("The database server at %1 offers no procedures.").arg(where()));
    // However the call ends, what the caller adds next belongs to the next call.
    struct EndCall
    {
        RemoteParams &params;
        ~EndCall() { params.endCall(); }
    } endCall { m_params };
    // A procedure that reads the registry several times does so on one connection.
    const ControlHold hold(*m_impl);
    handler(*this, name, m_params);
}

} // namespace db
