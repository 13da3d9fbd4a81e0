/*
 * Turns a data view's SQL and the user's search criteria into one parameterized statement.
 * buildViewQuery wraps the view's SELECT as the derived table "v". conditionsFor sorts the
 * criteria into OR groups joined by AND and asks criterionCondition for each criterion's fragment,
 * which bind appends to the shared params list as "?" placeholders. A detail view also gets an
 * EXISTS subquery over its master as "m", linked field by field, and is ordered by its link fields
 * before its own sort fields. Field names are matched ignoring case through columnIndex; a name
 * the view lacks throws MissingFieldError.
 */
#include "platform/report/CriteriaSql.h"

#include "platform/db/Database.h"
#include "platform/report/ReportErrors.h"

#include <algorithm>

namespace report {

namespace {

// Words for the expected kind of value in a type-mismatch message; Float and Currency share "a
// number", and unlisted types say "a value".
QString typeWord(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QStringLiteral("a whole number");
    case FieldType::Float:
    case FieldType::Currency:
        return QStringLiteral("a number");
    case FieldType::Boolean:
        return QStringLiteral("true or false");
    case FieldType::Date:
        return QStringLiteral("a date");
    case FieldType::DateTime:
        return QStringLiteral("a date and time");
    default:
        return QStringLiteral("a value");
    }
}

// Parses one user-typed value for the field's type. An invalid result throws a ReportError naming
// the text, the criterion and the expected kind, so "abc" on an Integer field reads "is not a
// whole number".
QVariant valueFor(const QString &text, FieldType type, const SearchCriterion &c)
{
    const QVariant v = parseSearchValue(text, type);
    if (!v.isValid())
        throw ReportError(
            QStringLiteral("The value \"%1\" for %2 is not %3.").arg(text, c.displayName(), typeWord(type)));
    return v;
}

// A pattern as the user writes it, made into one for LIKE.
QString likePattern(const QString &text)
{
    // "*" becomes "%" and "?" becomes "_". A text with no wildcard gets a trailing "%", so "Smith"
    // becomes "Smith%" and matches values beginning with it, while "Sm*th" becomes "Sm%th" and is
    // left unchanged otherwise.
    QString p = text;
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    p.replace(QLatin1Char('?'), QLatin1Char('_'));
    if (!p.contains(QLatin1Char('%')) && !p.contains(QLatin1Char('_')))
        p += QLatin1Char('%');
    return p;
}

// A day as a half-open range: a value matches when start <= value < end.
struct Day
{
    QDateTime start;
    QDateTime end; // the next day's start
};

// Only a DateTime field compared with a date-only text becomes a whole day. Day D becomes D at
// midnight up to D+1 at midnight. Any other type or text returns false and leaves `day` untouched.
bool wholeDay(FieldType type, const QString &text, Day &day)
{
    QDate d;
    if (type != FieldType::DateTime || !isDateOnly(text, &d))
        return false;
    day = { d.startOfDay(), d.addDays(1).startOfDay() };
    return true;
}

} // namespace

