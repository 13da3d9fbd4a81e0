#pragma once

#include "platform/db/Database.h"
#include "platform/db/ServerRoot.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {

// The named parameter list of a session's remote procedure calls. The caller adds inputs,
// calls, and reads outputs from the same list; a list is not emptied between calls, so
// callers read the first parameter of a name. A procedure finds its inputs by name among the
// parameters added since the previous call ended: each call gets the inputs it was given, not
// a same-named one left from an earlier call.
class RemoteParams
{
public:
    struct Param
    {
        QString name;
        QVariant value;
    };

    void add(const QString &name, const QVariant &value) { m_params.append({ name, value }); }
    // The first parameter of that name (case-insensitive), or null when there is none.
    const Param *find(const QString &name) const;
    Param *find(const QString &name);
    QVariant value(const QString &name) const;
    // The first parameter of that name given to the current call, or an invalid value.
    QVariant input(const QString &name) const;
    // Ends a call: parameters added from now on are the next call's inputs.
    void endCall() { m_callStart = m_params.size(); }
    void clear()
    {
        m_params.clear();
        m_callStart = 0;
    }
    int count() const { return int(m_params.size()); }
    const QList<Param> &all() const { return m_params; }

private:
    QList<Param> m_params;
    qsizetype m_callStart = 0;
};

// A session with the database server: where it is, who connects, and the server databases
// opened through it by name ("RIX Data", "RIX System Data", "Install"). A server on this
// computer (a local address, see isLocalAddress, or thisComputer set) reads the server root's
// configuration to choose the engine; any other address is a PostgreSQL server at that
// address and port.
//
// The session holds no connection of its own once it is open: each database opened through it
// is one connection, held by whoever holds the database. The server's control database (its
// registry) is connected only while something needs it: opening a database by name, or a
// procedure that reads or writes the registry. On PostgreSQL every connection is a server
// process, and a cluster allows only so many.
class Session
{
public:
    explicit Session(const QString &sessionName = QStringLiteral("RemoteSession"));
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QString sessionName() const { return m_sessionName; }

    QString address;
    int port = 22007;
    QString user;
    QString password;
    QString encryptionPassword;
    bool encrypted = false;
    // Seconds between keep-alive pings while active; 0 for none.
    int pingInterval = 0;
    // Whoever found the server knows it is this computer (the discovery, by the server's
    // name): the session then opens this computer's server root, whatever address the
    // server's answer came from.
    bool thisComputer = false;

    // Connects to the server to check that it answers and takes the user and password, then
    // lets that connection go; throws DbError saying what failed and where (server not
    // reachable, wrong user or password).
    void open();
    void close();
    bool isActive() const;
    Engine engine() const; // only while active

    // Opens a server database by its server name; throws DbError naming the database when
    // the server does not have it.
    Database openDatabase(const QString &serverDatabase);

    RemoteParams &remoteParams() { return m_params; }
    // Runs a server procedure by name on this session's parameter list; throws DbError.
    void callProcedure(const QString &name);

    // The server's procedures, installed by the server module at program start.
    using ProcedureHandler = std::function<void(Session &session, const QString &name, RemoteParams &params)>;
    static void setProcedureHandler(ProcedureHandler handler);

    // The server's own control database (registry), for the procedures: connected now unless a
    // call in progress holds it already (a procedure call, opening a database), and kept by the
    // session only until that call ends.
    Database controlDatabase();
    // A connection to the server for what needs no database in particular (the server's
    // clock): a database opened through this session that is still in use, else the control
    // database as controlDatabase() gives it.
    Database serverConnection();
    // Where the server keeps its databases (for a remote server: its PostgreSQL address and
    // the default control database); only while active.
    const ServerConfig &serverConfig() const;
    // "127.0.0.1:22007" and the like, for messages.
    QString where() const;

    struct Impl;
    Impl &impl() { return *m_impl; }
    class ControlHold;

private:
    QString m_sessionName;
    RemoteParams m_params;
    std::unique_ptr<Impl> m_impl;
};

} // namespace db
