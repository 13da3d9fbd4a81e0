#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What finding the database server needs of this computer; the search with its dialog and the
// session it opens are with the windows (app/discovery/ui/FindDatabaseServer.h).

// The server computer that is never unregistered from, even when another one was chosen.
inline constexpr const char *FixedServerComputerName = "QUAYMIND";

struct FoundServer
{
    QString name;
    QString version;
    int mainPort = 0;
    int adminPort = 0;
    QString address; // empty when nothing was chosen
    // The server answered the search (an address typed or stored was not asked).
    bool answered = false;
};

// Why the connection to a server that answered the search failed, where the failure
// (`reason`, the database layer's words) is its database engine not taking connections: the
// server's program runs, but the database engine it keeps its data in does not.
QString databaseNotAnsweringText(const QString &address, const QString &reason);

// This computer's name (at most 15 characters); in a remote session the client's name
// (CLIENTNAME) follows it, so a server on the session's host is not taken as local by name.
QString GetLocalComputerName();

// One line per network adapter: description, tab, each IPv4 address with "/" and its mask
// run together, tab, hardware address.
void ListNetworkAdapters(QStringList &lines);

// A network adapter as the operating system describes it.
struct NetworkAdapter
{
    QString description;
    bool loopback = false;
    QList<QPair<QString, QString>> ipv4; // address and mask
    QString hardwareAddress;
};
// The lines of ListNetworkAdapters for these adapters. Only an adapter with an IPv4 address can
// broadcast the search: loopback and adapters without one (virtual interfaces that are up but
// unconfigured) are left out, so that they never make the user choose an adapter.
QStringList networkAdapterLines(const QList<NetworkAdapter> &adapters);

// The ini file of the search: application folder + "/" + application code + "DS.ini".
QString DiscoverySettingsFile(const QString &appFolder, const QString &appCode);
