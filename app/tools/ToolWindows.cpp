/*
 * Keeps one process-wide ToolWindows that setToolWindows replaces and registeredToolWindows reads.
 */
#include "app/tools/ToolWindows.h"

namespace {

ToolWindows &windows()
{
    static ToolWindows registered;
    return registered;
}

} // namespace

void setToolWindows(ToolWindows value)
{
    windows() = std::move(value);
}

const ToolWindows &registeredToolWindows()
{
    return windows();
}
