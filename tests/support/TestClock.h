#pragma once

#include <QDateTime>
#include <functional>

namespace testsupport {

// The moment the clocks of the tests answer, so that dates written and shown are known:
// 10 March 2026, 14:30.
inline QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 10), QTime(14, 30));
}

// A clock that always answers fixedNow(), for the classes that take one.
inline std::function<QDateTime()> fixedClock()
{
    return [] { return fixedNow(); };
}

} // namespace testsupport
