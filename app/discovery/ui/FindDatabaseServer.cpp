/*
 * Runs one search for the database server and turns its outcome into a FoundServer. It builds the
 * transport, timer and dialog from the environment or the real defaults, loads RIXDS settings, and
 * runs the dialog modally unless a server IP is already set (as for LocalHost). Afterwards the
 * chosen list entry, or else the typed IP, becomes the result. Outside setup mode the settings are
 * saved, a server other than the expected one must be confirmed, and only a kept server is stored
 * as the last server and may lead to unregistering the application at the other servers.
 */
#include "app/discovery/ui/FindDatabaseServer.h"

#include "app/common/Messages.h"
#include "app/common/RixCommon.h"
#include "app/discovery/DiscoveryTimer.h"
#include "app/discovery/DiscoveryTransport.h"
#include "app/discovery/ServerDiscovery.h"
#include "app/discovery/ui/TformFindDatabaseServer.h"

#include <QSettings>

namespace {

// The question breaks its lines with "\n" inside the text and with "\r\n\r\n" before the final
// question.
QString serverChangeQuestion(const QString &expected, const QString &chosen)
{
    const QString quote = QStringLiteral("\"");
    return QStringLiteral("Normally this application should connect to server ") + quote + expected + quote
        + QStringLiteral(" which is not found\n") + QStringLiteral("(or was not selected). A new server called ")
        + quote + chosen + quote + QStringLiteral(" is found (or was selected).\n\n")
        + QStringLiteral("IF you have changed the data server and this is expected then select ") + quote
        + QStringLiteral("Yes") + quote + QStringLiteral(". If ") + QStringLiteral("this is not expected then answer ")
        + quote + QStringLiteral("No") + quote + QStringLiteral(".") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("Do you want to connect to the new server?");
}

} // namespace

FoundServer FindDatabaseServer(
    const QString &appCode, bool setupMode, QString &serverName, const DiscoveryEnvironment &environment)
{
    const QString folder = environment.appFolder.isEmpty() ? GetAppPath() : environment.appFolder;
    std::unique_ptr<DiscoveryTransport> transport = environment.makeTransport
        ? environment.makeTransport()
        : std::make_unique<UdpDiscoveryTransport>(
            environment.broadcastAddress, environment.requestPort, environment.answerPort);
    std::unique_ptr<DiscoveryTimer> timer
        = environment.makeTimer ? environment.makeTimer() : std::make_unique<QtDiscoveryTimer>();
    TformFindDatabaseServer dialog(
        std::make_unique<ServerDiscovery>(appCode, setupMode, std::move(transport), std::move(timer)));
    ServerDiscovery &search = dialog.discovery();
    search.setTraceFile(folder + QStringLiteral("/SDTraceLog.txt"));

    QSettings ini(DiscoverySettingsFile(folder, appCode), QSettings::IniFormat);
    search.loadSettings(ini, setupMode ? GetLocalComputerName() : QString());
    // -1 means no server chosen, so an index left from the settings cannot pick a line before any
    // answer arrives.
    search.setServerIndex(-1);
    const QString localHost = QStringLiteral("LocalHost");
    if (serverName.compare(localHost, Qt::CaseInsensitive) == 0
        || search.serverName().compare(localHost, Qt::CaseInsensitive) == 0) {
        search.setServerIp(QStringLiteral("127.0.0.1"));
        search.setServerName(localHost);
    }
    if (environment.dialogCreated)
        environment.dialogCreated(dialog);

    if (search.view().serverIp.isEmpty()) {
        if (search.view().adapters.isEmpty()) {
            QStringList adapters;
            if (environment.listAdapters)
                adapters = environment.listAdapters();
            else
                ListNetworkAdapters(adapters);
            search.setAdapters(adapters);
        }
        // With none or one adapter the broadcast goes out at once; with two or more the adapter
        // button is shown, and a saved MAC still broadcasts at once while no MAC shows the adapter
        // page first.
        if (search.view().adapters.size() < 2) {
            search.sendBroadcast();
        } else {
            search.setSelectAdapterVisible(true);
            if (!search.adapterMac().isEmpty())
                search.sendBroadcast();
            else
                search.showPage(ServerDiscovery::Page::Adapter);
        }
        // A failure kept by runGuarded is rethrown here as std::runtime_error for the caller.
        dialog.runModal();
        if (!search.failure().isEmpty())
            throw std::runtime_error(search.failure().toStdString());
    }

    FoundServer found;
    if (!search.aborted()) {
        // Only an index inside the list selects an entry; -1 (none) and -2 (ambiguous) fall
        // through to the typed IP.
        if (search.serverIndex() >= 0 && search.serverIndex() < search.serverList().size()) {
            const ServerEntry entry = ServerEntry::parse(search.serverList().at(search.serverIndex()));
            found.name = entry.name;
            found.version = entry.version;
            found.mainPort = entry.mainPort;
            found.adminPort = entry.adminPort;
            found.address = entry.address;
            found.answered = true;
        } else if (!search.view().serverIp.isEmpty()) {
            found.address = search.view().serverIp;
            found.name = search.view().serverIp;
            found.mainPort = 22007;
            found.adminPort = 22008;
        }
        // After an abort found stays empty, so serverName is cleared below.
        search.setServerName(found.name);
    }
    serverName = found.name;

    if (!setupMode && !search.aborted()) {
        search.saveSettings(ini);
        // The default server wins over the last server; e.g. default empty, last "SRV1", found
        // "srv1" compares equal ignoring case and no question is asked.
        const QString expected = search.defaultServer().isEmpty() ? search.lastServerName() : search.defaultServer();
        bool kept = true;
        if (!found.address.isEmpty() && !expected.isEmpty() && expected.compare(found.name, Qt::CaseInsensitive) != 0)
            kept = Messages::confirm(serverChangeQuestion(expected, found.name));
        if (!kept) {
            // A refused server yields an empty FoundServer, which the caller reports as no server
            // selected.
            found = FoundServer();
        } else {
            // Remembered only now: a server the user refused must be asked about again.
            ServerDiscovery::saveLastServerName(ini, found.name);
            ini.sync();
            // Other servers are unregistered only when a server was expected, the message was
            // shown, the list had more than one line, a valid line was chosen, "Do not clear" is
            // unticked and an unregister function exists; entries whose upper-cased name equals
            // FixedServerComputerName are kept.
            if (!expected.isEmpty() && search.messageVisible() && search.view().serverLines.size() > 1
                && search.serverIndex() >= 0 && !search.view().doNotClear && environment.unregisterApp) {
                for (int i = 0; i < search.serverList().size(); ++i) {
                    if (i == search.serverIndex())
                        continue;
                    const ServerEntry other = ServerEntry::parse(search.serverList().at(i));
                    if (other.name.toUpper() != QLatin1String(FixedServerComputerName))
                        environment.unregisterApp(other.address, other.mainPort, appCode);
                }
            }
        }
    }
    // This sync also covers the setup-mode and aborted paths, which skip the block above.
    ini.sync();
    return found;
}
