/*
 * Sets up a server root and the databases it holds. initServerRoot finds or writes the root's
 * configuration and its own folders; for PostgreSQL it connects as the given administrator, raises
 * max_connections when needed, makes the application and setup roles and the control database. It
 * then makes the registry schema and, for each wanted database, creates or reuses it with
 * createServerDatabase, fills it with the provisioning functions and records new ones in the
 * registry. Each CREATE counts as done when the object exists afterwards, so two runs at once both
 * succeed; grants and registry writes run in a transaction after holdProvisioning.
 */
#include "server/ServerSetup.h"

#include "platform/db/ServerRegistry.h"
#include "server/provisioning/AppDatabase.h"
#include "server/provisioning/InstallDatabase.h"
#include "server/provisioning/RegisterSampleData.h"
#include "server/provisioning/SystemDatabase.h"
#include "server/provisioning/TableSeeding.h"

#include <QDir>
#include <QHostAddress>
#include <QRegularExpression>

namespace server {

namespace {

const QString &setupUser()
{
    // Built once, on the first call, and shared by every later call.
    static const QString user = QString::fromLatin1(db::SetupUser);
    return user;
}

QString appUser()
{
    return db::applicationUser(QString::fromLatin1(ApplicationCode));
}

bool roleExists(const db::Database &admin, const QString &role)
{
    // The role name is bound as a parameter; an invalid result means no row matched, so the role
    // is absent.
    return admin.scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), { role }).isValid();
}

// Roles belong to the whole cluster: another root on the same cluster may be creating them
// at the same moment, so a failed creation counts when the role is there afterwards.
void ensureRole(const db::Database &admin, const QString &role, bool createDatabases)
{
    if (roleExists(admin, role))
        return;
    try {
        // Only the setup user gets CREATEDB, so it can create the folder databases itself; the
        // application user can only log in.
        admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN %2 PASSWORD '%3'")
                       .arg(db::quoteIdent(role), createDatabases ? QStringLiteral("CREATEDB") : QString(),
                           QString::fromLatin1(db::ServerPassword)));
    } catch (const db::DbError &) {
        // The creation failed but the role is there now, made by the other run, so the error is
        // swallowed; otherwise it is thrown again.
        if (!roleExists(admin, role))
            throw;
    }
}

bool pgDatabaseExists(const db::Database &conn, const QString &name)
{
    return conn.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), { name }).isValid();
}

// Two runs granting at once would update the schema's privileges at once, which PostgreSQL
// refuses ("tuple concurrently updated"): they take turns.
void grantApplicationUser(const db::Database &db)
{
    db::Transaction transaction(db);
    // Taken after the transaction has begun, so every grant below runs while it is held, up to the
    // commit.
    holdProvisioning(db);
    const QString user = db::quoteIdent(appUser());
    // These three statements cover the schema and the tables and sequences that exist now.
    db.exec(QStringLiteral("GRANT ALL ON SCHEMA public TO %1").arg(user));
    db.exec(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(user));
    db.exec(QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1").arg(user));
    // Tables the setup utility creates later as the setup user are the application's too.
    db.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT ALL ON TABLES TO %1").arg(user));
    db.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT ALL ON SEQUENCES TO %1").arg(user));
    transaction.commit();
}

// Program options the application database does not have yet (a row of that property,
// compared ignoring case); an option set before stays as it is.
void addMissingProgramOptions(const db::Database &db, const QMap<QString, QString> &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // Both sides are upper-cased, so "Purchase Order" and "PURCHASE ORDER" are the same
        // option; an empty map adds nothing.
        const QVariant found = db.scalar(
            QStringLiteral(R"(SELECT 1 FROM "ProgramOptions" WHERE UPPER("Property") = UPPER(?))"), { it.key() });
        if (!found.isValid())
            db.exec(QStringLiteral(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES (?, ?))"),
                { it.key(), it.value() });
    }
}

// Raises the cluster's max_connections to what the workstations need (through `admin`, a
// superuser); answers what it found or did.
QString allowConnections(const db::Database &admin, int workstations)
{
    const int allowed = admin.scalar(QStringLiteral("SHOW max_connections")).toInt();
    const int reserved = admin.scalar(QStringLiteral("SHOW superuser_reserved_connections")).toInt();
    // For example max_connections 100, 3 reserved and 20 workstations need 20*3+10+3 = 73, so
    // nothing changes; 40 workstations need 133 and the setting is written. A higher setting is
    // never lowered.
    const int needed = connectionsNeeded(workstations, reserved);
    if (allowed >= needed)
        return QStringLiteral("PostgreSQL allows %1 connections: enough for %2 workstations.")
            .arg(allowed)
            .arg(workstations);
    // ALTER SYSTEM only records the value; PostgreSQL reads max_connections at start, hence the
    // message about a restart.
    admin.exec(QStringLiteral("ALTER SYSTEM SET max_connections = %1").arg(needed));
    return QStringLiteral("PostgreSQL allows %1 connections; %2 workstations need %3: max_connections is set to %3 "
                          "and takes effect when PostgreSQL restarts.")
        .arg(allowed)
        .arg(workstations)
        .arg(needed);
}

