#include "server/Procedures.h"

#include "platform/db/ServerRegistry.h"
#include "server/ServerSetup.h"
#include "server/provisioning/AppDatabase.h"
#include "server/provisioning/TableSeeding.h"

#include <QDateTime>

namespace server {

namespace {

void setResult(db::RemoteParams &params, const QVariant &value)
{
    if (db::RemoteParams::Param *result = params.find(QStringLiteral("Result")))
        result->value = value;
    else
        params.add(QStringLiteral("Result"), value);
}

// An input given to this call (not one left in the list by an earlier call).
QString input(const db::RemoteParams &params, const char *name)
{
    return params.input(QString::fromLatin1(name)).toString().trimmed();
}

// Whether "<code> Data" would be another's database: one the registry maps for another code or
// for the server itself ("RIX System Data" for the code "RIX System"), or the system database of
// a registered application whose registry entry is still to be made.
bool belongsToAnother(const db::ServerRegistry &registry, const QList<db::ServerRegistry::Application> &apps,
    const QString &code, const QString &name)
{
    if (const auto mapped = registry.findDatabase(name))
        if (mapped->code.compare(code, Qt::CaseInsensitive) != 0)
            return true;
    for (const db::ServerRegistry::Application &app : apps)
        if (app.code.compare(code, Qt::CaseInsensitive) != 0
            && name.compare(app.code + QStringLiteral(" System Data"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Whether a folder is the data's own: not the folder of another server database, nor one the
// server or a registered application keeps for itself (backups, system and sample data), nor
// inside or around one of them, nor at the place of a file the server keeps in the root.
bool isOwnFolder(const db::ServerRegistry &registry, const QList<db::ServerRegistry::Application> &apps,
    const QString &name, const QString &folder)
{
    if (db::isServerRootFile(folder))
        return false;
    QStringList taken = serverOwnFolders();
    for (const db::ServerRegistry::ServerDatabase &database : registry.databases())
        if (database.name.compare(name, Qt::CaseInsensitive) != 0)
            taken << database.folder;
    for (const db::ServerRegistry::Application &app : apps)
        for (const QString &directory : { app.backupDirectory, app.systemDataDirectory, app.sampleDataDirectory })
            taken << db::normalizeServerFolder(directory);
    for (const QString &other : taken)
        if (!other.isEmpty() && db::serverFoldersOverlap(folder, other))
            return false;
    return true;
}

void getDateTime(db::Session &session, db::RemoteParams &params)
{
    QDateTime now;
    if (session.engine() == db::Engine::Postgres) {
        // Any connection to the server reads its clock: one that is open already, if any.
        QSqlQuery query = session.serverConnection().exec(QStringLiteral("SELECT LOCALTIMESTAMP"));
        if (!query.next())
            throw db::DbError(QStringLiteral("The database server at %1 gave no time.").arg(session.where()));
        now = query.value(0).toDateTime();
        // The server's wall clock, whatever zone this program runs in.
        now.setTimeSpec(Qt::LocalTime);
    } else {
        now = QDateTime::currentDateTime();
    }
    setResult(params, now);
}

void unregisterApp(db::Session &session, db::RemoteParams &params)
{
    const QString code = input(params, "Code");
    if (code.isEmpty())
        throw db::DbError(QStringLiteral("UnRegApp needs the application code."));
    db::ServerRegistry(session.controlDatabase()).unregisterApplication(code);
}

void registerApp(db::Session &session, db::RemoteParams &params)
{
    setResult(params, int(RegAppFailed));
    db::ServerRegistry::Application app { input(params, "Code"), input(params, "Description"),
        input(params, "Root Directory"), input(params, "Backup Directory"), input(params, "System Data Directory"),
        input(params, "Sample Data Directory") };
    if (app.code.isEmpty())
        return;
    db::ServerRegistry registry(session.controlDatabase());
    try {
        if (!registry.database().tableExists(QStringLiteral("Applications")))
            registry.ensureSchema();
    } catch (const db::DbError &) {
        setResult(params, int(RegAppRegistryFailed));
        return;
    }
    if (registry.isRegistered(app.code)) {
        setResult(params, int(RegAppAlreadyRegistered));
        return;
    }
    try {
        registry.registerApplication(app);
    } catch (const db::DbError &) {
        // Another workstation may have registered it in the meantime.
        setResult(params, int(registry.isRegistered(app.code) ? RegAppAlreadyRegistered : RegAppFailed));
        return;
    }
    setResult(params, int(RegAppRegistered));
}

void setupDatabase(db::Session &session, db::RemoteParams &params)
{
    setResult(params, false);
    const QString code = input(params, "Code");
    const QString description = input(params, "Description");
    const QString dataName = input(params, "DataName");
    const QString directory = input(params, "Directory");
    if (code.isEmpty() || directory.isEmpty())
        return;
    // The folder comes from what a user typed: it must stay a folder of its own below the root.
    const QString folder = db::serverFolderBelow(session.serverConfig().root, directory);
    if (folder.isEmpty())
        return;
    db::ServerRegistry registry(session.controlDatabase());
    if (!registry.isRegistered(code))
        return;
    const QString name = code + QStringLiteral(" Data");
    const QList<db::ServerRegistry::Application> apps = registry.applications();
    if (belongsToAnother(registry, apps, code, name) || !isOwnFolder(registry, apps, name, folder))
        return;
    db::Database data = createServerDatabase(session.serverConfig(), folder, session.controlDatabase());
    provisionAppDatabase(data, false);
    db::Transaction transaction(registry.database());
    holdProvisioning(registry.database());
    registry.setDatabase({ name, folder, code, description, dataName }, true);
    transaction.commit();
    setResult(params, true);
}

} // namespace

void runProcedure(db::Session &session, const QString &name, db::RemoteParams &params)
{
    if (name.compare(QLatin1String("GetDateTime"), Qt::CaseInsensitive) == 0)
        getDateTime(session, params);
    else if (name.compare(QLatin1String("UnRegApp"), Qt::CaseInsensitive) == 0)
        unregisterApp(session, params);
    else if (name.compare(QLatin1String("RegApp"), Qt::CaseInsensitive) == 0)
        registerApp(session, params);
    else if (name.compare(QLatin1String("SetupDB"), Qt::CaseInsensitive) == 0)
        setupDatabase(session, params);
    else
        throw db::DbError(
            QStringLiteral("The database server at %1 has no procedure \"%2\".").arg(session.where(), name));
}

void installProcedures()
{
    db::Session::setProcedureHandler(runProcedure);
}

} // namespace server
