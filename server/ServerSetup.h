#pragma once

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerRoot.h"
#include "server/provisioning/RegisterSampleData.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace server {

// The server databases a root holds, by server name, and their folders below the root.
inline constexpr const char *SystemDatabaseName = "RIX System Data";
inline constexpr const char *InstallDatabaseName = "Install";
inline constexpr const char *DataDatabaseName = "RIX Data";
inline constexpr const char *SampleDatabaseName = "RIX Sample";
inline constexpr const char *ApplicationCode = "RIX";

// The folders the server keeps below the root for itself, beside its databases' folders:
// backups and the reports waiting to be imported.
inline constexpr const char *BackupFolder = "Backup";
inline constexpr const char *ReportImportFolder = "Report Import";
QStringList serverOwnFolders();

// Fills the sample database's inventory tables, given the sample's base date; answers false
// when they held data already. The server knows nothing of inventory: the program that links
// the inventory library hands this in.
using SampleInventoryProvisioner = std::function<bool(const db::Database &db, const QDate &baseDate)>;

// Puts the reports supplied with the programs into the system database's report store and
// answers the program options that name some of them ("Purchase Order" and the report's
// number as text). The server knows nothing of reports: the program that links them hands
// this in.
using FactoryReportProvisioner = std::function<QMap<QString, QString>(const db::Database &systemDb)>;

struct InitOptions
{
    QString root;
    db::Engine engine = db::Engine::Sqlite;
    db::PgAddress pgAdmin; // PostgreSQL: a superuser; its database names the control database
    // PostgreSQL: how many workstations work with the server at once; the cluster is made to
    // allow their connections (see connectionsNeeded).
    int workstations = DefaultWorkstations;
    static constexpr int DefaultWorkstations = 100;
    bool sample = false;
    // The sample's last business day: the register's sample sales end with it and the sample
    // inventory is counted back from it.
    QDate sampleEnd = sampleBaseDate();
    // The inventory program's table layouts, whose fields the system database lists for the
    // list windows and the report dictionary. The server knows nothing of inventory: the
    // program that links the setup library hands them in.
    QList<db::TableLayout> inventoryTables;
    // Run on "RIX Sample" after its register data, when `sample` is set; none leaves the
    // inventory tables to the setup utility.
    SampleInventoryProvisioner sampleInventory;
    // Run on the system database after its tables; the options it answers are set in every
    // application database that does not have them yet. None leaves the store empty.
    FactoryReportProvisioner factoryReports;
};

// The connections a PostgreSQL cluster must allow for that many workstations: each holds one
// to each of the two databases it works in (its data and the system data) and for a moment a
// third (the registry, the install database); the server's own program, the setup utility and
// a backup hold a few more; PostgreSQL keeps `reservedForSuperusers` for its administrators.
int connectionsNeeded(int workstations, int reservedForSuperusers);

// Creates a server root, or completes one: configuration, registry, the session users (roles
// on PostgreSQL), the system, install and application databases with their tables and seed
// rows. A second run changes nothing and keeps every row. On PostgreSQL the cluster is set to
// allow the connections the workstations need (max_connections, raised, never lowered; it takes
// effect when PostgreSQL restarts). Answers what it did, line by line, and last a warning when the
// root reaches PostgreSQL at an address other computers cannot use (onlyThisComputerReaches).
// Throws DbError.
QStringList initServerRoot(const InitOptions &options);

// Whether PostgreSQL at this host, as a connection names it, is reached from this computer only: a
// loopback address (127.x, ::1), "localhost" (any case), or a Unix-domain socket (a folder, an
// abstract socket "@name", or no host at all). Nothing is looked up: any other name is taken for
// one the network knows.
bool onlyThisComputerReaches(const QString &pgHost);

// "host=127.0.0.1 port=5432 user=postgres password=... dbname=quaymind"; the database name
// defaults to "quaymind", the user to "postgres".
db::PgAddress parseConnInfo(const QString &conninfo);

// Where a PostgreSQL database of the root is reached as the setup user, who owns the root's
// databases.
db::PgAddress setupUserAddress(const db::ServerConfig &config, const QString &database);

// Opens the server database kept in a folder below the root, creating it when missing:
// SQLite creates the folder and its file; PostgreSQL creates the database through `creator`
// (a connection allowed to create databases) owned by the setup user, and lets the
// application user work in it. The answer is a connection as the setup user.
db::Database createServerDatabase(const db::ServerConfig &config, const QString &folder, const db::Database &creator);

} // namespace server
