/*
 * Builds the data module lazily, plugs the discovery dialog in as its connect, then runs the
 * start-up road.
 */
#include "app/data/ui/OpenDatabase.h"

#include "app/data/DataModuleMain.h"
#include "app/discovery/ui/FindDatabaseServer.h"

#include <QCoreApplication>

bool OpenDatabase()
{
    if (!DataModuleMain) {
        DataModuleEnvironment environment = DataModuleEnvironment::standard();
        environment.connect = [](const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
                                  bool &isLocal, QString &message) {
            return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message);
        };
        // Parenting to the application instance lets Qt delete the module at exit, after which the
        // QPointer reads null.
        DataModuleMain = new TDataModuleMain(std::move(environment), QCoreApplication::instance());
    }
    return DataModuleMain->OpenDatabase();
}
