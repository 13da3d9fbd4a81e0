#include "app/services/ui/RunningProgramServices.h"

#include "app/security/UserPermission.h"
#include "app/services/ui/TdcApplicationServices.h"

// Takes the running program's databases from the application services; the server clock asks them
// again at each reading, not once here.
ProgramServices runningProgramServices()
{
    TdcApplicationServices &services = ApplicationServices();
    ProgramServices running;
    running.database = services.DataConnection();
    running.systemDatabase = services.SystemDataConnection();
    running.now = [] { return QDateTime::currentDateTime(); };
    running.serverClock = [] { return ApplicationServices().ServerDateTime(); };
    running.canUserDoOperation = &loggedInUserMay;
    return running;
}