// The other computers connect to PostgreSQL at the address their search found this server at,
// this computer's network address: a root that reaches it at an address of its own works for
// this computer, but says what the others need. Whether PostgreSQL is set so already is not
// asked (the settings may be made before or after init), so the warning does not claim either.
QString onlyThisComputerWarning(const db::ServerConfig &config)
{
    // An empty host is how the configuration leaves libpq to its default socket.
    const QString host = config.pgHost.isEmpty() ? QStringLiteral("the default Unix socket") : config.pgHost;
    return QStringLiteral("Warning: other computers cannot reach PostgreSQL at %1, which only this computer "
                          "reaches. They find this server by \"quaymind serve\" and connect to PostgreSQL at this "
                          "computer's network address, port %2: PostgreSQL must listen there (listen_addresses) "
                          "and accept password logins of \"%3\" and \"%4\" from them (pg_hba.conf). If these "
                          "settings are not made yet, this computer alone works with the server.")
        .arg(host)
        .arg(config.pgPort)
        .arg(appUser(), setupUser());
}

} // namespace

bool onlyThisComputerReaches(const QString &pgHost)
{
    // Surrounding spaces are ignored, so " localhost " counts as local.
    const QString host = pgHost.trimmed();
    // libpq takes a host that is empty or starts with "/" for a socket folder, "@" for an
    // abstract socket.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@')))
        return true;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    // A host name other than localhost, which does not parse as an address, counts as reachable
    // from other computers.
    if (address.isNull())
        return false;
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4).isLoopback() : address.isLoopback();
}

int connectionsNeeded(int workstations, int reservedForSuperusers)
{
    constexpr int PerWorkstation = 3;
    constexpr int ServerOwn = 10;
    // For example 10 workstations with 3 reserved need 10*3+10+3 = 43; negative inputs count as 0,
    // so (-5, -1) gives 10.
    return qMax(0, workstations) * PerWorkstation + ServerOwn + qMax(0, reservedForSuperusers);
}

