/*
 * Fills SetupArguments from the command line; a missing position reads as an empty string.
 */
#include "setup/SetupArguments.h"

namespace setup {

SetupArguments parseSetupArguments(const QStringList &arguments)
{
    SetupArguments parsed;
    parsed.install = arguments.value(0) == QLatin1String("install");
    if (arguments.value(1).toLower() == QLatin1String("-n")) {
        parsed.nameGiven = true;
        parsed.dataName = arguments.value(2);
        // No name clears the path too, keeping silent() false.
        parsed.dataPath = parsed.dataName.isEmpty() ? QString() : arguments.value(3);
    }
    return parsed;
}

} // namespace setup
