#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>

// Values as both engines store them: dates as 'YYYY-MM-DD', date-times as
// 'YYYY-MM-DD HH:MM:SS.zzz' (PostgreSQL casts the same text to DATE and TIMESTAMP),
// never depending on the user's locale. A null date is SQL NULL.
namespace db {

QVariant dateValue(const QDate &date);
QVariant dateTimeValue(const QDateTime &dateTime);

QDate readDate(const QVariant &value);
QDateTime readDateTime(const QVariant &value);
bool readBool(const QVariant &value);

// A slice of values for an IN list: the values to bind and the matching "?, ?, ..." text.
struct InList
{
    QVariantList values;
    QString marks;
};

// Hands `use` the values a slice at a time, each well below the parameter limits of both
// engines, so that a list of any length can be bound into "... IN (%1)".
template <typename T, typename Use> void forEachInList(const QList<T> &values, Use &&use)
{
    constexpr qsizetype Slice = 500;
    for (qsizetype first = 0; first < values.size(); first += Slice) {
        const qsizetype count = std::min(Slice, values.size() - first);
        InList list;
        list.values.reserve(count);
        for (qsizetype i = first; i < first + count; ++i)
            list.values << QVariant::fromValue(values[i]);
        list.marks = QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
        use(list);
    }
}

} // namespace db