db::PgAddress parseConnInfo(const QString &conninfo)
{
    db::PgAddress address;
    // Defaults for keys the text leaves out; the port keeps PgAddress's own default, which must be
    // positive or the call throws below.
    address.user = QStringLiteral("postgres");
    address.database = QStringLiteral("quaymind");
    // A key of word characters, "=", and either a single-quoted value with backslash escapes or a
    // run of non-space characters: "host=db port=5433 password='a b\'c'" gives host db, port 5433
    // and password a b'c.
    static const QRegularExpression pair(QStringLiteral(R"((\w+)\s*=\s*('(?:[^'\\]|\\.)*'|\S+))"));
    auto it = pair.globalMatch(conninfo);
    int matched = 0;
    while (it.hasNext()) {
        const auto match = it.next();
        QString value = match.captured(2);
        if (value.startsWith(QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("\\'"), QStringLiteral("'"));
        const QString key = match.captured(1).toLower();
        // host and hostaddr both set the host, so whichever comes last wins; keys are compared in
        // lower case.
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            address.host = value;
        else if (key == QLatin1String("port"))
            address.port = value.toInt();
        else if (key == QLatin1String("user"))
            address.user = value;
        else if (key == QLatin1String("password"))
            address.password = value;
        else if (key == QLatin1String("dbname"))
            address.database = value;
        else
            throw db::DbError(QStringLiteral("Unknown PostgreSQL connection setting \"%1\".").arg(match.captured(1)));
        ++matched;
    }
    // Text that holds no key=value pair is refused; an empty or blank text keeps all the defaults.
    if (matched == 0 && !conninfo.trimmed().isEmpty())
        throw db::DbError(QStringLiteral("Cannot read the PostgreSQL connection \"%1\".").arg(conninfo));
    // A port that is not a number reads as 0 and is refused here, as is a negative one.
    if (address.port <= 0)
        throw db::DbError(QStringLiteral("The PostgreSQL connection \"%1\" has no valid port.").arg(conninfo));
    return address;
}

db::PgAddress setupUserAddress(const db::ServerConfig &config, const QString &database)
{
    db::PgAddress address;
    address.host = config.pgHost;
    address.port = config.pgPort;
    address.user = setupUser();
    address.password = QString::fromLatin1(db::ServerPassword);
    address.database = database;
    return address;
}

QStringList serverOwnFolders()
{
    // Folder names relative to the root; initServerRoot creates them and the SetupDB procedure
    // keeps data out of them.
    return { QString::fromLatin1(BackupFolder), QString::fromLatin1(ReportImportFolder) };
}

db::Database createServerDatabase(const db::ServerConfig &config, const QString &folder, const db::Database &creator)
{
    if (config.engine == db::Engine::Sqlite) {
        // The file's folder is created with its parents; opening the file creates it when it is
        // new.
        const QString file = config.sqliteFile(folder);
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            throw db::DbError(QStringLiteral("Cannot create the folder %1.")
                                  .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
        return db::Database::openSqlite(file);
    }
    const QString name = config.pgDatabase(folder);
    // The limit counts UTF-8 bytes, not characters: 40 two-byte characters make 80 bytes and are
    // refused.
    if (name.toUtf8().size() > 63)
        throw db::DbError(
            QStringLiteral("The database name \"%1\" is longer than PostgreSQL allows (63 bytes).").arg(name));
    if (!pgDatabaseExists(creator, name)) {
        // A superuser hands the new database to the setup user; the setup user owns what it creates.
        const bool superuser
            = creator.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool();
        try {
            creator.exec(QStringLiteral("CREATE DATABASE %1 %2 %3")
                             .arg(db::quoteIdent(name),
                                 superuser ? QStringLiteral("OWNER ") + db::quoteIdent(setupUser()) : QString(),
                                 QLatin1String(db::PgDatabaseOptions)));
        } catch (const db::DbError &) {
            // Another run created the same database meanwhile, so the failure counts as success.
            if (!pgDatabaseExists(creator, name))
                throw;
        }
    }
    // Reached as the setup user even when the database existed already, so the grants are repeated
    // on every call.
    db::Database db = db::Database::openPostgres(setupUserAddress(config, name));
    grantApplicationUser(db);
    return db;
}

QStringList initServerRoot(const InitOptions &options)
{
    // Checked before anything is written, so a bad date leaves no half-made root.
    if (options.sample && !options.sampleEnd.isValid())
        throw db::DbError(QStringLiteral("The sample data need a valid last business day."));
    QStringList done;
    // Stored absolute and cleaned, so the same root typed in different ways is saved alike.
    const QString root = QDir::cleanPath(QDir(options.root).absolutePath());
    db::ServerConfig config;
    if (db::ServerConfig::exists(root)) {
        config = db::ServerConfig::load(root);
        // An existing root keeps its saved settings; the options' engine must agree with them.
        if (config.engine != options.engine)
            throw db::DbError(QStringLiteral("The server root %1 is already set up for %2.")
                                  .arg(QDir::toNativeSeparators(root), db::engineName(config.engine)));
        done << QStringLiteral("Server root %1 (%2) found.")
                    .arg(QDir::toNativeSeparators(root), db::engineName(config.engine));
    } else {
        config.root = root;
        config.engine = options.engine;
        if (options.engine == db::Engine::Postgres) {
            config.pgHost = options.pgAdmin.host;
            config.pgPort = options.pgAdmin.port;
            config.pgAdminUser = options.pgAdmin.user;
            config.pgControlDatabase = options.pgAdmin.database;
            // Clients reach PostgreSQL directly: its port is the server's main port.
            config.mainPort = options.pgAdmin.port;
        }
        // Saved before any database is made, so a run that fails later leaves a root that the next
        // run finds and continues.
        config.save();
        done << QStringLiteral("Server root %1 (%2) created.")
                    .arg(QDir::toNativeSeparators(root), db::engineName(config.engine));
    }
    for (const QString &folder : serverOwnFolders())
        QDir(root).mkpath(folder);

    db::Database creator;
    db::Database control;
    if (config.engine == db::Engine::Postgres) {
        // The administrator's user and password come from the options, but host and port from the
        // saved configuration; the "postgres" database is used because the control database may
        // not exist yet.
        db::PgAddress admin = options.pgAdmin;
        admin.host = config.pgHost;
        admin.port = config.pgPort;
        admin.database = QStringLiteral("postgres");
        creator = db::Database::openPostgres(admin);
        done << allowConnections(creator, options.workstations);
        ensureRole(creator, appUser(), false);
        // The setup user gets CREATEDB, which createServerDatabase needs when the creator is not a
        // superuser.
        ensureRole(creator, setupUser(), true);
        if (!pgDatabaseExists(creator, config.pgControlDatabase)) {
            try {
                creator.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2 %3")
                                 .arg(db::quoteIdent(config.pgControlDatabase), db::quoteIdent(setupUser()),
                                     QLatin1String(db::PgDatabaseOptions)));
            } catch (const db::DbError &) {
                if (!pgDatabaseExists(creator, config.pgControlDatabase))
                    throw;
            }
        }
        // The control database is reached as its owner, the setup user, and the application user
        // gets its rights there too.
        control = db::Database::openPostgres(setupUserAddress(config, config.pgControlDatabase));
        grantApplicationUser(control);
    } else {
        // No creator is opened for SQLite: createServerDatabase does not use it for that engine.
        control = db::Database::openSqlite(config.controlSqliteFile());
    }
    db::ServerRegistry registry(control);
    {
        db::Transaction transaction(control);
        holdProvisioning(control);
        registry.ensureSchema();
        if (config.engine == db::Engine::Sqlite) {
            // SQLite has no roles, so the two users and their password are kept in the registry
            // instead.
            registry.ensureUser(appUser(), QString::fromLatin1(db::ServerPassword));
            registry.ensureUser(setupUser(), QString::fromLatin1(db::ServerPassword));
        }
        transaction.commit();
    }

    struct Wanted
    {
        const char *name, *folder, *code, *description;
        int kind; // 0 system, 1 install, 2 application data, 3 sample data
    };
    // The system database comes first, so reportOptions is filled before the data databases
    // receive the options; the install database carries no code.
    QList<Wanted> wanted { { SystemDatabaseName, "System Data", ApplicationCode, "Talvenmark System Data", 0 },
        { InstallDatabaseName, "Install", "", "Installable programs", 1 },
        { DataDatabaseName, "Data", ApplicationCode, "Talvenmark Data", 2 } };
    if (options.sample)
        wanted.append({ SampleDatabaseName, "Sample Data", ApplicationCode, "Talvenmark Sample Data", 3 });
    // The report numbers that the system database's factory reports give the program options.
    QMap<QString, QString> reportOptions;
    for (const Wanted &w : wanted) {
        const QString name = QString::fromLatin1(w.name);
        // A mapping made earlier (by the data set-up procedure) stays where it points.
        const auto existing = registry.findDatabase(name);
        // An existing mapping keeps its folder, so data placed by the SetupDB procedure is
        // provisioned where it is, not in "Data".
        const QString folder = existing ? existing->folder : QString::fromLatin1(w.folder);
        // Called for existing databases as well: creation is skipped when they exist, and the
        // grants are made again.
        db::Database db = createServerDatabase(config, folder, creator);
        switch (w.kind) {
        case 0:
            provisionSystemDatabase(db, options.inventoryTables);
            if (options.factoryReports) {
                reportOptions = options.factoryReports(db);
                done << QStringLiteral("Factory reports are in \"%1\".").arg(name);
            }
            break;
        case 1:
            provisionInstallDatabase(db);
            break;
        default:
            // Kinds 2 and 3 share the application set-up; the flag marks sample data. Options come
            // from the factory reports; without them the map is empty and nothing is added.
            provisionAppDatabase(db, w.kind == 3, options.sampleEnd);
            addMissingProgramOptions(db, reportOptions);
            break;
        }
        // Runs only for the sample database and only when a writer is given; its answer decides
        // whether the line is reported.
        if (w.kind == 3 && options.sampleInventory && options.sampleInventory(db, options.sampleEnd))
            done << QStringLiteral("Sample inventory written to \"%1\".").arg(name);
        // Only databases without an entry are recorded; an existing entry is left as it points.
        if (!existing) {
            db::Transaction transaction(control);
            holdProvisioning(control);
            registry.setDatabase(
                { name, folder, QString::fromLatin1(w.code), QString::fromLatin1(w.description), QString() }, false);
            transaction.commit();
        }
        done << QStringLiteral("Server database \"%1\" in folder \"%2\" is ready.").arg(name, folder);
    }
    // Only the PostgreSQL engine gets the warning, and only when the saved host is one that no
    // other computer reaches.
    if (config.engine == db::Engine::Postgres && onlyThisComputerReaches(config.pgHost))
        done << onlyThisComputerWarning(config);
    return done;
}

} // namespace server
