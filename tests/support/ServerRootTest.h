#pragma once

#include "platform/db/Session.h"
#include "server/ServerSetup.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A server root of its own for each test, on the engine of the test's parameter. The root is
// what sessions to a local address find ($TALVENMARK_ROOT); on PostgreSQL its databases carry
// a name of their own so that tests running side by side do not meet.
class ServerRootTest : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    db::Engine engine() const { return GetParam(); }
    QString rootPath() const { return m_dir->filePath(QStringLiteral("root")); }
    // A path in this test's own folder, beside the root (program and application folders).
    QString scratchPath(const QString &name) const { return m_dir->filePath(name); }
    server::InitOptions initOptions(bool sample) const;
    QStringList init(bool sample = false) { return server::initServerRoot(initOptions(sample)); }

    // A session to this computer's server as the given user, opened.
    std::unique_ptr<db::Session> openSession(
        const QString &user = QStringLiteral("RIX User"), const QString &password = QStringLiteral("quobrax"));
    // Registers the application code "RIX" at this server, as the setup utility does.
    void registerApplication();
    // The inputs the setup utility hands "RegApp".
    static void addRegAppInputs(db::RemoteParams &params);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pgControl;
    QByteArray m_savedRoot;
};

} // namespace testsupport
