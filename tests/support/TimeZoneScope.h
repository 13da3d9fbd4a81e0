#pragma once

#include <QByteArray>
#include <ctime>

namespace testsupport {

// Puts the process in a local time zone of the test's own until the scope ends, so that a
// date-time read as local time means the same whatever zone the machine is in. The zone is a
// POSIX rule (the TZ variable's own form), which needs no time-zone files.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char *rule)
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", rule);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    bool m_hadZone;
    QByteArray m_previous;
};

// A zone with summer time: the clocks go from 03:00 to 04:00 on 30 March (day 89 of a year
// without 29 February) and from 04:00 back to 03:00 on 26 October (day 299), in 2025 the last
// Sundays of those months, as in an eastern European zone.
inline constexpr const char *SummerTimeZone = "EET-2EEST,J89/3,J299/4";

} // namespace testsupport
