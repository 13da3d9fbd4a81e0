#pragma once

#include "platform/report/SearchCriterion.h"

#include <QString>
#include <QVariant>

// How field and expression values become text on the page.
//
// A format is one of:
// - a number pattern: optional text, digits of "#", "0" and "," with an optional decimal part
//   of "0" (always shown) and "#" (shown when not zero), optional text: "$#,##0.00",
//   "#,##0.###", "0.0%"; a negative number is written with a leading "-";
// - for dates and date-times, a date pattern of Qt's letters: "M/d/yyyy", "MMM d, yyyy h:mm AP";
// - for Booleans, "yes text;no text".
// Without a format, numbers show up to four decimals, currency fields two, dates the short
// date of the user's locale, Booleans "Yes" or "No". Digits, separators and month names follow
// the user's locale (QLocale()).
namespace report {

QString formatValue(const QVariant &value, const QString &format, FieldType type = FieldType::Unknown);

// A database value in the type the template declares for it: SQLite hands dates, date-times
// and Booleans over as text or numbers, PostgreSQL its numerics as text.
QVariant normalizeValue(QVariant value, FieldType type);

} // namespace report
