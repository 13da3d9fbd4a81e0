#pragma once

#include "app/common/Money.h"

#include <QString>

// Helper routines shared by the windows: the application folder, rounding, character
// filters, phone-number formatting, quote doubling for SQL text and volume conversion.

// The area code that a seven-digit phone number gets: at most three characters, empty at
// start, set from the program option "Default Area Code" and filled by the first full
// number FormatPhone sees while it is empty. Assign it through SetDefaultAreaCode.
extern QString DefaultAreaCode;

// Sets DefaultAreaCode, keeping at most its first three characters.
void SetDefaultAreaCode(const QString &areaCode);

// The application folder: the user's data home followed by the last part of the program's
// folder name; created with its parents when missing; answered without a trailing separator.
QString GetAppPath();

// A number rounded to five decimals, halves away from zero, right for every finite double (any
// number the quantity columns hold). Every stock quantity passes through it before it is stored
// or compared; -0 comes back as 0. Infinity and NaN are no quantity: they throw NumberRangeError
// instead of reaching a table.
double Round5(double value);

// An amount rounded to two decimals, halves to the even neighbour.
Money RoundToCents(Money amount);

// The text without the characters other than "0" to "9" among its first n characters;
// later characters stay as they are. n of 0 or less, or beyond the text, means all of it.
QString DigitsOnly(const QString &text, int n);

// The text upper-cased with only the letters A to Z and the digits 0 to 9 kept: accented
// and other non-ASCII letters are dropped, not folded.
QString AlnumUpper(const QString &text);

// A typed phone number in the style of the user's locale (PhoneStyle of InternationalFormats).
// A text with any letter in it is answered unchanged.
QString FormatPhone(const QString &text);

// The text with every single quote doubled, for a value put between single quotes.
QString DoubleQuotes(const QString &text);

// The quantity in from-unit converted to to-unit. The units are the volume keys "tbsp", "tsp",
// "c", "pt", "qt", "fl oz", "gal", "L", "mL", "imp fl oz", "imp pt", "imp qt", "imp gal"
// (exact, case matters); with any other key the quantity comes back unchanged. The factors are
// the exact ratios of the units' definitions, not four-decimal figures.
double ConvertVolume(const QString &fromUnit, const QString &toUnit, double quantity);
