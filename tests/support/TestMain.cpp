// The one main of every test binary: an offscreen QApplication, a fresh temporary home for
// settings, data and the server root, and a message presenter that fails on any box a test
// did not ask for.
#include "tests/support/MessageScript.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/talvenmark-test-XXXXXX"));
    if (!home.isValid()) {
        fprintf(stderr, "Cannot create a temporary home for the test.\n");
        return 2;
    }
    // Programs a test starts share its home through this variable.
    qputenv("TALVENMARK_TEST_HOME", home.path().toUtf8());
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root + "/home");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    qputenv("TALVENMARK_ROOT", root + "/server");
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Talvenmark"));
    Messages::install(testsupport::makeStrictPresenter());

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
