#include "platform/db/SqlValues.h"

#include <QTimeZone>
#include <gtest/gtest.h>

// Dates and date-times are stored as the texts Qt's own formatting gives for the same
// patterns, whatever the year, the time of day or the time zone.
TEST(SqlValues, DatesAndDateTimesReadAsQtFormatsThem)
{
    const QDate dates[] = { QDate(2026, 3, 9), QDate(2024, 2, 29), QDate(2000, 1, 1), QDate(1999, 12, 31),
        QDate(1, 1, 1), QDate(9999, 12, 31), QDate(999, 7, 4), QDate(10000, 1, 1), QDate(-44, 3, 15) };
    const QTime times[] = { QTime(0, 0), QTime(9, 5, 7, 3), QTime(13, 45, 0, 40), QTime(23, 59, 59, 999) };
    for (const QDate &date : dates) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const QVariant day = db::dateValue(date);
        EXPECT_EQ(day.metaType(), QMetaType::fromType<QString>());
        EXPECT_EQ(day.toString(), date.toString(QStringLiteral("yyyy-MM-dd")));
        for (const QTime &time : times) {
            for (const QDateTime &dateTime : { QDateTime(date, time), QDateTime(date, time, Qt::UTC),
                     QDateTime(date, time, QTimeZone(-(3 * 3600 + 1800))) }) {
                SCOPED_TRACE(dateTime.toString(Qt::ISODateWithMs).toStdString());
                const QVariant stamp = db::dateTimeValue(dateTime);
                EXPECT_EQ(stamp.metaType(), QMetaType::fromType<QString>());
                EXPECT_EQ(stamp.toString(), dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
            }
        }
    }
    // No date is SQL NULL.
    for (const QVariant &none : { db::dateValue(QDate()), db::dateTimeValue(QDateTime()) }) {
        EXPECT_EQ(none.metaType(), QMetaType::fromType<QString>());
        EXPECT_TRUE(none.isNull());
    }
}

// A list of any length is handed over in slices that together hold every value once, in order,
// each with as many marks as values; an empty list makes no slice (and so no "IN ()").
TEST(SqlValues, InListsSliceEveryValueOnceWithItsMarks)
{
    for (const qsizetype size : { qsizetype(0), qsizetype(1), qsizetype(500), qsizetype(501), qsizetype(1201) }) {
        SCOPED_TRACE(size);
        QList<int> values;
        for (int i = 0; i < size; ++i)
            values << i * 7;
        QVariantList seen;
        QList<qsizetype> slices;
        db::forEachInList(values, [&](const db::InList &list) {
            EXPECT_EQ(list.marks.count(QLatin1Char('?')), list.values.size());
            EXPECT_EQ(list.marks.count(QLatin1Char(',')), list.values.size() - 1);
            slices << list.values.size();
            seen += list.values;
        });
        ASSERT_EQ(seen.size(), size);
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(seen[i].metaType(), QMetaType::fromType<int>());
            EXPECT_EQ(seen[i].toInt(), i * 7);
        }
        for (const qsizetype slice : slices)
            EXPECT_LE(slice, 500);
        EXPECT_EQ(slices.size(), (size + 499) / 500);
    }
}
