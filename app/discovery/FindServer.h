#pragma once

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
};

// This computer's name (at most 15 characters); in a remote session the client's name
// (CLIENTNAME) follows it, so a server on the session's host is not taken as local by name.
QString GetLocalComputerName();

// One line per network adapter: description, tab, each IPv4 address with "/" and its mask
// run together, tab, hardware address.
void ListNetworkAdapters(QStringList &lines);

// The ini file of the search: application folder + "/" + application code + "DS.ini".
QString DiscoverySettingsFile(const QString &appFolder, const QString &appCode);
