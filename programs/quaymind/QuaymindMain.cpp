// quaymind: the database server's own program. "init" sets up a server root, "serve" answers
// the programs' search for the server until it is stopped, "restore" puts a backup back into the
// data it was taken of.
#include "inventory/sample/SampleInventory.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerRoot.h"
#include "platform/report/ReportErrors.h"
#include "reports/files/FactoryReportFiles.h"
#include "reports/store/FactoryReports.h"
#include "server/DiscoveryResponder.h"
#include "server/ServerRestore.h"
#include "server/ServerSetup.h"
#include "setup/InventoryTables.h"
#include "talvenmark/Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both ends of the socket pair that carries signals into the event loop, -1 until quitOnSignals
// makes it: the handler writes end 1 and the notifier reads end 0.
int signalPipe[2] = { -1, -1 };

// The handler only writes one byte, since write may be called from a signal handler, and leaves
// the quitting to the event loop. Its result is dropped because a handler can do nothing useful
// about a failure.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop from the loop itself, so the program exits cleanly.
void quitOnSignals(QCoreApplication &app)
{
    // If the pair cannot be made, no handlers are installed and the signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    // The notifier is owned by the application, so it lives as long as the loop it wakes.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        // The byte is read only to empty the socket; its value does not matter.
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls the signal interrupts resume rather than fail.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int usage(QTextStream &err)
{
    err << "usage: quaymind init --root DIR [--engine sqlite | --engine postgresql --pg CONNINFO [--workstations N]]\n"
           "                     [--sample [--sample-end YYYY-MM-DD]]\n"
           "       quaymind serve --root DIR [--discovery-port N] [--answer-port M]\n"
           "       quaymind restore --root DIR FILE\n";
    // Exit code 2 marks a command line that was not understood, as against 1 for a failure while
    // running.
    return 2;
}

// The command and the options quaymind takes.
struct CommandLine
{
    CommandLine();

    QCommandLineParser parser;
    const QCommandLineOption root { QStringLiteral("root"), QStringLiteral("Server root folder."),
        QStringLiteral("DIR") };
    // Options given a fourth argument have a default, so value() answers sqlite here, and the
    // responder's ports below, even when the option is not set.
    const QCommandLineOption engine { QStringLiteral("engine"), QStringLiteral("sqlite or postgresql."),
        QStringLiteral("ENGINE"), QStringLiteral("sqlite") };
    const QCommandLineOption pg { QStringLiteral("pg"), QStringLiteral("PostgreSQL connection of a superuser."),
        QStringLiteral("CONNINFO") };
    const QCommandLineOption workstations { QStringLiteral("workstations"),
        QStringLiteral("PostgreSQL: workstations working at once, whose connections the cluster must allow "
                       "(default %1).")
            .arg(server::InitOptions::DefaultWorkstations),
        QStringLiteral("N") };
    const QCommandLineOption sample { QStringLiteral("sample"), QStringLiteral("Also set up the sample data.") };
    const QCommandLineOption sampleEnd { QStringLiteral("sample-end"),
        QStringLiteral("Last business day of the sample data (default %1).")
            .arg(server::sampleBaseDate().toString(Qt::ISODate)),
        QStringLiteral("YYYY-MM-DD") };
    const QCommandLineOption discovery { QStringLiteral("discovery-port"),
        QStringLiteral("UDP port of discovery requests."), QStringLiteral("N"),
        QString::number(server::DiscoveryResponder::DefaultDiscoveryPort) };
    const QCommandLineOption answer { QStringLiteral("answer-port"), QStringLiteral("UDP port the answers go to."),
        QStringLiteral("M"), QString::number(server::DiscoveryResponder::DefaultAnswerPort) };
};

CommandLine::CommandLine()
{
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init, serve or restore"));
    // Declared for the help text; main checks the number of positional arguments itself.
    parser.addPositionalArgument(
        QStringLiteral("file"), QStringLiteral("restore: the backup file."), QStringLiteral("[FILE]"));
    parser.addOptions({ root, engine, pg, workstations, sample, sampleEnd, discovery, answer });
    parser.addHelpOption();
    parser.addVersionOption();
}

// What "init" sets up, as the options ask; none (with the reason written to `err`) when they
// do not go together.
std::optional<server::InitOptions> initOptions(const CommandLine &line, const QString &root, QTextStream &err)
{
    const QCommandLineParser &parser = line.parser;
    server::InitOptions options;
    options.root = root;
    options.sample = parser.isSet(line.sample);
    // --sample-end is refused both without --sample and when the date does not parse, and the
    // message names which.
    if (parser.isSet(line.sampleEnd)) {
        const QString text = parser.value(line.sampleEnd);
        options.sampleEnd = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!options.sample || !options.sampleEnd.isValid()) {
            err << (options.sample
                    ? QStringLiteral("quaymind: --sample-end takes a date as YYYY-MM-DD, not \"%1\".").arg(text)
                    : QStringLiteral("quaymind: --sample-end goes with --sample."))
                << Qt::endl;
            return std::nullopt;
        }
    }
    options.inventoryTables = setup::inventoryTableLayouts();
    options.sampleInventory = sample::provisionSampleInventory;
    // The factory reports' numbers, as installFactoryReports returns them by key, are handed to
    // the setup as text.
    options.factoryReports = [](const db::Database &systemDb) {
        QMap<QString, QString> values;
        const QMap<QString, int> numbers = installFactoryReports(systemDb, QDateTime::currentDateTime());
        for (auto it = numbers.constBegin(); it != numbers.constEnd(); ++it)
            values.insert(it.key(), QString::number(it.value()));
        return values;
    };
    // Lower-cased, so --engine PostgreSQL is taken as well.
    const QString engine = parser.value(line.engine).toLower();
    if (engine == QLatin1String("postgresql")) {
        options.engine = db::Engine::Postgres;
        options.pgAdmin = server::parseConnInfo(parser.value(line.pg));
        if (parser.isSet(line.workstations)) {
            bool ok = false;
            options.workstations = parser.value(line.workstations).toInt(&ok);
            // A value that is not a whole number, or is 0 or below, is refused, e.g. "0" or
            // "four".
            if (!ok || options.workstations < 1) {
                err << QStringLiteral("quaymind: --workstations takes a number above 0, not \"%1\".")
                           .arg(parser.value(line.workstations))
                    << Qt::endl;
                return std::nullopt;
            }
        }
    } else if (engine != QLatin1String("sqlite") || parser.isSet(line.pg) || parser.isSet(line.workstations)) {
        // Any other engine, or --pg or --workstations given with sqlite, answers none without a
        // message; runInit then prints the usage.
        return std::nullopt;
    }
    return options;
}

