#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Display formats and the phone-number style chosen once at start from the user's locale.
//
// Date and time formats here use the programs' own format letters, independent of Qt's:
// d dd ddd dddd (day, day names), m mm mmm mmmm (month, month names; m or mm right after an
// h or hh is the minute), yy yyyy, h hh, n nn (minute), s ss, z zzz (milliseconds), am/pm,
// ampm (the time designators) and a/p; text in double or single quotes is written as it
// stands. With a designator in the format the hour counts 1 to 12, otherwise 0 to 23.

// How FormatPhone lays out a number: 0 North American "(aaa) nnn-nnnn", 1 United Kingdom,
// 2 Australia, 3 Ireland.
extern int PhoneStyle;
// The full length in digits of a local number for styles 2 and 3; 0 when not set.
extern int PhoneNumberLength;
// The date-time format of the report open dialog's "Date Modified" column; empty means the
// short date followed by the short time.
extern QString DisplayDateTimeFormat;
// The program-wide short time and short date formats.
extern QString ShortTimeFormat;
extern QString ShortDateFormat;
// The program-wide time designators.
extern QString TimeAMString;
extern QString TimePMString;
// The negative currency format number in the Windows numbering (0 "($1.1)", 1 "-$1.1",
// 2 "$-1.1", 3 "$1.1-", 4 "(1.1$)", 5 "-1.1$", 6 "1.1-$", 7 "1.1$-", 8 "-1.1 $", 9 "-$ 1.1",
// 10 "1.1 $-", 11 "$ 1.1-", 12 "$ -1.1", 13 "1.1- $", 14 "($ 1.1)", 15 "(1.1 $)").
extern int NegativeCurrencyFormat;

// Sets every value above from the locale. The English-speaking territories the programs
// know (United States, United Kingdom, Australia, Canada, Ireland) get the phone style and
// length, the short time "h:mm am/pm" and the report dialog's date-time format of their
// own; every other locale keeps its own formats. Every locale gets the designators "am"
// and "pm". The programs call it once at start with the system locale.
void ApplyInternationalFormats(const QLocale &locale);

// Puts every value back to its state before any locale was applied.
void ResetInternationalFormats();

// The negative currency format number that matches how the locale writes a negative amount.
int NegativeCurrencyFormatOf(const QLocale &locale);

// A Qt date or time format converted to the programs' own format letters.
QString FormatFromQtFormat(const QString &qtFormat);

// A date format in the programs' letters written with Qt's letters, for a date box: days, months
// and years; text in quotes, and any other letter, stays text.
QString QtDateFormat(const QString &format);

// The value written with a format in the programs' own letters. Digits are always 0 to 9;
// day and month names come from the locale last applied. An invalid value gives "".
QString FormatDateTimeText(const QString &format, const QDateTime &value);

// The value in DisplayDateTimeFormat (or the short date and short time when it is empty).
QString DisplayDateTime(const QDateTime &value);

// The time of the value in ShortTimeFormat.
QString DisplayShortTime(const QDateTime &value);

// The date in ShortDateFormat: how every window shows a date ("" for a null date).
QString DisplayShortDate(const QDate &date);
