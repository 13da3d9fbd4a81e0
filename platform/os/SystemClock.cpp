/*
 * The setter here never changes the clock: it logs the requested time and answers false, which
 * callers ignore.
 */
#include "platform/os/SystemClock.h"

#include <QDebug>

namespace os {

ClockSetter systemClockSetter()
{
    return [](const QDateTime &localTime) {
        qInfo().noquote() << "The computer's clock is kept by the system's time service here; not set to"
                          << localTime.toString(Qt::ISODateWithMs);
        return false;
    };
}

} // namespace os
