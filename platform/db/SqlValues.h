#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>

// Values as both engines store them: dates as 'YYYY-MM-DD', date-times as
// 'YYYY-MM-DD HH:MM:SS.zzz' (PostgreSQL casts the same text to DATE and TIMESTAMP),
// never depending on the user's locale. A null date is SQL NULL.
namespace db {

QVariant dateValue(const QDate &date);
QVariant dateTimeValue(const QDateTime &dateTime);

QDate readDate(const QVariant &value);
QDateTime readDateTime(const QVariant &value);
bool readBool(const QVariant &value);

} // namespace db
