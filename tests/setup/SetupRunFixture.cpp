/*
 * Prepares each setup test's environment. SetUp writes LocalServer=1 into the discovery settings
 * of the test's own application folder. discovery() points at that folder and lists no adapters,
 * and services() sends the run's connection through that environment and collects its warnings in
 * the fixture's list. folderDatabase opens server databases through one "SUser" session, kept for
 * the fixture's life.
 */
#include "tests/setup/SetupRunFixture.h"

#include "programs/tablewright/TablewrightRun.h"
#include "server/FolderDatabase.h"

#include <QDir>
#include <QSettings>

namespace setuptest {

void SetupRunFixture::SetUp()
{
    ServerRootTest::SetUp();
    // When the base set-up has stopped, nothing further is prepared.
    if (testsupport::setUpStopped())
        return;
    init();
    QDir().mkpath(appFolder());
    QSettings ini(DiscoverySettingsFile(appFolder(), QStringLiteral("RIX")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Database/LocalServer"), 1);
}

DiscoveryEnvironment SetupRunFixture::discovery() const
{
    DiscoveryEnvironment environment;
    environment.appFolder = appFolder();
    // Nothing is broadcast: the test's server is this computer's.
    environment.listAdapters = [] { return QStringList(); };
    return environment;
}

setup::SetupServices SetupRunFixture::services()
{
    setup::SetupServices services = standardSetupServices(true);
    const DiscoveryEnvironment environment = discovery();
    // The lambda captures the environment by value, so it stays valid after this call returns.
    services.connect = [environment](const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
                           bool &isLocal, QString &message) {
        return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message, environment);
    };
    // The lambda captures this, so the services must not outlive the fixture.
    services.warn = [this](const QString &text) { warnings << text; };
    return services;
}

db::Database SetupRunFixture::folderDatabase(const QString &folder, bool create)
{
    // The session is opened on first use and shared by later calls.
    if (!m_session)
        m_session = openSession(QStringLiteral("SUser"));
    return server::openFolderDatabase(*m_session, folder, create);
}

} // namespace setuptest
