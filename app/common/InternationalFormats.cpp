/*
 * Holds the program-wide date, time, currency and phone formats as globals.
 * ApplyInternationalFormats fills them from a locale, and ResetInternationalFormats puts back the
 * neutral values they start with. FormatFromQtFormat turns Qt date and time formats into the
 * programs' own letters, and QtDateFormat turns a programs' date format back into Qt letters.
 * FormatDateTimeText writes a value with the programs' letters: it produces the digits itself and
 * takes day and month names from the locale stored by the last apply or reset. The Display
 * functions only choose which global format to write with.
 */
#include "app/common/InternationalFormats.h"

#include <array>

// The neutral values before any locale is applied.
namespace {
constexpr int initialNegativeCurrencyFormat = 1;
const auto initialShortTimeFormat = QStringLiteral("hh:nn");
const auto initialShortDateFormat = QStringLiteral("yyyy-mm-dd");
const auto initialAM = QStringLiteral("AM");
const auto initialPM = QStringLiteral("PM");
} // namespace

// PhoneStyle, PhoneNumberLength and DisplayDateTimeFormat change only when a territory row
// matches; an empty DisplayDateTimeFormat makes DisplayDateTime join the short date and short
// time.
int PhoneStyle = 0;
int PhoneNumberLength = 0;
QString DisplayDateTimeFormat;
QString ShortTimeFormat = initialShortTimeFormat;
QString ShortDateFormat = initialShortDateFormat;
QString TimeAMString = initialAM;
QString TimePMString = initialPM;
int NegativeCurrencyFormat = initialNegativeCurrencyFormat;

