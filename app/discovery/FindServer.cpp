/*
 * Gathers what the server search needs from this computer: its ini file name, the message for a
 * server whose database does not answer, the local computer name and one text line per usable
 * network adapter. ListNetworkAdapters turns the system's interfaces into NetworkAdapter values,
 * and networkAdapterLines filters and formats them.
 */
#include "app/discovery/FindServer.h"

#include "platform/os/RemoteSession.h"

#include <QNetworkInterface>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <stdexcept>

QString DiscoverySettingsFile(const QString &appFolder, const QString &appCode)
{
    return appFolder + QLatin1Char('/') + appCode + QStringLiteral("DS.ini");
}

QString databaseNotAnsweringText(const QString &address, const QString &reason)
{
    return QStringLiteral("The database server program at %1 answered, but its database (PostgreSQL) did not. "
                          "Start PostgreSQL on that computer, or wait until it has started, then start this "
                          "program again.\n(%2)")
        .arg(address, reason);
}

QString GetLocalComputerName()
{
    const QString host = QSysInfo::machineHostName();
    if (host.isEmpty()) {
        // errno is read at once, before other calls can change it.
        const int error = errno;
        throw std::runtime_error(QStringLiteral("Win32 error %1: %2")
                                     .arg(error)
                                     .arg(QString::fromLocal8Bit(std::strerror(error)))
                                     .toStdString());
    }
    // Longer host names are cut to their first 15 characters; the remote client's name is appended
    // with no separator.
    QString name = host.left(15);
    if (os::isRemoteSession())
        name += qEnvironmentVariable("CLIENTNAME");
    return name;
}

QStringList networkAdapterLines(const QList<NetworkAdapter> &adapters)
{
    QStringList lines;
    for (const NetworkAdapter &adapter : adapters) {
        if (adapter.loopback || adapter.ipv4.isEmpty())
            continue;
        QString addresses;
        for (const auto &[ip, mask] : adapter.ipv4)
            addresses += ip + QLatin1Char('/') + mask;
        lines.append(adapter.description + QLatin1Char('\t') + addresses + QLatin1Char('\t') + adapter.hardwareAddress);
    }
    return lines;
}

void ListNetworkAdapters(QStringList &lines)
{
    QList<NetworkAdapter> adapters;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        NetworkAdapter adapter;
        adapter.description = interface.humanReadableName();
        adapter.loopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        adapter.hardwareAddress = interface.hardwareAddress();
        // Only IPv4 entries are kept; the interface's IPv6 addresses are dropped.
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                adapter.ipv4.append({ entry.ip().toString(), entry.netmask().toString() });
        // Every interface is collected here, loopback or not; the filtering happens in
        // networkAdapterLines.
        adapters.append(adapter);
    }
    lines = networkAdapterLines(adapters);
}
