/*
 * Maps field types to names and back, names and classifies the search operators, and splits and
 * joins a criterion's comma-separated values. It also reads search values as a field's type.
 * parseSearchValue reads text independently of the locale and uses isDateOnly for dates without a
 * time. searchDateText and searchDateTimeText write forms that parseSearchValue accepts.
 */
#include "platform/report/SearchCriterion.h"

#include <QRegularExpression>

namespace report {

namespace {

struct TypeName
{
    FieldType type;
    const char *name;
};

// Serves both directions: fieldTypeName takes the entry of the type, and fieldTypeFromName matches
// the name without regard to case.
constexpr TypeName TypeNames[] = {
    { FieldType::Unknown, "unknown" },
    { FieldType::String, "string" },
    { FieldType::Integer, "integer" },
    { FieldType::Float, "float" },
    { FieldType::Currency, "currency" },
    { FieldType::Boolean, "boolean" },
    { FieldType::Date, "date" },
    { FieldType::DateTime, "dateTime" },
    { FieldType::Memo, "memo" },
    { FieldType::Blob, "blob" },
};

} // namespace

QString fieldTypeName(FieldType type)
{
    for (const TypeName &t : TypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    // Reached only for a value outside the enum, such as an integer cast to FieldType.
    return QStringLiteral("unknown");
}

FieldType fieldTypeFromName(const QString &name)
{
    QString n = name.trimmed();
    // The dictionary writes "dtString", "dtAutoInc", "dtBlob" and the like.
    if (n.startsWith(QLatin1String("dt"), Qt::CaseInsensitive))
        n = n.mid(2);
    for (const TypeName &t : TypeNames)
        if (n.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.type;
    // Names the table lacks get a second lookup on the lowered text, so "dtAutoInc" becomes
    // "autoinc" and then Integer.
    const QString lower = n.toLower();
    if (lower == QLatin1String("autoinc") || lower == QLatin1String("smallint") || lower == QLatin1String("largeint")
        || lower == QLatin1String("word"))
        return FieldType::Integer;
    if (lower == QLatin1String("bcd") || lower == QLatin1String("double"))
        return FieldType::Float;
    if (lower == QLatin1String("datetime") || lower == QLatin1String("timestamp"))
        return FieldType::DateTime;
    if (lower == QLatin1String("graphic"))
        return FieldType::Blob;
    // Anything else, empty text included, gives Unknown rather than failing.
    return FieldType::Unknown;
}

bool isSearchOperator(int ordinal)
{
    // Guards ordinals read from templates before they are cast to SearchOperator; the valid range
    // is 0 to 13.
    return ordinal >= 0 && ordinal < SearchOperatorCount;
}

QString searchOperatorText(SearchOperator op)
{
    switch (op) {
    case SearchOperator::Equal:
        return QStringLiteral("equal to");
    case SearchOperator::NotEqual:
        return QStringLiteral("not equal to");
    case SearchOperator::LessThan:
        return QStringLiteral("less than");
    case SearchOperator::LessThanOrEqualTo:
        return QStringLiteral("less than or equal to");
    case SearchOperator::GreaterThan:
        return QStringLiteral("greater than");
    case SearchOperator::GreaterThanOrEqualTo:
        return QStringLiteral("greater than or equal to");
    case SearchOperator::Like:
        return QStringLiteral("like");
    case SearchOperator::NotLike:
        return QStringLiteral("not like");
    case SearchOperator::Between:
        return QStringLiteral("between");
    case SearchOperator::NotBetween:
        return QStringLiteral("not between");
    case SearchOperator::InList:
        return QStringLiteral("in list");
    case SearchOperator::NotInList:
        return QStringLiteral("not in list");
    case SearchOperator::Blank:
        return QStringLiteral("blank");
    case SearchOperator::NotBlank:
        return QStringLiteral("not blank");
    }
    // Reached only for values outside the enum, since the switch names all fourteen operators.
    return {};
}

bool isRangeOperator(SearchOperator op)
{
    return op == SearchOperator::Between || op == SearchOperator::NotBetween;
}

bool isListOperator(SearchOperator op)
{
    return op == SearchOperator::InList || op == SearchOperator::NotInList;
}

bool takesNoValue(SearchOperator op)
{
    return op == SearchOperator::Blank || op == SearchOperator::NotBlank;
}

QStringList SearchCriterion::valueList() const
{
    // Whitespace alone gives an empty list. Empty values between commas are kept, so "a, ,b" gives
    // "a", "" and "b".
    if (values.trimmed().isEmpty())
        return {};
    QStringList list = values.split(QLatin1Char(','));
    for (QString &v : list)
        v = v.trimmed();
    return list;
}

void SearchCriterion::setValueList(const QStringList &list)
{
    // Adds no spaces or escaping, so a value that holds a comma reads back through valueList as
    // two values.
    values = list.join(QLatin1Char(','));
}

bool SearchCriterion::restricts() const
{
    if (showAllValues || field.isEmpty())
        return false;
    // Blank and NotBlank restrict without values; every other operator needs non-blank values.
    return takesNoValue(op) || !values.trimmed().isEmpty();
}

bool isDateOnly(const QString &text, QDate *date)
{
    const QString t = text.trimmed();
    // The ISO form is tried first. M/d/yyyy then also takes a single-digit month or day.
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    // On failure the caller's date receives an invalid QDate.
    if (date)
        *date = d;
    return d.isValid();
}

QVariant parseSearchValue(const QString &text, FieldType type)
{
    const QString t = text.trimmed();
    switch (type) {
    case FieldType::Integer: {
        bool ok = false;
        // QString::toLongLong reads with the C locale, so "1,000" fails and answers an invalid
        // QVariant.
        const qlonglong v = t.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case FieldType::Float:
    case FieldType::Currency: {
        bool ok = false;
        // Currency shares this path, so "12.50" reads as a double and "12,50" fails.
        const double v = t.toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case FieldType::Boolean: {
        const QString l = t.toLower();
        // The text is compared lowered, so "YES" and "T" count too.
        if (l == QLatin1String("t") || l == QLatin1String("true") || l == QLatin1String("1") || l == QLatin1String("y")
            || l == QLatin1String("yes"))
            return true;
        if (l == QLatin1String("f") || l == QLatin1String("false") || l == QLatin1String("0") || l == QLatin1String("n")
            || l == QLatin1String("no"))
            return false;
        return {};
    }
    case FieldType::Date: {
        QDate d;
        if (isDateOnly(t, &d))
            return d;
        // Falls back to an ISO date-time and keeps only its date part.
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        return dt.isValid() ? QVariant(dt.date()) : QVariant();
    }
    case FieldType::DateTime: {
        // Each form must match the whole text, so hours and minutes alone fail the first two forms
        // and match the third. The AP forms read 12-hour times with AM or PM.
        static const QString forms[] = { QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
            QStringLiteral("M/d/yyyy h:mm:ss AP"), QStringLiteral("M/d/yyyy h:mm AP") };
        for (const QString &form : forms) {
            const QDateTime dt = QDateTime::fromString(t, form);
            if (dt.isValid())
                return dt;
        }
        const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
        if (iso.isValid())
            return iso;
        QDate d;
        // A date alone becomes the start of that day in local time.
        if (isDateOnly(t, &d))
            return d.startOfDay();
        return {};
    }
    default:
        // String, Memo, Blob and Unknown keep the trimmed text as it is.
        return t;
    }
}

QString searchDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString searchDateTimeText(const QDateTime &dateTime)
{
    // Milliseconds are dropped; the text reads back through the second date-time form of
    // parseSearchValue.
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace report