namespace {

// Day and month names follow the locale applied at start; digits never do.
QLocale &nameLocale()
{
    // Starts as the C locale, so names are English until a locale is applied; apply and reset
    // assign through this reference, and every later FormatDateTimeText call sees the new locale.
    static QLocale locale = QLocale::c();
    return locale;
}

// Overrides taken when the locale's territory matches a row; displayDateTimeFormat is written in
// the programs' letters, not Qt's.
struct TerritoryFormats
{
    QLocale::Territory territory;
    int phoneStyle;
    int phoneNumberLength;
    int negativeCurrencyFormat; // -1: the locale's own
    const char *displayDateTimeFormat;
};

// Searched in order, and the search stops at the first matching row.
constexpr std::array<TerritoryFormats, 5> territoryFormats { {
    { QLocale::UnitedStates, 0, 10, 1, "m/d/yyyy h:nn am/pm" },
    { QLocale::UnitedKingdom, 1, 11, -1, "d/m/yyyy h:nn am/pm" },
    { QLocale::Australia, 2, 10, 1, "d/m/yyyy h:nn am/pm" },
    { QLocale::Canada, 0, 10, 1, "d/m/yyyy h:nn am/pm" },
    { QLocale::Ireland, 3, 10, -1, "d/m/yyyy h:nn am/pm" },
} };

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QChar asciiLower(QChar c)
{
    // Only ASCII capitals are lowered, by the fixed distance between 'A' and 'a'; any other
    // character, including non-ASCII letters, comes back unchanged.
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
}

bool startsWithAt(const QString &text, qsizetype at, QLatin1String what)
{
    // Case-insensitive, so "AM/PM" and "Am/Pm" match as well.
    return QStringView(text).mid(at).startsWith(what, Qt::CaseInsensitive);
}

qsizetype runLength(const QString &text, qsizetype at)
{
    // Counts the letters from `at` that repeat the same letter, ignoring case: "ddMM" at 0 gives
    // 2, and "Mm" at 0 also gives 2. `at` must lie inside the text.
    const QChar letter = asciiLower(text.at(at));
    qsizetype end = at + 1;
    while (end < text.size() && asciiLower(text.at(end)) == letter)
        ++end;
    return end - at;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// The quoted text whose quote stands at `at`, up to the same quote again or the end of the
// format; `next` is where the format goes on after it.
QStringView quotedText(const QString &format, qsizetype at, qsizetype &next)
{
    // Without a closing quote the whole rest of the format is quoted text, and `next` becomes size
    // + 1, which still ends any loop that tests i < size.
    qsizetype close = format.indexOf(format.at(at), at + 1);
    if (close < 0)
        close = format.size();
    next = close + 1;
    return QStringView(format).mid(at + 1, close - at - 1);
}

QString twoDigits(int value)
{
    // Pads to at least two digits: 7 gives "07", and 123 stays "123".
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// True when the format, outside its quoted text, names a designator, so that hours count 1 to 12.
bool usesTwelveHourClock(const QString &format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (isQuote(c)) {
            // An unclosed quote hides everything after it, so no designator is looked for there.
            const qsizetype close = format.indexOf(c, i + 1);
            if (close < 0)
                return false;
            // Jumping to the closing quote lets the loop's ++i step past it.
            i = close;
        } else if (startsWithAt(format, i, QLatin1String("am/pm")) || startsWithAt(format, i, QLatin1String("a/p"))
            || startsWithAt(format, i, QLatin1String("ampm"))) {
            return true;
        }
    }
    return false;
}

void appendLiteral(QString &out, const QString &literal)
{
    if (literal.isEmpty())
        return;
    // Any Unicode letter or quote character would be read as a format letter or a quote, so a
    // literal holding one is wrapped; digits, blanks and punctuation go out as they stand.
    bool needsQuotes = false;
    for (QChar c : literal)
        needsQuotes = needsQuotes || c.isLetter() || c == QLatin1Char('"') || c == QLatin1Char('\'');
    if (!needsQuotes) {
        out += literal;
        return;
    }
    // A literal holding a double quote is wrapped in single quotes, and any other in double
    // quotes: at becomes "at".
    const QChar quote = literal.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    out += quote + literal + quote;
}

} // namespace

void ResetInternationalFormats()
{
    PhoneStyle = 0;
    PhoneNumberLength = 0;
    DisplayDateTimeFormat.clear();
    ShortTimeFormat = initialShortTimeFormat;
    ShortDateFormat = initialShortDateFormat;
    TimeAMString = initialAM;
    TimePMString = initialPM;
    NegativeCurrencyFormat = initialNegativeCurrencyFormat;
    // The name locale goes back to C as well, so day and month names no longer depend on any
    // locale applied earlier.
    nameLocale() = QLocale::c();
}

void ApplyInternationalFormats(const QLocale &locale)
{
    // Stored first, so that every name written from now on comes from this locale.
    nameLocale() = locale;
    // The locale's own short formats are translated here; a matching territory row below replaces
    // the short time again.
    ShortDateFormat = FormatFromQtFormat(locale.dateFormat(QLocale::ShortFormat));
    ShortTimeFormat = FormatFromQtFormat(locale.timeFormat(QLocale::ShortFormat));
    // Worked out before the table is searched, so a row with -1 leaves this value in place, while
    // the United States row forces 1.
    NegativeCurrencyFormat = NegativeCurrencyFormatOf(locale);
    // The territory decides, not the language: a German user in Germany keeps the German
    // formats, a French-speaking one in Canada gets the Canadian ones.
    for (const TerritoryFormats &row : territoryFormats) {
        // Without a matching row, PhoneStyle, PhoneNumberLength and DisplayDateTimeFormat are not
        // touched and keep their earlier values; only a reset first gives the neutral ones.
        if (row.territory != locale.territory())
            continue;
        PhoneStyle = row.phoneStyle;
        PhoneNumberLength = row.phoneNumberLength;
        if (row.negativeCurrencyFormat >= 0)
            NegativeCurrencyFormat = row.negativeCurrencyFormat;
        DisplayDateTimeFormat = QString::fromLatin1(row.displayDateTimeFormat);
        ShortTimeFormat = QStringLiteral("h:mm am/pm");
        break;
    }
    // Set for every locale after the table, so designators are always lowercase unless a format
    // writes "AM/PM", which FormatDateTimeText uppercases.
    TimeAMString = QStringLiteral("am");
    TimePMString = QStringLiteral("pm");
}

int NegativeCurrencyFormatOf(const QLocale &locale)
{
    // A pattern's index in this array is its format number; each pattern is the shape -1 takes
    // once the locale's own characters are reduced to plain ones.
    static const std::array<const char *, 16> patterns { "($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)" };
    // Writes -1 with "$" as the symbol and no decimals, so that only the order of sign, digit,
    // symbol and blank is left to compare.
    QString text = locale.toCurrencyString(-1.0, QStringLiteral("$"), 0);
    // Drops direction marks and turns the non-breaking and thin spaces some locales use into plain
    // blanks, so that the text can match the ASCII patterns.
    for (const char16_t mark : { u'\u200e', u'\u200f', u'\u061c' })
        text.remove(QChar(mark));
    for (const char16_t blank : { u'\u00a0', u'\u202f', u'\u2009' })
        text.replace(QChar(blank), QLatin1Char(' '));
    // Maps the locale's own minus sign and digit one to '-' and '1'; a locale that writes "-$1"
    // then matches index 1.
    text.replace(locale.negativeSign(), QStringLiteral("-"));
    text.replace(locale.toString(1), QStringLiteral("1"));
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (text == QLatin1String(patterns[i]))
            return int(i);
    }
    // A shape that matches no pattern falls back to 1, the same as the neutral value.
    return 1;
}

