// Tablewright: the setup utility run on the database server's computer. It registers the
// application with the server, has the data set up, creates or upgrades the inventory tables
// and imports the report files waiting for the report store, then ends.
#include "app/common/RixCommon.h"
#include "app/common/ui/WidgetMessagePresenter.h"
#include "app/common/ui/WindowPlacement.h"
#include "programs/tablewright/TablewrightRun.h"
#include "server/Procedures.h"
#include "setup/SetupArguments.h"
#include "setup/SetupLogFile.h"
#include "talvenmark/Version.h"

#include <QApplication>
#include <QTextStream>
#include <functional>

namespace {

// The silent run shows no message box (nobody may be there to close it): what a box would say
// goes into the log, and a question is answered No.
class LogMessagePresenter : public Messages::Presenter
{
public:
    explicit LogMessagePresenter(std::function<void(const QString &line)> log)
        : m_log(std::move(log))
    {
    }
    Messages::Answer show(Messages::Kind kind, const QString &text, const QString &, bool withCancel) override
    {
        m_log(Messages::kindName(kind) + QStringLiteral(": ")
            + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        if (kind == Messages::Kind::Confirmation)
            return withCancel ? Messages::Answer::Cancel : Messages::Answer::No;
        return kind == Messages::Kind::OkCancel ? Messages::Answer::Cancel : Messages::Answer::Ok;
    }

private:
    std::function<void(const QString &line)> m_log;
};

} // namespace

int main(int argc, char **argv)
{
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    // An installation run without a window needs no screen: on a computer without one it draws
    // into memory instead of failing to start.
    if (setup::parseSetupArguments(given).silent() && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    windowplacement::install();
    QApplication::setOrganizationName(QStringLiteral("Talvenmark"));
    QApplication::setApplicationName(QStringLiteral("Tablewright"));
    QApplication::setApplicationDisplayName(QStringLiteral("Inventory Data Creator"));
    QApplication::setApplicationVersion(QString::fromLatin1(talvenmark::version::Text));
    server::installProcedures();

    const setup::SetupArguments arguments = setup::parseSetupArguments(QApplication::arguments().mid(1));
    setup::SetupLogFile logFile(GetAppPath() + QStringLiteral("/Tablewright.log"));
    logFile.write(QStringLiteral("Tablewright %1: %2 run for \"%3\" in \"%4\"")
                      .arg(QApplication::applicationVersion(),
                          arguments.silent() ? QStringLiteral("install") : QStringLiteral("window"), arguments.dataName,
                          arguments.dataPath));
    QTextStream err(stderr);
    setup::SetupServices services = standardSetupServices(arguments.silent());
    // The silent run has no window to show its log in: it goes to stderr as well.
    const bool echo = arguments.silent();
    services.log = [&logFile, &err, echo](const QString &line) {
        logFile.write(line);
        if (echo)
            err << "Tablewright: " << line << Qt::endl;
    };
    if (echo)
        Messages::install(std::make_shared<LogMessagePresenter>(services.log));
    else
        Messages::install(std::make_shared<WidgetMessagePresenter>());
    const int code = RunSetup(arguments, std::move(services));
    logFile.write(code == 0 ? QStringLiteral("Done.") : QStringLiteral("Ended with errors (exit code %1).").arg(code));
    return code;
}
