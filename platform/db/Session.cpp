#include "platform/db/Session.h"

#include "platform/db/ServerRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace db {

const RemoteParams::Param *RemoteParams::find(const QString &name) const
{
    for (const Param &param : m_params)
        if (param.name.compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

RemoteParams::Param *RemoteParams::find(const QString &name)
{
    return const_cast<Param *>(std::as_const(*this).find(name));
}

QVariant RemoteParams::value(const QString &name) const
{
    const Param *param = find(name);
    return param ? param->value : QVariant();
}

QVariant RemoteParams::input(const QString &name) const
{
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
    PgAddress pg; // the session's own credentials; database = the control database
    Database control;
    std::unique_ptr<QTimer> ping;
};

namespace {

Session::ProcedureHandler &procedureHandler()
{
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
    close();
    if (address.trimmed().isEmpty())
        throw DbError(QStringLiteral("Session \"%1\" has no server address.").arg(m_sessionName));
    Impl fresh;
    fresh.local = thisComputer || isLocalAddress(address);
    if (fresh.local) {
        fresh.config = ServerConfig::load(ServerConfig::defaultRoot());
    } else {
        fresh.config.engine = Engine::Postgres;
        fresh.config.pgHost = address.trimmed();
        fresh.config.pgPort = port;
    }
    if (fresh.config.engine == Engine::Sqlite) {
        const QString file = fresh.config.controlSqliteFile();
        if (!QFileInfo::exists(file))
            throw DbError(QStringLiteral("The database server at %1 has no registry (%2 is missing).")
                              .arg(address, QDir::toNativeSeparators(file)));
        fresh.control = Database::openSqlite(file);
        if (!ServerRegistry(fresh.control).checkUser(user, password))
            throw DbError(QStringLiteral("The database server at %1 refused user \"%2\": wrong user name or password.")
                              .arg(address, user));
    } else {
        fresh.pg.host = fresh.config.pgHost;
        fresh.pg.port = fresh.config.pgPort;
        fresh.pg.user = user;
        fresh.pg.password = password;
        fresh.pg.database = fresh.config.pgControlDatabase;
        try {
            fresh.control = Database::openPostgres(fresh.pg);
        } catch (const DbError &error) {
            throw DbError(QStringLiteral("Cannot connect to the database server at %1:%2 as \"%3\": %4")
                              .arg(fresh.pg.host)
                              .arg(fresh.pg.port)
                              .arg(user, error.message()),
                error.nativeCode());
        }
    }
    fresh.active = true;
    *m_impl = std::move(fresh);
    if (pingInterval > 0) {
        m_impl->ping = std::make_unique<QTimer>();
        m_impl->ping->setInterval(pingInterval * 1000);
        QObject::connect(m_impl->ping.get(), &QTimer::timeout, [this] {
            try {
                m_impl->control.exec(QStringLiteral("SELECT 1"));
            } catch (const DbError &) {
                // A lost connection shows at the next real statement, with its own message.
            }
        });
        m_impl->ping->start();
    }
}

void Session::close()
{
    m_impl->ping.reset();
    m_impl->control = Database();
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
    return m_impl->control;
}

Database Session::openDatabase(const QString &serverDatabase)
{
    if (!m_impl->active)
        throw DbError(QStringLiteral("Cannot open database \"%1\": session \"%2\" is not active.")
                          .arg(serverDatabase, m_sessionName));
    const auto found = ServerRegistry(m_impl->control).findDatabase(serverDatabase);
    if (!found)
        throw DbError(QStringLiteral("The database server at %1 has no database \"%2\".").arg(where(), serverDatabase));
    if (m_impl->config.engine == Engine::Sqlite) {
        const QString file = m_impl->config.sqliteFile(found->folder);
        if (!QFileInfo::exists(file))
            throw DbError(QStringLiteral("The database \"%1\" of the server at %2 is missing: %3 does not exist.")
                              .arg(serverDatabase, where(), QDir::toNativeSeparators(file)));
        return Database::openSqlite(file);
    }
    PgAddress target = m_impl->pg;
    target.database = m_impl->config.pgDatabase(found->folder);
    try {
        return Database::openPostgres(target);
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
    handler(*this, name, m_params);
}

} // namespace db