// "init": sets up the server root; a new installation also gets the factory reports as report
// files, which the setup utility imports from the server's "Report Import" folder.
int runInit(const CommandLine &line, const QString &root, QTextStream &out, QTextStream &err)
{
    const std::optional<server::InitOptions> options = initOptions(line, root, err);
    if (!options)
        return usage(err);
    // Taken before initServerRoot runs, so the factory report files are written only when the root
    // had no configuration beforehand.
    const bool fresh = !db::ServerConfig::exists(root);
    for (const QString &text : server::initServerRoot(*options))
        out << text << Qt::endl;
    if (fresh) {
        const QString folder = QDir(root).filePath(QString::fromLatin1(server::ReportImportFolder));
        const QStringList files = writeFactoryReportFiles(folder, QDateTime::currentDateTime());
        out << QStringLiteral("%1 factory report files are waiting in %2.")
                   .arg(files.size())
                   .arg(QDir::toNativeSeparators(folder))
            << Qt::endl;
    }
    return 0;
}

// "serve": answers the programs' search for the server until a signal stops it.
int runServe(QCoreApplication &app, const CommandLine &line, const QString &root, QTextStream &out, QTextStream &err)
{
    bool okDiscovery = false;
    bool okAnswer = false;
    const uint discoveryPort = line.parser.value(line.discovery).toUInt(&okDiscovery);
    const uint answerPort = line.parser.value(line.answer).toUInt(&okAnswer);
    // The discovery port may be 0 but the answer port must be 1 to 65535. Values above 65535 are
    // refused before the cast to quint16, which would turn 65536 into 0.
    if (!okDiscovery || !okAnswer || discoveryPort > 65535 || answerPort == 0 || answerPort > 65535)
        return usage(err);
    server::DiscoveryResponder responder(db::ServerConfig::load(root));
    QString error;
    if (!responder.start(QHostAddress::AnyIPv4, quint16(discoveryPort), quint16(answerPort), &error)) {
        err << error << Qt::endl;
        return 1;
    }
    // Signal handling is set up only after the responder started, so a failed start returns 1
    // without it.
    quitOnSignals(app);
    out << "quaymind " << talvenmark::version::Text << " serving " << root << " on UDP port "
        << responder.discoveryPort() << Qt::endl;
    // Runs until the signal notifier calls app.quit().
    const int code = app.exec();
    out << "quaymind stopped." << Qt::endl;
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quaymind"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(talvenmark::version::Text));
    QTextStream out(stdout);
    QTextStream err(stderr);

    CommandLine line;
    // process() prints help or the version and exits on --help and --version, and exits with an
    // error on an unknown option.
    line.parser.process(app);
    const QStringList args = line.parser.positionalArguments();
    const bool restore = args.value(0) == QLatin1String("restore");
    // restore needs the backup file as a second argument and every other command takes exactly
    // one, so "restore" alone or "serve extra" prints the usage.
    if (args.size() != (restore ? 2 : 1))
        return usage(err);
    // Without --root the server configuration's default root is used.
    const QString root = line.parser.isSet(line.root) ? line.parser.value(line.root) : db::ServerConfig::defaultRoot();

    // Errors from the database layer and the report engine end the program with code 1 and their
    // message on standard error.
    try {
        if (args[0] == QLatin1String("init"))
            return runInit(line, root, out, err);
        if (args[0] == QLatin1String("serve"))
            return runServe(app, line, root, out, err);
        if (restore) {
            out << server::restoreServerBackup(root, args[1]) << Qt::endl;
            return 0;
        }
    } catch (const db::DbError &error) {
        err << "quaymind: " << error.message() << Qt::endl;
        return 1;
    } catch (const report::ReportError &error) {
        err << "quaymind: " << error.message() << Qt::endl;
        return 1;
    }
    // An unknown command falls through to the usage.
    return usage(err);
}
