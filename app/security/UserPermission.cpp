/*
 * Asks the running data module's permissions; with no module or no data services the answer is
 * false.
 */
#include "app/security/UserPermission.h"

#include "app/data/DataModuleMain.h"

bool loggedInUserMay(int operation)
{
    AppDataServices *data = DataModuleMain ? DataModuleMain->DataServices() : nullptr;
    return data && data->permissions().CanUserDoOperation(operation);
}