// Linear scan; the first case-insensitive match wins, so duplicate names differing only in case
// resolve to the earlier column.
int columnIndex(const QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString criterionCondition(const QString &c, FieldType type, const SearchCriterion &criterion, QVariantList &params)
{
    if (!criterion.restricts())
        return {};
    const QStringList values = criterion.valueList();
    // Throws when the operator has fewer values than it needs, for example Between given a single
    // value.
    const auto need = [&](int count) {
        if (values.size() < count)
            throw ReportError(QStringLiteral("%1 needs %2 values for \"%3\".")
                                  .arg(criterion.displayName())
                                  .arg(count)
                                  .arg(searchOperatorText(criterion.op)));
    };
    // Each value goes into params and only a "?" goes into the text, so user input never becomes
    // part of the SQL.
    const auto bind = [&](const QVariant &v) {
        params.append(v);
        return QStringLiteral("?");
    };
    // NULL is folded to '' so that Blank matches both NULL and the empty text, and NotBlank
    // matches neither.
    const QString text = QStringLiteral("COALESCE(CAST(%1 AS TEXT), '')").arg(c);
    Day day;

    switch (criterion.op) {
    case SearchOperator::Equal:
    case SearchOperator::NotEqual: {
        need(1);
        const bool negate = criterion.op == SearchOperator::NotEqual;
        if (wholeDay(type, values[0], day)) {
            const QString lo = bind(day.start), hi = bind(day.end);
            // Not equal to a day means outside its range; the IS NULL test keeps rows with no
            // value, which a plain comparison would drop.
            return negate ? QStringLiteral("(%1 IS NULL OR %1 < %2 OR %1 >= %3)").arg(c, lo, hi)
                          : QStringLiteral("(%1 >= %2 AND %1 < %3)").arg(c, lo, hi);
        }
        const QString p = bind(valueFor(values[0], type, criterion));
        return negate ? QStringLiteral("(%1 IS NULL OR %1 <> %2)").arg(c, p) : QStringLiteral("%1 = %2").arg(c, p);
    }
    case SearchOperator::LessThan:
    case SearchOperator::LessThanOrEqualTo:
    case SearchOperator::GreaterThan:
    case SearchOperator::GreaterThanOrEqualTo: {
        need(1);
        if (wholeDay(type, values[0], day)) {
            // Up to and including a day is before the next day; after a day is from the next day on.
            switch (criterion.op) {
            case SearchOperator::LessThan:
                return QStringLiteral("%1 < %2").arg(c, bind(day.start));
            case SearchOperator::LessThanOrEqualTo:
                return QStringLiteral("%1 < %2").arg(c, bind(day.end));
            case SearchOperator::GreaterThan:
                return QStringLiteral("%1 >= %2").arg(c, bind(day.end));
            default:
                return QStringLiteral("%1 >= %2").arg(c, bind(day.start));
            }
        }
        // The table is indexed by the operator's distance from LessThan. It relies on LessThan,
        // LessThanOrEqualTo, GreaterThan and GreaterThanOrEqualTo being consecutive in that order.
        static const char *ops[] = { "<", "<=", ">", ">=" };
        const int i = int(criterion.op) - int(SearchOperator::LessThan);
        return QStringLiteral("%1 %2 %3").arg(c, QLatin1String(ops[i]), bind(valueFor(values[0], type, criterion)));
    }
    case SearchOperator::Like:
    case SearchOperator::NotLike: {
        need(1);
        // UPPER on both sides makes the match ignore case; the column is cast to text so non-text
        // fields can be matched too.
        const QString p = bind(likePattern(criterion.values.trimmed()));
        const QString like = QStringLiteral("UPPER(CAST(%1 AS TEXT)) LIKE UPPER(%2)").arg(c, p);
        return criterion.op == SearchOperator::Like ? like : QStringLiteral("(%1 IS NULL OR NOT (%2))").arg(c, like);
    }
    case SearchOperator::Between:
    case SearchOperator::NotBetween: {
        need(2);
        const bool negate = criterion.op == SearchOperator::NotBetween;
        Day first, last;
        // Only when both ends are date-only days does the range run from the first day's start to
        // the last day's end, taking in the whole last day. Otherwise both ends are parsed as
        // plain values.
        if (wholeDay(type, values[0], first) && wholeDay(type, values[1], last)) {
            const QString lo = bind(first.start), hi = bind(last.end);
            return negate ? QStringLiteral("(%1 IS NULL OR %1 < %2 OR %1 >= %3)").arg(c, lo, hi)
                          : QStringLiteral("(%1 >= %2 AND %1 < %3)").arg(c, lo, hi);
        }
        const QString lo = bind(valueFor(values[0], type, criterion));
        const QString hi = bind(valueFor(values[1], type, criterion));
        // NotBetween keeps NULL rows and excludes the ends themselves, mirroring BETWEEN's
        // inclusive bounds.
        return negate ? QStringLiteral("(%1 IS NULL OR %1 < %2 OR %1 > %3)").arg(c, lo, hi)
                      : QStringLiteral("%1 BETWEEN %2 AND %3").arg(c, lo, hi);
    }
    case SearchOperator::InList:
    case SearchOperator::NotInList: {
        need(1);
        const bool negate = criterion.op == SearchOperator::NotInList;
        QStringList parts;
        QStringList marks;
        // Date-only values on a DateTime field each become a range term. All other values share
        // one IN list. Every value yields at least one term, so `parts` is never empty here.
        for (const QString &v : values) {
            if (wholeDay(type, v, day))
                parts.append(QStringLiteral("(%1 >= %2 AND %1 < %3)").arg(c, bind(day.start), bind(day.end)));
            else
                marks.append(bind(valueFor(v, type, criterion)));
        }
        if (!marks.isEmpty())
            parts.append(QStringLiteral("%1 IN (%2)").arg(c, marks.join(QStringLiteral(", "))));
        // A single term stays bare; several are OR'd inside parentheses so that the NOT and any
        // surrounding AND apply to all of them.
        const QString any
            = parts.size() == 1 ? parts[0] : QStringLiteral("(%1)").arg(parts.join(QStringLiteral(" OR ")));
        return negate ? QStringLiteral("(%1 IS NULL OR NOT %2)").arg(c, any) : any;
    }
    case SearchOperator::Blank:
        return QStringLiteral("%1 = ''").arg(text);
    case SearchOperator::NotBlank:
        return QStringLiteral("%1 <> ''").arg(text);
    }
    // Reached only for an operator value outside the cases above; no condition is added.
    return {};
}

namespace {

QString conditionsFor(const QString &alias, const QStringList &columns, const QList<FieldType> &types,
    const QList<SearchCriterion> &criteria, const QString &viewName, QVariantList &params)
{
    // Criteria joined by OR go together; the groups are joined by AND. A group restricts only
    // when each of its criteria does: "any value OR these" is any value.
    QList<QList<const SearchCriterion *>> groups;
    for (const SearchCriterion &c : criteria) {
        // A criterion flagged orWithPrevious joins the group before it. The first criterion always
        // starts a group, even when flagged.
        if (c.orWithPrevious && !groups.isEmpty())
            groups.last().append(&c);
        else
            groups.append({ &c });
    }
    QStringList parts;
    for (const QList<const SearchCriterion *> &group : groups) {
        if (!std::all_of(group.begin(), group.end(), [](const SearchCriterion *c) { return c->restricts(); }))
            continue;
        QStringList alternatives;
        for (const SearchCriterion *c : group) {
            const int i = columnIndex(columns, c->field);
            if (i < 0)
                throw MissingFieldError(viewName, c->field);
            // The criterion's own type wins. Otherwise the type probed for the column is used;
            // `types.value` gives Unknown when the list is shorter than the columns.
            const FieldType type = c->type != FieldType::Unknown ? c->type : types.value(i, FieldType::Unknown);
            // The column is qualified with the alias ("v" or "m") and quoted by its actual name,
            // not by the spelling in the criterion.
            const QString condition
                = criterionCondition(alias + QLatin1Char('.') + db::quoteIdent(columns[i]), type, *c, params);
            if (!condition.isEmpty())
                alternatives.append(condition);
        }
        // Several alternatives are parenthesized so the ORs bind before the ANDs joining the
        // groups.
        if (alternatives.size() == 1)
            parts.append(alternatives.first());
        else if (!alternatives.isEmpty())
            parts.append(QStringLiteral("(%1)").arg(alternatives.join(QStringLiteral(" OR "))));
    }
    return parts.join(QStringLiteral(" AND "));
}

// Maps a field name to the view's quoted column name or throws MissingFieldError naming the view;
// it is used for link and sort fields.
QString resolved(const QStringList &columns, const QString &name, const QString &viewName)
{
    const int i = columnIndex(columns, name);
    if (i < 0)
        throw MissingFieldError(viewName, name);
    return db::quoteIdent(columns[i]);
}

} // namespace

QString columnsProbe(const DataView &view)
{
    // WHERE 1 = 0 returns no rows, yet the result still carries the view's column names.
    return QStringLiteral("SELECT * FROM (%1) AS \"v\" WHERE 1 = 0").arg(view.sql);
}

QString sampleProbe(const DataView &view, const QString &column)
{
    const QString c = QStringLiteral("\"v\".") + db::quoteIdent(column);
    // Only the first non-NULL value is read, because a NULL cannot reveal the column's type.
    return QStringLiteral("SELECT %1 FROM (%2) AS \"v\" WHERE %1 IS NOT NULL LIMIT 1").arg(c, view.sql);
}

BoundSql buildViewQuery(const ViewQuery &q)
{
    BoundSql out;
    const QString viewName = q.view->name;
    QStringList where;
    const QString own = conditionsFor(QStringLiteral("\"v\""), q.columns, q.types, q.criteria, viewName, out.params);
    if (!own.isEmpty())
        where.append(own);

    if (q.master) {
        // The link pairs master and detail fields by position, so both lists must be non-empty and
        // of equal length.
        if (q.view->masterFields.isEmpty() || q.view->masterFields.size() != q.view->detailFields.size())
            throw ReportError(
                QStringLiteral("The data view \"%1\" needs as many detail fields as master fields.").arg(viewName));
        QStringList link;
        // Master fields [A, B] with detail fields [X, Y] give "m".A = "v".X AND "m".B = "v".Y.
        for (int i = 0; i < q.view->masterFields.size(); ++i)
            link.append(QStringLiteral("\"m\".%1 = \"v\".%2")
                            .arg(resolved(q.masterColumns, q.view->masterFields[i], q.master->name),
                                resolved(q.columns, q.view->detailFields[i], viewName)));
        // The master's values are collected apart from the view's own and appended after them, as
        // the EXISTS clause follows the view's own conditions in the text. The link terms bind
        // nothing.
        QVariantList masterParams;
        const QString masterWhere = conditionsFor(
            QStringLiteral("\"m\""), q.masterColumns, q.masterTypes, q.masterCriteria, q.master->name, masterParams);
        if (!masterWhere.isEmpty())
            link.prepend(masterWhere);
        where.append(QStringLiteral("EXISTS (SELECT 1 FROM (%1) AS \"m\" WHERE %2)")
                         .arg(q.master->sql, link.join(QStringLiteral(" AND "))));
        out.params.append(masterParams);
    }

    QStringList order;
    // A detail view is read sorted by its link first, so that each master row's rows lie together.
    // NULLs sort first going up and last going down, on both engines alike.
    if (q.master)
        for (const QString &f : q.view->detailFields)
            order.append(QStringLiteral("\"v\".") + resolved(q.columns, f, viewName) + QStringLiteral(" NULLS FIRST"));
    // A sort entry may end in " DESC" or " ASC", ignoring case. "Name DESC" loses 5 characters and
    // sorts descending with NULLS LAST. "Name ASC" loses 4 characters and is trimmed to "Name".
    // Any other entry sorts ascending with NULLS FIRST.
    for (const QString &f : q.view->orderBy) {
        QString name = f.trimmed();
        QString direction = QStringLiteral(" NULLS FIRST");
        if (name.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            direction = QStringLiteral(" DESC NULLS LAST");
            name.chop(5);
        } else if (name.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            name.chop(4);
        }
        order.append(QStringLiteral("\"v\".") + resolved(q.columns, name.trimmed(), viewName) + direction);
    }

    // Conditions are added only when present, so a view with no restricting criteria and no master
    // reads all its rows.
    out.sql = QStringLiteral("SELECT * FROM (%1) AS \"v\"").arg(q.view->sql);
    if (!where.isEmpty())
        out.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!order.isEmpty())
        out.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return out;
}

} // namespace report
