#include "app/common/RixCommon.h"

#include "app/common/InternationalFormats.h"
#include "app/common/NumberRangeError.h"
#include "platform/numbers/DecimalRounding.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

QString DefaultAreaCode;

void SetDefaultAreaCode(const QString &areaCode)
{
    DefaultAreaCode = areaCode.left(3);
}

QString GetAppPath()
{
    QString folderName = QDir(QCoreApplication::applicationDirPath()).dirName();
    // A program in the file system's root has no folder name of its own.
    if (folderName.isEmpty() || folderName == QLatin1String("."))
        folderName = QCoreApplication::applicationName();
    if (folderName.isEmpty())
        folderName = QStringLiteral("Talvenmark");
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString path = QDir::cleanPath(dataHome + QLatin1Char('/') + folderName);
    if (!QDir().mkpath(path))
        qWarning("Cannot create the application folder %s", qPrintable(QDir::toNativeSeparators(path)));
    return path;
}

double Round5(double value)
{
    if (!std::isfinite(value))
        throw NumberRangeError(
            QStringLiteral("A quantity must be a number; %1 is none.")
                .arg(std::isnan(value) ? QStringLiteral("NaN")
                                       : (value < 0 ? QStringLiteral("-infinity") : QStringLiteral("infinity"))));
    // Rounded on the shortest text of the value, digit by digit: 0.000005 is a half and goes
    // up, which scaling by 1e5 in binary would not always do, and a value of 3e10 or more
    // rounds up as well as a small one.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    const std::string_view text(buffer, std::size_t(written.ptr - buffer));
    const auto point = text.find('.');
    if (point != std::string_view::npos && text.size() - point - 1 > 5) {
        // The double nearest to the rounded decimal.
        const std::string rounded = roundedDecimalText(value, 5);
        std::from_chars(rounded.data(), rounded.data() + rounded.size(), value);
    }
    return value == 0.0 ? 0.0 : value;
}

Money RoundToCents(Money amount)
{
    return amount.roundedToCents();
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString DigitsOnly(const QString &text, int n)
{
    if (n <= 0 || n > text.size())
        n = int(text.size());
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < n; ++i) {
        if (isAsciiDigit(text.at(i)))
            result.append(text.at(i));
    }
    result.append(QStringView(text).mid(n));
    return result;
}

QString AlnumUpper(const QString &text)
{
    // Only ASCII letters are upper-cased: a full Unicode mapping would turn "ß" into "SS"
    // or a ligature into two letters and keep them, where accented letters are to go.
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        if (isAsciiDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            result.append(c);
    }
    return result;
}

QString FormatPhone(const QString &text)
{
    if (text.isEmpty())
        return text;
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
        return text;
    const QString s = DigitsOnly(text, int(std::min<qsizetype>(text.size(), 10)));
    const qsizetype length = s.size();
    switch (PhoneStyle) {
    case 1:
        return s.left(5) + QLatin1Char(' ') + s.mid(5);
    case 2:
        if (length == PhoneNumberLength)
            return QLatin1Char('(') + s.left(2) + QLatin1Char(')') + s.mid(2, 4) + QLatin1Char('-') + s.mid(6);
        return s.left(4) + QLatin1Char('-') + s.mid(4);
    case 3:
        if (length == PhoneNumberLength)
            return QLatin1Char('(') + s.left(3) + QLatin1Char(')') + s.mid(3, 3) + QLatin1Char('-') + s.mid(6);
        if (length == PhoneNumberLength - 1)
            return QLatin1Char('(') + s.left(2) + QLatin1Char(')') + s.mid(2, 3) + QLatin1Char('-') + s.mid(5);
        return s.left(3) + QLatin1Char('-') + s.mid(3);
    default:
        break;
    }
    if (length < 4)
        return s;
    if (length <= 7)
        return QLatin1Char('(') + DefaultAreaCode + QStringLiteral(") ") + s.left(3) + QLatin1Char('-') + s.mid(3, 4);
    // The first full number of the run supplies the area code of later seven-digit ones.
    if (DefaultAreaCode.isEmpty())
        DefaultAreaCode = s.left(3);
    QString result = QLatin1Char('(') + s.left(3) + QStringLiteral(") ") + s.mid(3, 3) + QLatin1Char('-') + s.mid(6, 4);
    if (length > 10)
        result += QLatin1Char(' ') + s.mid(10);
    return result;
}

QString DoubleQuotes(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('\''), QStringLiteral("''"));
}

namespace {

// Each volume unit as a whole number of the smallest unit of its system, so that a conversion
// inside one system is an exact ratio; across systems it goes through litres from the legal
// definitions (US gallon 3.785411784 L, imperial gallon 4.54609 L).
//
// The factors are kept exact on purpose, not cut to the four decimals a printed conversion
// table shows: 1 fl oz is 0.03125 qt, not 0.0313, and 1 mL is 0.000264172 gal, not 0.0003 (13 %
// too much). A four-decimal factor is a plainly wrong figure for the small units, and every
// recipe cost and every stock movement of a volume line would carry its error.
enum class VolumeSystem { Us, Imperial, Metric };

struct VolumeUnit
{
    const char16_t *key;
    VolumeSystem system;
    int smallest; // US: teaspoons; imperial: fluid ounces; metric: millilitres
};

constexpr std::array<VolumeUnit, 13> volumeUnits { {
    { u"tsp", VolumeSystem::Us, 1 },
    { u"tbsp", VolumeSystem::Us, 3 },
    { u"fl oz", VolumeSystem::Us, 6 },
    { u"c", VolumeSystem::Us, 48 },
    { u"pt", VolumeSystem::Us, 96 },
    { u"qt", VolumeSystem::Us, 192 },
    { u"gal", VolumeSystem::Us, 768 },
    { u"mL", VolumeSystem::Metric, 1 },
    { u"L", VolumeSystem::Metric, 1000 },
    { u"imp fl oz", VolumeSystem::Imperial, 1 },
    { u"imp pt", VolumeSystem::Imperial, 20 },
    { u"imp qt", VolumeSystem::Imperial, 40 },
    { u"imp gal", VolumeSystem::Imperial, 160 },
} };

const VolumeUnit *findVolumeUnit(const QString &key)
{
    for (const VolumeUnit &unit : volumeUnits) {
        if (key == QStringView(unit.key))
            return &unit;
    }
    return nullptr;
}

double litres(const VolumeUnit &unit)
{
    switch (unit.system) {
    case VolumeSystem::Us:
        return 3.785411784 * unit.smallest / 768;
    case VolumeSystem::Imperial:
        return 4.54609 * unit.smallest / 160;
    case VolumeSystem::Metric:
        break;
    }
    return unit.smallest / 1000.0;
}

} // namespace

double ConvertVolume(const QString &fromUnit, const QString &toUnit, double quantity)
{
    const VolumeUnit *from = findVolumeUnit(fromUnit);
    const VolumeUnit *to = findVolumeUnit(toUnit);
    if (!from || !to)
        return quantity;
    if (from->system == to->system)
        return quantity * from->smallest / to->smallest;
    return quantity * (litres(*from) / litres(*to));
}
