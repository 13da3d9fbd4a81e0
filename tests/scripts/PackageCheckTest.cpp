// The package check that ./run-tests runs after configuring: a package the build or the scripts
// need and that the installer's list does not bring must fail the run, by name.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Script = QStringLiteral(TALVENMARK_SOURCE_DIR "/scripts/check-packages");
const QString Installer = QStringLiteral(TALVENMARK_SOURCE_DIR "/scripts/install-packages");

struct ScriptRun
{
    int exitCode = -1;
    QString output;
};

ScriptRun run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ScriptRun result;
    if (!process.waitForFinished(120000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// The check run with `removed` (package names separated by blanks) taken off `packages`, the list
// it is given: it passes when `named` is empty, else it fails naming that package.
// `arguments` holds "%1" where the list file goes.
void expectCheck(const QTemporaryDir &dir, const QStringList &packages, const char *removed, const char *named,
    const QStringList &arguments)
{
    SCOPED_TRACE(removed);
    QStringList kept = packages;
    for (const QString &package : QString::fromLatin1(removed).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        kept.removeAll(package);
    QFile list(dir.filePath(QStringLiteral("packages")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(kept.join(QLatin1Char('\n')).toUtf8() + '\n');
    list.close();
    QStringList withList = arguments;
    withList.replaceInStrings(QStringLiteral("%1"), list.fileName());
    const ScriptRun checked = run(Script, withList);
    if (QString::fromLatin1(named).isEmpty()) {
        EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
        EXPECT_EQ(checked.output, QString());
    } else {
        EXPECT_EQ(checked.exitCode, 1) << checked.output.toStdString();
        EXPECT_TRUE(checked.output.contains(QStringLiteral("package %1 is needed").arg(QString::fromLatin1(named))))
            << checked.output.toStdString();
    }
}

} // namespace

TEST(PackageCheck, FailsNamingEachPackageTheListNoLongerBrings)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
        GTEST_SKIP() << "not a Debian system";
    const ScriptRun listed = run(Installer, { QStringLiteral("--list") });
    ASSERT_EQ(listed.exitCode, 0) << listed.output.toStdString();
    const QStringList packages = listed.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_TRUE(packages.contains(QStringLiteral("libqt6opengl6-dev")));

    const struct
    {
        const char *removed; // packages taken off the list, separated by blanks; none: the list as it is
        const char *named;
    } cases[] = {
        { "", "" },
        // Qt Charts' configuration needs Qt OpenGL's, which qt6-charts-dev does not depend on
        // (qt6-declarative-dev does, so it goes too).
        { "libqt6opengl6-dev qt6-declarative-dev", "libqt6opengl6-dev" },
        // The private test cluster runs the versioned server's programs.
        { "postgresql", "postgresql-15" },
        // ./run-inventory starts the program on a virtual screen when there is no display.
        { "xvfb", "xvfb" },
        { "libqt6sql6-psql", "libqt6sql6-psql" },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases)
        expectCheck(dir, packages, c.removed, c.named,
            { QStringLiteral("--packages"), QStringLiteral("%1"), QStringLiteral(TALVENMARK_BINARY_DIR) });
}

// A workstation builds the programs alone (scripts/build-programs) from the installer's
// workstation list, which holds no PostgreSQL server and no test tools: everything that build
// finds and the programs load must come from that list.
TEST(PackageCheck, TheWorkstationListBringsWhatTheProgramsAloneNeed)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
        GTEST_SKIP() << "not a Debian system";
    const ScriptRun listed = run(Installer, { QStringLiteral("--workstation"), QStringLiteral("--list") });
    ASSERT_EQ(listed.exitCode, 0) << listed.output.toStdString();
    const QStringList packages = listed.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const ScriptRun all = run(Installer, { QStringLiteral("--list") });
    for (const QString &package : packages)
        EXPECT_TRUE(all.output.split(QLatin1Char('\n')).contains(package)) << package.toStdString();
    for (const char *serverOrTests : { "postgresql", "libgtest-dev", "xvfb", "clang-format" })
        EXPECT_FALSE(packages.contains(QLatin1String(serverOrTests))) << serverOrTests;

    // The build as scripts/build-programs configures it, in a folder of its own.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString build = dir.filePath(QStringLiteral("build"));
    const ScriptRun configured = run(QStringLiteral("cmake"),
        { QStringLiteral("-S"), QStringLiteral(TALVENMARK_SOURCE_DIR), QStringLiteral("-B"), build,
            QStringLiteral("-G"), QStringLiteral("Ninja"), QStringLiteral("-DTALVENMARK_TESTS=OFF"),
            QStringLiteral("-DTALVENMARK_BENCH=OFF") });
    ASSERT_EQ(configured.exitCode, 0) << configured.output.toStdString();

    const struct
    {
        const char *removed;
        const char *named;
    } cases[] = {
        { "", "" },
        // The programs' own PostgreSQL client library and Qt driver, not the server.
        { "libpq-dev", "libpq-dev" },
        { "libqt6sql6-psql", "libqt6sql6-psql" },
    };
    for (const auto &c : cases)
        expectCheck(dir, packages, c.removed, c.named,
            { QStringLiteral("--workstation"), QStringLiteral("--packages"), QStringLiteral("%1"), build });
}
