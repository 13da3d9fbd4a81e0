#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

// The type of a view's field as the engine treats it in formats and criteria.
enum class FieldType { Unknown, String, Integer, Float, Currency, Boolean, Date, DateTime, Memo, Blob };

QString fieldTypeName(FieldType type); // "string", "integer", ...
FieldType fieldTypeFromName(const QString &name); // also the dictionary's "dtDate", "dtCurrency", ...

// The search operators, by the ordinal that templates and criteria lines store.
enum class SearchOperator {
    Equal = 0,
    NotEqual = 1,
    LessThan = 2,
    LessThanOrEqualTo = 3,
    GreaterThan = 4,
    GreaterThanOrEqualTo = 5,
    Like = 6,
    NotLike = 7,
    Between = 8,
    NotBetween = 9,
    InList = 10,
    NotInList = 11,
    Blank = 12,
    NotBlank = 13,
};
inline constexpr int SearchOperatorCount = 14;

bool isSearchOperator(int ordinal);
// "equal to", "between", ... as the criteria dialog names them.
QString searchOperatorText(SearchOperator op);
bool isRangeOperator(SearchOperator op); // between, not between
bool isListOperator(SearchOperator op); // in list, not in list
bool takesNoValue(SearchOperator op); // blank, not blank

// One search criterion of a report: a restriction of a data view's rows by one field.
//
// `values` is the search expression: one value, or for between two and for in-list any number,
// separated by ",". Values are written locale-independently: numbers with a "." decimal point,
// dates as yyyy-MM-dd, date-times as yyyy-MM-dd HH:mm:ss. With `showAllValues` the criterion
// restricts nothing. Auto-search criteria are asked of the user before the report runs
// (unless a caller supplied criteria of its own); the others apply as they stand.
struct SearchCriterion
{
    QString dataView;
    QString field;
    QString alias;
    SearchOperator op = SearchOperator::Equal;
    QString values;
    bool mandatory = false;
    bool autoSearch = true;
    bool showAllValues = false;
    // Joined to the criterion before it (of the same view) by OR instead of AND: the two restrict
    // together, and only when both restrict.
    bool orWithPrevious = false;
    // Filled from the view's field list when the template leaves them empty.
    FieldType type = FieldType::Unknown;
    QString table;
    QString tableField;

    QString displayName() const { return alias.isEmpty() ? field : alias; }
    // The search expression split into its values, each trimmed.
    QStringList valueList() const;
    void setValueList(const QStringList &list);
    // True when the criterion restricts its view: not show-all, and values present unless
    // the operator takes none.
    bool restricts() const;

    bool operator==(const SearchCriterion &) const = default;
};

// Reads one value of a search expression as the field's type: numbers locale-independently,
// dates as yyyy-MM-dd (also M/d/yyyy as typed by people), Booleans as T/F, true/false, 1/0.
// An invalid QVariant when the text does not fit the type.
QVariant parseSearchValue(const QString &text, FieldType type);
// A date given without a time of day, in either of the forms parseSearchValue accepts.
bool isDateOnly(const QString &text, QDate *date = nullptr);

// The text form of dates and date-times in search expressions.
QString searchDateText(const QDate &date);
QString searchDateTimeText(const QDateTime &dateTime);

} // namespace report
