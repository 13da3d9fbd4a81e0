// The one main of every test binary: an offscreen QApplication, a fresh temporary home for
// settings, data and the server root, and a message presenter that fails on any box a test
// did not ask for.
#include "app/common/ui/WindowPlacement.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/MessageScript.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The offscreen platform's screens, side by side from the left, the first the primary one: the
// screens windows are checked on (testsupport::testScreenSizes).
QString writeScreenConfiguration(const QString &folder)
{
    QJsonArray screens;
    int left = 0;
    for (const QSize &size : testsupport::testScreenSizes()) {
        screens.append(QJsonObject { { "name", QStringLiteral("screen%1x%2").arg(size.width()).arg(size.height()) },
            { "x", left }, { "y", 0 }, { "width", size.width() }, { "height", size.height() }, { "logicalDpi", 96 },
            { "logicalBaseDpi", 96 }, { "dpr", 1.0 } });
        left += size.width();
    }
    const QString path = folder + QStringLiteral("/screens.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject { { "screens", screens } }).toJson()) < 0)
        return QString();
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/talvenmark-test-XXXXXX"));
    if (!home.isValid()) {
        fprintf(stderr, "Cannot create a temporary home for the test.\n");
        return 2;
    }
    // Programs a test starts share its home through this variable.
    qputenv("TALVENMARK_TEST_HOME", home.path().toUtf8());
    const QString screens = writeScreenConfiguration(home.path());
    if (screens.isEmpty()) {
        fprintf(stderr, "Cannot write the screen configuration for the test.\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toUtf8());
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
    // Windows open where the programs open them (the layout check looks at where that is).
    windowplacement::install();

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