QString FormatFromQtFormat(const QString &qtFormat)
{
    // `literal` collects the text between tokens; it is written, quoted where needed, only before
    // the next token or at the end. Example: "h:mm AP" gives "h:nn am/pm".
    QString out;
    QString literal;
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text; two quotes stand for one quote character, inside or outside.
            if (i + 1 < qtFormat.size() && qtFormat.at(i + 1) == QLatin1Char('\'')) {
                literal += c;
                i += 2;
                continue;
            }
            // An unclosed quote takes the rest of the format as text.
            ++i;
            while (i < qtFormat.size()) {
                if (qtFormat.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < qtFormat.size() && qtFormat.at(i + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += qtFormat.at(i++);
            }
            continue;
        }
        if (!isAsciiLetter(c)) {
            literal += c;
            ++i;
            continue;
        }
        QString token;
        // `used` is how far the input moves on: the whole run for most letters, but one or two
        // letters for a designator.
        qsizetype used = runLength(qtFormat, i);
        const qsizetype count = used;
        // Qt's "AP" or "ap" uses two letters and a lone a or A uses one; all of them become am/pm,
        // so the case is not kept.
        if ((c == QLatin1Char('A') || c == QLatin1Char('a'))) {
            const bool pair = i + 1 < qtFormat.size() && asciiLower(qtFormat.at(i + 1)) == QLatin1Char('p');
            used = pair ? 2 : 1;
            token = QStringLiteral("am/pm");
        } else if (c == QLatin1Char('d')) {
            // Runs longer than four are cut to four: "ddddd" gives "dddd".
            token = QString(std::min<qsizetype>(count, 4), QLatin1Char('d'));
        } else if (c == QLatin1Char('M')) {
            token = QString(std::min<qsizetype>(count, 4), QLatin1Char('m'));
        } else if (c == QLatin1Char('y')) {
            // One or two y give yy, and three or more give yyyy.
            token = count >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
            // Qt's H (0 to 23) and h both become h; whether the hour counts 1 to 12 then depends
            // only on a designator in the result.
            token = QString(std::min<qsizetype>(count, 2), QLatin1Char('h'));
        } else if (c == QLatin1Char('m')) {
            // The minute becomes n, which FormatDateTimeText always reads as the minute, whatever
            // comes before it.
            token = QString(std::min<qsizetype>(count, 2), QLatin1Char('n'));
        } else if (c == QLatin1Char('s')) {
            token = QString(std::min<qsizetype>(count, 2), QLatin1Char('s'));
        } else if (c == QLatin1Char('z')) {
            token = count >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
        } else if (c == QLatin1Char('t')) {
            // The time zone is not shown; a blank written before it goes with it.
            if (literal.endsWith(QLatin1Char(' ')))
                literal.chop(1);
        } else {
            // Any other run of letters is kept as text and quoted when it is written.
            literal += qtFormat.mid(i, used);
            i += used;
            continue;
        }
        // Text gathered so far goes out before the token, so the order is kept; for 't' the token
        // is empty, so the zone letters produce nothing.
        appendLiteral(out, literal);
        literal.clear();
        out += token;
        i += used;
    }
    appendLiteral(out, literal);
    // Trimming removes blanks left at either end when an edge token produced nothing: "t HH:mm"
    // gives "hh:nn".
    return out.trimmed();
}

QString QtDateFormat(const QString &format)
{
    QString out;
    QString literal;
    // Quotes the pending text for Qt when it holds an ASCII letter or a single quote, doubling
    // each inner single quote: at becomes 'at'.
    const auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        bool quote = false;
        for (QChar c : literal)
            quote = quote || isAsciiLetter(c) || c == QLatin1Char('\'');
        if (quote)
            out += QLatin1Char('\'') + QString(literal).replace(QLatin1Char('\''), QStringLiteral("''"))
                + QLatin1Char('\'');
        else
            out += literal;
        literal.clear();
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (isQuote(c)) {
            // Quoted text becomes plain pending text and is quoted again for Qt only if it needs
            // it.
            literal += quotedText(format, i, i);
            continue;
        }
        const QChar letter = asciiLower(c);
        // Only d, m and y are converted, and m is always the month even right after h; "dd/mm/yyyy
        // h:nn" gives "dd/MM/yyyy' h:nn'".
        if (letter != QLatin1Char('d') && letter != QLatin1Char('m') && letter != QLatin1Char('y')) {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype count = runLength(format, i);
        flushLiteral();
        if (letter == QLatin1Char('d'))
            out += QString(std::min<qsizetype>(count, 4), QLatin1Char('d'));
        else if (letter == QLatin1Char('m'))
            out += QString(std::min<qsizetype>(count, 4), QLatin1Char('M'));
        else
            out += count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        i += count;
    }
    flushLiteral();
    return out;
}

