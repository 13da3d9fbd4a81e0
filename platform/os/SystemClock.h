#pragma once

#include <QDateTime>
#include <functional>

namespace os {

// Sets the computer's local clock to the given local date and time and tells the running
// programs of the change. Answers false when the system refuses (missing rights, or no way
// to do it on this platform); callers ignore a refusal.
using ClockSetter = std::function<bool(const QDateTime &localTime)>;

// The operating system's clock. On this platform the programs run without the rights to set
// the system clock (that is the time service's job), so it leaves the clock alone, logs what
// it would have set, and answers false.
ClockSetter systemClockSetter();

} // namespace os
