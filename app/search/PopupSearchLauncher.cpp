/*
 * Keeps the registered popup search launcher in a function-local static; it is empty until set,
 * and readers get a copy.
 */
#include "app/search/PopupSearchLauncher.h"

namespace {
PopupSearchLauncher &launcherSlot()
{
    static PopupSearchLauncher launcher;
    return launcher;
}
} // namespace

void setPopupSearchLauncher(PopupSearchLauncher launcher)
{
    launcherSlot() = std::move(launcher);
}

PopupSearchLauncher registeredPopupSearchLauncher()
{
    return launcherSlot();
}