QString FormatDateTimeText(const QString &format, const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QDate date = value.date();
    const QTime time = value.time();
    // Decided once for the whole format, so a designator anywhere makes every hour in it count 1
    // to 12.
    const bool twelveHour = usesTwelveHourClock(format);
    QString out;
    // The previous letter token, lowered; non-letters and quoted text leave it unchanged, so in
    // "h:m" the m is the minute.
    QChar lastToken;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (isQuote(c)) {
            out += quotedText(format, i, i);
            continue;
        }
        if (!isAsciiLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        const QChar letter = asciiLower(c);
        qsizetype count = runLength(format, i);
        // am/pm writes the designator strings, uppercased when the first letter is a capital; ampm
        // writes them as they stand; a/p writes one letter in the first letter's case; a lone a is
        // text. At 15:00, "A/P" gives "P".
        if (letter == QLatin1Char('a')) {
            const bool upper = c == QLatin1Char('A');
            const bool pm = time.hour() >= 12;
            if (startsWithAt(format, i, QLatin1String("am/pm"))) {
                const QString &designator = pm ? TimePMString : TimeAMString;
                out += upper ? designator.toUpper() : designator;
                count = 5;
            } else if (startsWithAt(format, i, QLatin1String("ampm"))) {
                out += pm ? TimePMString : TimeAMString;
                count = 4;
            } else if (startsWithAt(format, i, QLatin1String("a/p"))) {
                out += QLatin1Char(pm ? (upper ? 'P' : 'p') : (upper ? 'A' : 'a'));
                count = 3;
            } else {
                out += c;
                count = 1;
            }
        } else if (letter == QLatin1Char('d')) {
            // One d is the day unpadded and two padded; three gives the short day name and four or
            // more the long name.
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += twoDigits(date.day());
            else
                out += nameLocale().dayName(date.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (letter == QLatin1Char('m') && lastToken == QLatin1Char('h') && count <= 2) {
            out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (letter == QLatin1Char('m')) {
            if (count == 1)
                out += QString::number(date.month());
            else if (count == 2)
                out += twoDigits(date.month());
            else
                out += nameLocale().monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (letter == QLatin1Char('y')) {
            // One or two y keep the last two digits, so 2024 gives "24"; three or more pad the
            // year to four digits.
            out += count <= 2 ? twoDigits(date.year() % 100)
                              : QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
        } else if (letter == QLatin1Char('h')) {
            int hour = time.hour();
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += count == 1 ? QString::number(hour) : twoDigits(hour);
        } else if (letter == QLatin1Char('n')) {
            out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (letter == QLatin1Char('s')) {
            out += count == 1 ? QString::number(time.second()) : twoDigits(time.second());
        } else if (letter == QLatin1Char('z')) {
            // zzz pads the milliseconds to three digits (5 gives "005"), while z writes them
            // unpadded.
            out += count >= 3 ? QString::number(time.msec()).rightJustified(3, QLatin1Char('0'))
                              : QString::number(time.msec());
        } else {
            // Any other run of letters, such as "x", is copied as text.
            out += QStringView(format).mid(i, count);
        }
        lastToken = letter;
        i += count;
    }
    return out;
}

QString DisplayDateTime(const QDateTime &value)
{
    // With no territory format, the two formats are joined by one blank: "yyyy-mm-dd hh:nn" with
    // the neutral values.
    const QString format = DisplayDateTimeFormat.isEmpty() ? ShortDateFormat + QLatin1Char(' ') + ShortTimeFormat
                                                           : DisplayDateTimeFormat;
    return FormatDateTimeText(format, value);
}

QString DisplayShortTime(const QDateTime &value)
{
    return FormatDateTimeText(ShortTimeFormat, value);
}

QString DisplayShortDate(const QDate &date)
{
    // The date is given a time of 12:00, so any time letters in ShortDateFormat write 12 and pm.
    return date.isValid() ? FormatDateTimeText(ShortDateFormat, QDateTime(date, QTime(12, 0))) : QString();
}
