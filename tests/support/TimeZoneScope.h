#pragma once

#include <QByteArray>
#include <ctime>

namespace testsupport {

// Puts the process in a local time zone of the test's own until the scope ends, so that a
// date-time read as local time means the same whatever zone the machine is in. The zone is a
// POSIX rule ("EET-2EEST,M3.5.0/3,M10.5.0/4"), which needs no time-zone files.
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

// A zone with summer time: the clocks go from 03:00 to 04:00 on the last Sunday of March
// (30 March 2025) and from 04:00 back to 03:00 on the last Sunday of October (26 October 2025).
inline constexpr const char *SummerTimeZone = "EET-2EEST,M3.5.0/3,M10.5.0/4";

} // namespace testsupport
