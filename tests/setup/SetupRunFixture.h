#pragma once

#include "app/discovery/ui/FindDatabaseServer.h"
#include "platform/db/Database.h"
#include "setup/SetupRun.h"
#include "tests/support/ServerRootTest.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace setuptest {

// A fresh server root for each test (either engine), and the setup run's services as the
// program gives them for a run without windows, finding this computer's server through
// "LocalServer=1" in the test's own application folder.
class SetupRunFixture : public testsupport::ServerRootTest
{
protected:
    void SetUp() override;

    setup::SetupServices services();
    // The discovery as the program runs it, in the test's application folder.
    DiscoveryEnvironment discovery() const;
    QString appFolder() const { return scratchPath(QStringLiteral("app")); }
    QString waitingFolder() const { return rootPath() + QStringLiteral("/Report Import"); }
    QString backupFolder() const { return rootPath() + QStringLiteral("/Backup"); }
    // A server database by its folder below the root, opened as the setup utility does.
    db::Database folderDatabase(const QString &folder, bool create = false);

    QStringList warnings;

private:
    std::unique_ptr<db::Session> m_session;
};

} // namespace setuptest
