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

QString GetLocalComputerName()
{
    const QString host = QSysInfo::machineHostName();
    if (host.isEmpty()) {
        const int error = errno;
        throw std::runtime_error(QStringLiteral("Win32 error %1: %2")
                                     .arg(error)
                                     .arg(QString::fromLocal8Bit(std::strerror(error)))
                                     .toStdString());
    }
    QString name = host.left(15);
    if (os::isRemoteSession())
        name += qEnvironmentVariable("CLIENTNAME");
    return name;
}

void ListNetworkAdapters(QStringList &lines)
{
    lines.clear();
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &adapter : interfaces) {
        // The loopback interface reaches no other computer.
        if (adapter.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        QString addresses;
        for (const QNetworkAddressEntry &entry : adapter.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            addresses += entry.ip().toString() + QLatin1Char('/') + entry.netmask().toString();
        }
        lines.append(adapter.humanReadableName() + QLatin1Char('\t') + addresses + QLatin1Char('\t')
            + adapter.hardwareAddress());
    }
}
