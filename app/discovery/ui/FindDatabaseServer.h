#pragma once

#include "app/discovery/FindServer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DiscoveryTimer;
class DiscoveryTransport;
class TformFindDatabaseServer;
namespace db {
class Session;
}

// Finding the database server on the local network and opening the session to it.

// What the search uses of the world. The program takes standardDiscoveryEnvironment();
// tests replace the timer, the transport, the adapters, the folder and the unregistering,
// and send to 127.0.0.1 on ports of their own.
struct DiscoveryEnvironment
{
    QString broadcastAddress = QStringLiteral("255.255.255.255");
    quint16 requestPort = 22009;
    quint16 answerPort = 22010;
    // Where RIXDS.ini and SDTraceLog.txt are kept; empty: the application folder.
    QString appFolder;
    // Empty: a real timer; UDP on the addresses above; the computer's network adapters.
    std::function<std::unique_ptr<DiscoveryTimer>()> makeTimer;
    std::function<std::unique_ptr<DiscoveryTransport>()> makeTransport;
    std::function<QStringList()> listAdapters;
    // Removes the application's registration at a server that was not chosen. Empty: nothing
    // is unregistered.
    std::function<void(const QString &address, int mainPort, const QString &appCode)> unregisterApp;
    // Called with the dialog before the search starts (tests drive it from here).
    std::function<void(TformFindDatabaseServer &dialog)> dialogCreated;
};

// The program's environment: the network, a real timer, and unregistering through a server
// session.
DiscoveryEnvironment standardDiscoveryEnvironment();

// Runs the discovery (the dialog only where the user must see or choose something) and
// answers the chosen server. serverName: "LocalHost" asks for this computer without a search;
// on return it holds the chosen name.
FoundServer FindDatabaseServer(
    const QString &appCode, bool setupMode, QString &serverName, const DiscoveryEnvironment &environment);
FoundServer FindDatabaseServer(const QString &appCode, bool setupMode, QString &serverName);

// Finds the server and opens the session to it. Answers false with the reason in message.
bool ConnectToDatabaseServer(const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
    bool &isLocal, QString &message, const DiscoveryEnvironment &environment);
bool ConnectToDatabaseServer(
    const QString &appCode, bool setupMode, QString &serverName, db::Session &session, bool &isLocal, QString &message);

// Removes the application's registration at a server through a session of its own; an error
// of the call is shown as a warning, one opening the session is thrown.
void UnregisterAppAtServer(const QString &address, int mainPort, const QString &appCode);
