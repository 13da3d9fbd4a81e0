// The parts of the discovery that talk to the server through a database session.
#include "app/common/Messages.h"
#include "app/discovery/ui/FindDatabaseServer.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <exception>

namespace {

// Before a session opens, error texts go through errorText() below, so that a db::DbError shows
// its own message() and any other std::exception shows its what() text.
const QString EncryptionPassword = QStringLiteral("wahtukel37");
const QString Password = QStringLiteral("quobrax");
const QString SetupUser = QStringLiteral("SUser");
// Seconds between the session's keep-alive pings.
constexpr int KeepAliveSeconds = 60;

QString errorText(const std::exception &error)
{
    if (const auto *dbError = dynamic_cast<const db::DbError *>(&error))
        return dbError->message();
    return QString::fromUtf8(error.what());
}

} // namespace

DiscoveryEnvironment standardDiscoveryEnvironment()
{
    DiscoveryEnvironment environment;
    environment.unregisterApp = &UnregisterAppAtServer;
    return environment;
}

FoundServer FindDatabaseServer(const QString &appCode, bool setupMode, QString &serverName)
{
    return FindDatabaseServer(appCode, setupMode, serverName, standardDiscoveryEnvironment());
}

void UnregisterAppAtServer(const QString &address, int mainPort, const QString &appCode)
{
    db::Session session(QStringLiteral("UnRegAppSession"));
    session.address = address;
    session.port = mainPort;
    session.encrypted = false;
    session.encryptionPassword = EncryptionPassword;
    session.user = SetupUser;
    session.password = Password;
    session.pingInterval = 0;
    session.open(); // a server that cannot be reached ends the connect with its error
    // Only errors after a successful open are caught and shown as a warning, and session.close()
    // still runs; an error from open() leaves this function before close() and reaches the caller.
    try {
        session.remoteParams().add(QStringLiteral("Code"), appCode);
        session.callProcedure(QStringLiteral("UnRegApp"));
    } catch (const std::exception &error) {
        Messages::warning(errorText(error));
    }
    session.close();
}

bool ConnectToDatabaseServer(const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
    bool &isLocal, QString &message, const DiscoveryEnvironment &environment)
{
    // Any earlier session is closed first, so a failed search leaves the caller with a closed
    // session and not with one still open to the previous server.
    session.close();
    message.clear();
    try {
        const FoundServer found = FindDatabaseServer(appCode, setupMode, serverName, environment);
        // An empty address covers an aborted search, a server change the user refused and a search
        // that chose nothing.
        if (found.address.isEmpty()) {
            message = QStringLiteral("No Data Servers were selected.");
            return false;
        }
        serverName = found.name;
        isLocal = serverName == GetLocalComputerName() || serverName.startsWith(QLatin1String("127"))
            || serverName.compare(QLatin1String("LocalHost"), Qt::CaseInsensitive) == 0;
        session.address = found.address;
        session.encrypted = false;
        session.encryptionPassword = EncryptionPassword;
        // Outside setup mode the user is the application code plus " User", e.g. appCode "ABC"
        // gives "ABC User".
        session.user = setupMode ? SetupUser : appCode + QStringLiteral(" User");
        session.password = Password;
        session.pingInterval = KeepAliveSeconds;
        session.port = found.mainPort;
        // The answer of a server on this computer may come from any of its addresses.
        session.thisComputer = isLocal;
        try {
            session.open();
        } catch (const db::DbError &error) {
            // Only a server that answered the broadcast and then cannot be reached gets the "not
            // answering" text; a typed address (answered false) and any other error are rethrown
            // to the outer catch.
            if (!found.answered || !db::isConnectionLost(error))
                throw;
            message = databaseNotAnsweringText(found.address, error.message());
            return false;
        }
        message = QStringLiteral("Connected to ") + serverName;
        return true;
    } catch (const std::exception &error) {
        message = errorText(error);
        return false;
    }
}

bool ConnectToDatabaseServer(
    const QString &appCode, bool setupMode, QString &serverName, db::Session &session, bool &isLocal, QString &message)
{
    return ConnectToDatabaseServer(
        appCode, setupMode, serverName, session, isLocal, message, standardDiscoveryEnvironment());
}
