#include "reports/files/ReportFileHeader.h"

#include <QHash>
#include <QTimeZone>
#include <cmath>
#include <cstring>

namespace {

// The characters of Windows-1252's bytes 0x80 to 0x9F; the five bytes the code page leaves
// free stand for the control characters of the same number.
constexpr char16_t HighCharacters[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

const QDate &dayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

constexpr qint64 MillisecondsPerDay = 86400000;

// The local moment a file's date and time of day stand for. A time the local clocks skip (the
// hour they are put forward) is read with the clocks as they were before: 02:30 where they go
// from 02:00 to 03:00 is 03:30 of the new time, a moment that exists and that the store keeps.
QDateTime localMoment(const QDate &date, const QTime &time)
{
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    const qint64 asUtc = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
    const int offsetBefore = QDateTime::fromMSecsSinceEpoch(asUtc - MillisecondsPerDay).offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(asUtc - qint64(offsetBefore) * 1000);
}

struct Field
{
    int offset;
    int capacity;
};

constexpr Field Folder { 1, ReportFileHeader::FolderCapacity };
constexpr Field Author { 52, ReportFileHeader::AuthorCapacity };
constexpr Field Version { 83, ReportFileHeader::VersionCapacity };
constexpr Field Category { 94, ReportFileHeader::CategoryCapacity };
constexpr int FactoryOffset = 125;
constexpr Field Description { 129, ReportFileHeader::DescriptionCapacity };
constexpr Field Password { 380, ReportFileHeader::PasswordCapacity };
constexpr int CreatedOffset = 401;
constexpr int ModifiedOffset = 409;

void putText(QByteArray &bytes, const Field &field, const QString &text)
{
    const QByteArray encoded = toWindows1252(text.left(field.capacity));
    bytes[field.offset] = char(encoded.size());
    std::memcpy(bytes.data() + field.offset + 1, encoded.constData(), size_t(encoded.size()));
}

QString getText(const QByteArray &bytes, const Field &field)
{
    // A length past the field's capacity is damage: the field holds at most its capacity.
    const int length = std::min(int(quint8(bytes.at(field.offset))), field.capacity);
    return fromWindows1252(bytes.mid(field.offset + 1, length));
}

void putLittleEndian(QByteArray &bytes, int offset, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

quint64 getLittleEndian(const QByteArray &bytes, int offset, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value |= quint64(quint8(bytes.at(offset + i))) << (8 * i);
    return value;
}

void putDouble(QByteArray &bytes, int offset, double value)
{
    quint64 raw = 0;
    static_assert(sizeof raw == sizeof value);
    std::memcpy(&raw, &value, sizeof raw);
    putLittleEndian(bytes, offset, raw, 8);
}

double getDouble(const QByteArray &bytes, int offset)
{
    const quint64 raw = getLittleEndian(bytes, offset, 8);
    double value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

} // namespace

QByteArray toWindows1252(const QString &text)
{
    static const QHash<char16_t, char> high = [] {
        QHash<char16_t, char> map;
        for (int i = 0; i < 32; ++i)
            map.insert(HighCharacters[i], char(0x80 + i));
        return map;
    }();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            bytes.append(char(u));
        else
            bytes.append(high.value(u, '?'));
    }
    return bytes;
}

QString fromWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const quint8 b = quint8(byte);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(HighCharacters[b - 0x80]) : QChar(char16_t(b)));
    }
    return text;
}

double toDayNumber(const QDateTime &time)
{
    if (!time.isValid())
        return 0;
    const qint64 days = dayZero().daysTo(time.date());
    const double fraction = double(time.time().msecsSinceStartOfDay()) / double(MillisecondsPerDay);
    // Before day zero the fraction still counts forward from midnight: -1.25 is 29 December
    // 1899 at 6 o'clock.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromDayNumber(double days)
{
    if (days == 0 || !std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    double whole = 0;
    const double fraction = std::fabs(std::modf(days, &whole));
    qint64 milliseconds = std::llround(fraction * double(MillisecondsPerDay));
    qint64 day = qint64(whole);
    if (milliseconds >= MillisecondsPerDay) {
        milliseconds -= MillisecondsPerDay;
        day += days >= 0 ? 1 : -1;
    }
    // A value so close to day zero that it rounds to no time there is written as 0, which is no
    // date: read as no date too, so that a date read and written back means what it meant.
    if (day == 0 && milliseconds == 0)
        return {};
    return localMoment(dayZero().addDays(day), QTime::fromMSecsSinceStartOfDay(int(milliseconds)));
}

QByteArray ReportFileHeader::encode() const
{
    QByteArray bytes(Size, '\0');
    bytes[0] = char(FormatVersion);
    putText(bytes, Folder, folderName);
    putText(bytes, Author, author);
    putText(bytes, Version, version);
    putText(bytes, Category, category);
    putLittleEndian(bytes, FactoryOffset, quint32(factoryReport), 4);
    putText(bytes, Description, description);
    putText(bytes, Password, password);
    putDouble(bytes, CreatedOffset, toDayNumber(dateCreated));
    putDouble(bytes, ModifiedOffset, toDayNumber(dateModified));
    return bytes;
}

bool ReportFileHeader::decode(const QByteArray &bytes, ReportFileHeader &header)
{
    if (bytes.size() < Size)
        return false;
    header.folderName = getText(bytes, Folder);
    header.author = getText(bytes, Author);
    header.version = getText(bytes, Version);
    header.category = getText(bytes, Category);
    header.factoryReport = qint32(quint32(getLittleEndian(bytes, FactoryOffset, 4)));
    header.description = getText(bytes, Description);
    header.password = getText(bytes, Password);
    header.dateCreated = fromDayNumber(getDouble(bytes, CreatedOffset));
    header.dateModified = fromDayNumber(getDouble(bytes, ModifiedOffset));
    return true;
}
