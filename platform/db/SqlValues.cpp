#include "platform/db/SqlValues.h"

namespace db {

namespace {

// The texts are written digit by digit: Qt's formatting reads its pattern and the locale's
// rules for every value, which cost a stock movement, writing one reduction, as much as
// binding all of the reduction's values. Years of other than four digits keep Qt's spelling.
bool fourDigitYear(const QDate &date)
{
    return date.year() >= 1 && date.year() <= 9999;
}

// Writes `value` as `width` digits, zeros first, and answers where the text goes on.
char16_t *digits(char16_t *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char16_t(u'0' + value % 10);
    return out + width;
}

char16_t *dateDigits(char16_t *out, const QDate &date)
{
    out = digits(out, date.year(), 4);
    *out++ = u'-';
    out = digits(out, date.month(), 2);
    *out++ = u'-';
    return digits(out, date.day(), 2);
}

} // namespace

QVariant dateValue(const QDate &date)
{
    if (!date.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (!fourDigitYear(date))
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    QString text(10, Qt::Uninitialized);
    dateDigits(reinterpret_cast<char16_t *>(text.data()), date);
    return text;
}

QVariant dateTimeValue(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QVariant(QMetaType::fromType<QString>());
    const QDate date = dateTime.date();
    if (!fourDigitYear(date))
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QTime time = dateTime.time();
    QString text(23, Qt::Uninitialized);
    char16_t *out = dateDigits(reinterpret_cast<char16_t *>(text.data()), date);
    *out++ = u' ';
    out = digits(out, time.hour(), 2);
    *out++ = u':';
    out = digits(out, time.minute(), 2);
    *out++ = u':';
    out = digits(out, time.second(), 2);
    *out++ = u'.';
    digits(out, time.msec(), 3);
    return text;
}

QDate readDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime readDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString();
    QDateTime result = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!result.isValid())
        result = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!result.isValid())
        result = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!result.isValid()) {
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            result = date.startOfDay();
    }
    return result;
}

bool readBool(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("1") || text == QLatin1String("t") || text == QLatin1String("true");
    }
    return value.toBool();
}

} // namespace db
