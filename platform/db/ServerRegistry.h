#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {

// The server's registry in its control database: which application codes are registered
// and in which folder below the root each server database ("RIX Data", "RIX System Data",
// "Install", ...) lives. Names and codes are matched regardless of case.
class ServerRegistry
{
public:
    explicit ServerRegistry(Database control)
        : m_db(std::move(control))
    {
    }

    // Creates the registry's tables when missing.
    void ensureSchema() const;

    struct Application
    {
        QString code, description, rootDirectory, backupDirectory, systemDataDirectory, sampleDataDirectory;
    };
    bool isRegistered(const QString &code) const;
    QList<Application> applications() const;
    void registerApplication(const Application &app) const;
    // Answers whether there was a registration to remove; the application's data stay.
    bool unregisterApplication(const QString &code) const;

    struct ServerDatabase
    {
        QString name; // "RIX Data"
        QString folder; // below the root, e.g. "Data"
        QString code; // application code, empty for the server's own
        QString description;
        QString dataName;
    };
    std::optional<ServerDatabase> findDatabase(const QString &name) const;
    QList<ServerDatabase> databases() const;
    // Adds the mapping, or when the name is mapped already and `replace` is set, points it
    // at the new folder.
    void setDatabase(const ServerDatabase &database, bool replace) const;

    // SQLite servers keep their session users here (PostgreSQL checks its own roles).
    void ensureUser(const QString &user, const QString &password) const;
    bool checkUser(const QString &user, const QString &password) const;
    bool userExists(const QString &user) const;

    const Database &database() const { return m_db; }

private:
    Database m_db;
};

} // namespace db
