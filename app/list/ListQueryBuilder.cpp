/*
 * Builds the list window's SQL. ListQueryBuilder holds the table's columns, field definitions and
 * sort choice. BuildBaseSQL settles the selected columns, findClause turns the find text into a
 * parameterised condition, and statement combines both with the sort into a ListStatement. That
 * statement writes the whole query, an offset page, a keyset page after a known row, a count of
 * rows before a row, and a row lookup by key, all ordered the same way so their results line up.
 * Search values go in as "?" parameters, listed in the order of their placeholders.
 */
#include "app/list/ListQueryBuilder.h"

#include "app/common/TypedValues.h"
#include "platform/db/Database.h"
#include "platform/db/SqlValues.h"

#include <QDateTime>

namespace {

QString q(const QString &name)
{
    return db::quoteIdent(name);
}

std::optional<bool> parseBoolean(const QString &text)
{
    // Words are compared after trimming and upper-casing, so " yes " is true and "maybe" is
    // neither.
    static const QStringList yes { QStringLiteral("TRUE"), QStringLiteral("T"), QStringLiteral("YES"),
        QStringLiteral("Y"), QStringLiteral("1") };
    static const QStringList no { QStringLiteral("FALSE"), QStringLiteral("F"), QStringLiteral("NO"),
        QStringLiteral("N"), QStringLiteral("0") };
    const QString word = text.trimmed().toUpper();
    if (yes.contains(word))
        return true;
    if (no.contains(word))
        return false;
    return std::nullopt;
}

// A date, or a date and a time separated by a blank.
bool parseDateTime(const QString &text, QDateTime &from, QDateTime &to)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    // "3/4/2024 14:30" splits at the first blank into a date part and a time part; the date part
    // goes through typed::parseDate in both forms.
    const QDate date = typed::parseDate(blank < 0 ? t : t.left(blank));
    if (!date.isValid())
        return false;
    if (blank < 0) {
        // A date alone covers its whole day, from midnight up to the next midnight.
        from = QDateTime(date, QTime(0, 0));
        to = from.addDays(1);
        return true;
    }
    const QTime time = typed::parseTime(t.mid(blank + 1));
    if (!time.isValid())
        return false;
    // Seconds are dropped, so "14:30:45" covers 14:30:00 up to, but not including, 14:31:00.
    from = QDateTime(date, QTime(time.hour(), time.minute()));
    to = from.addSecs(60);
    return true;
}

QString invalidText(const QString &value, const QString &what, const QString &alias)
{
    // A NUL would cut the message short: it shows as the symbol for one.
    QString shown = value.trimmed();
    shown.replace(QChar(0), QChar(0x2400));
    // The value "abc", what "a whole number" and alias "Qty" give: "abc" is not a whole number.
    // Enter a whole number to find in Qty.
    return QStringLiteral("\"%1\" is not %2. Enter %2 to find in %3.").arg(shown, what, alias);
}

} // namespace

// ---- ListStatement ----

QString ListStatement::orderBy() const
{
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // When only the tie column orders the list, it takes the list's direction; with no tie column
    // either, there is no ORDER BY at all.
    if (sortsByTieOnly())
        return tieColumn.isEmpty() ? QString() : QStringLiteral("ORDER BY %1%2").arg(q(tieColumn), direction);
    const QString nulls = ascending ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
    // Sort field Name ascending with tie Id gives ORDER BY Name ASC NULLS FIRST, Id ASC, with the
    // names quoted. The tie runs ascending in both directions.
    QString order = QStringLiteral("ORDER BY %1%2%3").arg(q(sortField), direction, nulls);
    if (!tieColumn.isEmpty())
        order += QStringLiteral(", %1 ASC").arg(q(tieColumn));
    return order;
}

QString ListStatement::whereWith(const QString &condition) const
{
    if (condition.isEmpty())
        return where;
    // With where "WHERE (a)" and condition c, this gives "WHERE (a) AND (c)"; with no where, it
    // gives "WHERE (c)".
    return where.isEmpty() ? QStringLiteral("WHERE (%1)").arg(condition)
                           : QStringLiteral("%1 AND (%2)").arg(where, condition);
}

static QString joinLines(const QStringList &parts)
{
    QStringList lines;
    for (const QString &p : parts)
        if (!p.isEmpty())
            lines.append(p);
    return lines.join(QLatin1Char('\n'));
}

SqlText ListStatement::all() const
{
    // joinLines drops an empty where or order part, so the statement has no blank lines.
    return { joinLines(
                 { QStringLiteral("SELECT ") + selectList, QStringLiteral("FROM ") + q(table), where, orderBy() }),
        params };
}

SqlText ListStatement::firstPage(int limit) const
{
    SqlText text = all();
    text.sql += QStringLiteral("\nLIMIT %1").arg(limit);
    return text;
}

SqlText ListStatement::pageAt(int limit, int offset) const
{
    SqlText text = all();
    // Skips rows in the same order as all(): limit 50 with offset 100 gives rows 101 to 150.
    text.sql += QStringLiteral("\nLIMIT %1 OFFSET %2").arg(limit).arg(offset);
    return text;
}

// Rows after (or before) a given row in list order. NULL sort values are the lowest, so
// an ascending list starts with them and a descending one ends with them.
static QString keysetSql(const QString &s, const QString &t, bool greaterSide, const QString &tieOp, bool sortIsNull)
{
    // When the known row's sort value is null, only the tie decides among the nulls. On the
    // greater side every non-null row also qualifies; on the other side none does.
    if (sortIsNull)
        return greaterSide ? QStringLiteral("(%1 IS NULL AND %2 %3 ?) OR %1 IS NOT NULL").arg(s, t, tieOp)
                           : QStringLiteral("%1 IS NULL AND %2 %3 ?").arg(s, t, tieOp);
    // For a non-null value, a row qualifies if it has the same value with a tie beyond the known
    // one, or a sort value strictly beyond. The lesser side also takes every null, since in both
    // of its cases (after in descending order, before in ascending order) the nulls lie on that
    // side.
    return greaterSide ? QStringLiteral("(%1 = ? AND %2 %3 ?) OR %1 > ?").arg(s, t, tieOp)
                       : QStringLiteral("(%1 = ? AND %2 %3 ?) OR %1 < ? OR %1 IS NULL").arg(s, t, tieOp);
}

static SqlText keysetText(const ListStatement &st, const QString &head, const QString &tail, bool after,
    const QVariant &sort, const QVariant &tie)
{
    QVariantList values = st.params;
    QString condition;
    const QString t = q(st.tieColumn);
    // Under tie-only ordering, "after" in ascending order means a greater tie and in descending
    // order a smaller one; counting the rows before flips both.
    if (st.sortsByTieOnly()) {
        condition
            = QStringLiteral("%1 %2 ?").arg(t, (st.ascending == after) ? QStringLiteral(">") : QStringLiteral("<"));
        values.append(tie);
    } else {
        const bool isNull = sort.isNull();
        // greaterSide holds for rows after in ascending order or rows before in descending order.
        // The tie operator follows only "after", because ties always run ascending when a sort
        // field exists.
        condition = keysetSql(
            q(st.sortField), t, st.ascending == after, after ? QStringLiteral(">") : QStringLiteral("<"), isNull);
        if (isNull) {
            // The null form has a single placeholder, for the tie.
            values.append(tie);
        } else {
            // Values follow the placeholders: sort and tie for the equality branch, then the sort
            // again for the strict comparison.
            values.append(sort);
            values.append(tie);
            values.append(sort);
        }
    }
    // The find condition stays first, so its parameters, copied from params, come before the
    // keyset values.
    const QString where = st.where.isEmpty() ? QStringLiteral("WHERE (%1)").arg(condition)
                                             : QStringLiteral("%1 AND (%2)").arg(st.where, condition);
    return { joinLines({ head, QStringLiteral("FROM ") + q(st.table), where, tail }), values };
}

SqlText ListStatement::pageAfter(int limit, const QVariant &lastSort, const QVariant &lastTie) const
{
    // Continues from the last row shown, using its sort and tie values instead of an offset, in
    // the same order and up to limit rows.
    return keysetText(*this, QStringLiteral("SELECT ") + selectList,
        orderBy() + QStringLiteral("\nLIMIT %1").arg(limit), true, lastSort, lastTie);
}

SqlText ListStatement::countBefore(const QVariant &sort, const QVariant &tie) const
{
    // The number of rows ahead of a row in list order, which is that row's zero-based position.
    return keysetText(*this, QStringLiteral("SELECT COUNT(*)"), QString(), false, sort, tie);
}

SqlText ListStatement::keyRow(const QString &keyField, const QString &key) const
{
    // Selects the same sort and tie values that pageAfter and countBefore take.
    const QString sortColumn = sortsByTieOnly() ? q(tieColumn) : q(sortField);
    QVariantList values = params;
    values.append(key);
    // The key matches case-insensitively on its text form, cast to VARCHAR(250), inside the find
    // condition; among several matches the first in list order wins.
    return { joinLines(
                 { QStringLiteral("SELECT %1, %2").arg(sortColumn, q(tieColumn)), QStringLiteral("FROM ") + q(table),
                     whereWith(QStringLiteral("UPPER(CAST(%1 AS VARCHAR(250))) = UPPER(?)").arg(q(keyField))),
                     orderBy(), QStringLiteral("LIMIT 1") }),
        values };
}

// ---- ListQueryBuilder ----

QList<ListFieldDef> ListQueryBuilder::fieldDefsFrom(const QList<ListFieldMetadata> &metadata)
{
    QList<ListFieldDef> defs;
    for (const ListFieldMetadata &row : metadata)
        defs.append({ row.fieldName, row.title(), FieldTypeFromName(row.fieldType), row.queryRequires });
    return defs;
}

QStringList ListQueryBuilder::DefaultColumns(const QList<ListFieldMetadata> &metadata)
{
    QStringList lines;
    for (const ListFieldMetadata &row : metadata)
        if (row.viewDefault)
            lines.append(ListColumns::line(row.fieldName, row.columnWidth(), row.title()));
    return lines;
}

const ListFieldDef *ListQueryBuilder::fieldDef(const QString &name) const
{
    for (const ListFieldDef &def : m_fieldDefs)
        if (def.name == name)
            return &def;
    return nullptr;
}

bool ListQueryBuilder::hasTableField(const QString &field) const
{
    // When no table columns are known, every field counts as present.
    return m_tableFields.isEmpty() || m_tableFields.contains(field);
}

void ListQueryBuilder::addColumn(const QString &field)
{
    // Empty names, columns missing from the table, and duplicates are skipped, so the base list
    // keeps first-added order.
    if (!field.isEmpty() && hasTableField(field) && !m_baseColumns.contains(field))
        m_baseColumns.append(field);
}

ListQueryBuilder::BaseBuild ListQueryBuilder::BuildBaseSQL(
    const QStringList &columnList, const QList<ListFieldMetadata> &metadata)
{
    BaseBuild built = BaseBuild::Kept;
    const QStringList columns = ListColumns::fieldNames(columnList);
    // Base columns persist across calls, and only an empty list is rebuilt; a saved column list is
    // tried first.
    if (m_baseColumns.isEmpty() && !columns.isEmpty()) {
        for (const QString &field : columns)
            addColumn(field);
        if (!m_baseColumns.isEmpty())
            built = BaseBuild::FromColumns;
    }
    // When none of the saved columns exist, or none were saved, the metadata's default and
    // required fields are used, and failing those every column ("*").
    if (m_baseColumns.isEmpty()) {
        for (const ListFieldMetadata &row : metadata)
            if (row.viewDefault || row.queryRequires)
                addColumn(row.fieldName);
        if (m_baseColumns.isEmpty())
            m_baseColumns.append(QStringLiteral("*"));
        built = BaseBuild::FromMetadata;
    }
    // After the metadata or a kept base list, columns from the column list that are still missing
    // are added; after building from the column list, they are already in.
    if (built != BaseBuild::FromColumns)
        for (const QString &field : columns)
            addColumn(field);
    // Required fields are added unless the metadata branch already took the metadata's required
    // fields.
    if (built != BaseBuild::FromMetadata)
        for (const ListFieldDef &def : m_fieldDefs)
            if (def.required)
                addColumn(def.name);
    return built;
}

QString ListQueryBuilder::baseSelect() const
{
    QStringList names;
    // "*" stays bare; every other name is quoted.
    for (const QString &field : m_baseColumns)
        names.append(field == QLatin1String("*") ? field : q(field));
    return QStringLiteral("SELECT ") + names.join(QStringLiteral(", "));
}

FindClause ListQueryBuilder::findClause(const QString &findText, const QString &fieldName) const
{
    FindClause clause;
    // An empty text, an empty field name, or an unknown field below gives the clause with its
    // default status and no SQL.
    if (findText.isEmpty() || fieldName.isEmpty())
        return clause;
    const ListFieldDef *def = fieldDef(fieldName);
    if (!def)
        return clause;
    const QString column = q(def->name);
    // The alias names the field in messages; a field without one uses its name.
    const QString alias = def->alias.isEmpty() ? def->name : def->alias;
    auto invalid = [&](const QString &what) {
        clause.status = FindClause::Status::Invalid;
        clause.message = invalidText(findText, what, alias);
        return clause;
    };
    switch (def->type) {
    case ListFieldType::Text: {
        // Neither engine keeps a NUL inside a text, and PostgreSQL refuses one as a value.
        if (findText.contains(QChar(0)))
            return invalid(QStringLiteral("a text"));
        QString value = findText;
        // "Smith Jo" in a last name searches the last name for the first word and the first
        // name for the rest, unless the first word is a single letter.
        const qsizetype blank = value.indexOf(QLatin1Char(' '));
        QString firstName;
        // "Smith Jo" has its blank at 5, so "Smith" goes to Last Name and "Jo" to First Name. "J
        // Smith" has its blank at 1, so the whole text searches Last Name.
        if (def->name == QLatin1String("Last Name") && blank >= 2) {
            firstName = value.mid(blank + 1);
            value = value.left(blank);
        }
        clause.sql = QStringLiteral("UPPER(%1) LIKE UPPER(?)").arg(column);
        // The text may appear anywhere in the field, in any letter case: "mit" finds "Smith".
        clause.params.append(QLatin1Char('%') + value + QLatin1Char('%'));
        if (!firstName.isNull()) {
            // The unbalanced parentheses close and reopen the "WHERE (%1)" that statement wraps
            // round the clause, giving two bracketed conditions joined by AND.
            clause.sql += QStringLiteral(") AND (UPPER(%1) LIKE UPPER(?)").arg(q(QStringLiteral("First Name")));
            clause.params.append(QLatin1Char('%') + firstName + QLatin1Char('%'));
        }
        break;
    }
    case ListFieldType::Boolean: {
        const auto value = parseBoolean(findText);
        if (!value)
            return invalid(QStringLiteral("Yes or No"));
        clause.sql = column + QStringLiteral(" = ?");
        clause.params.append(*value);
        break;
    }
    case ListFieldType::Integer: {
        const auto value = typed::parseInteger(findText);
        if (!value)
            return invalid(QStringLiteral("a whole number"));
        clause.sql = column + QStringLiteral(" = ?");
        clause.params.append(*value);
        break;
    }
    case ListFieldType::Float: {
        const auto value = typed::parseNumber(findText);
        if (!value)
            return invalid(QStringLiteral("a number"));
        clause.sql = column + QStringLiteral(" = ?");
        clause.params.append(*value);
        break;
    }
    case ListFieldType::Date: {
        const QDate date = typed::parseDate(findText);
        if (!date.isValid())
            return invalid(QStringLiteral("a date"));
        clause.sql = column + QStringLiteral(" = ?");
        // The parsed date goes in through db::dateValue rather than as a QDate.
        clause.params.append(db::dateValue(date));
        break;
    }
    case ListFieldType::DateTime: {
        // Stored values carry seconds: the find matches the whole minute typed, or the whole day.
        QDateTime from, to;
        if (!parseDateTime(findText, from, to))
            return invalid(QStringLiteral("a date"));
        // When the range's end falls in a year after typed::LastYear, the exclusive end would lie
        // outside the dates held.
        if (to.date().year() > typed::LastYear) {
            // The day or minute reaches the end of the dates both engines hold: up to its last instant.
            clause.sql = QStringLiteral("%1 >= ? AND %1 <= ?").arg(column);
            // One millisecond before the end is the last instant of the day or minute, so both
            // bounds stay within range.
            clause.params = { db::dateTimeValue(from), db::dateTimeValue(to.addMSecs(-1)) };
        } else {
            clause.sql = QStringLiteral("%1 >= ? AND %1 < ?").arg(column);
            clause.params = { db::dateTimeValue(from), db::dateTimeValue(to) };
        }
        break;
    }
    case ListFieldType::Time: {
        const QTime time = typed::parseTime(findText);
        if (!time.isValid())
            return invalid(QStringLiteral("a time"));
        // Seconds are dropped as for date-times, and both bounds are compared as "HH:mm:ss" text.
        const QTime from(time.hour(), time.minute());
        clause.sql = QStringLiteral("%1 >= ? AND %1 < ?").arg(column);
        clause.params
            = { from.toString(QStringLiteral("HH:mm:ss")), from.addSecs(60).toString(QStringLiteral("HH:mm:ss")) };
        // 23:59 plus a minute wraps to 00:00:00, which would leave an empty range; "24:00:00"
        // closes the day instead.
        if (from.hour() == 23 && from.minute() == 59)
            clause.params[1] = QStringLiteral("24:00:00");
        break;
    }
    default:
        // Memo, blob, graphic and None fields cannot be searched, and the message names the field.
        clause.status = FindClause::Status::Unsearchable;
        clause.message = QStringLiteral("Cannot search on field: ") + alias;
        return clause;
    }
    clause.status = FindClause::Status::Added;
    return clause;
}

void ListQueryBuilder::sortByTitle(const QString &field)
{
    // Compared with the column the list is visibly ordered by (the name column until the
    // user picks one), so a click on that title reverses it at once.
    if (field != effectiveSortField()) {
        // A newly chosen column always starts ascending.
        m_sortField = field;
        m_ascending = true;
    } else {
        m_ascending = !m_ascending;
    }
}

QString ListQueryBuilder::effectiveSortField() const
{
    // Takes the first of the chosen sort field, the center name field and the primary key that the
    // table has; none of them gives an empty field.
    for (const QString &field : { m_sortField, m_centerNameField, m_primaryKeyField })
        if (!field.isEmpty() && hasTableField(field))
            return field;
    return QString();
}

ListStatement ListQueryBuilder::statement(const FindClause &find)
{
    ListStatement st;
    st.table = m_table;
    st.sortField = effectiveSortField();
    st.ascending = m_ascending;
    st.tieColumn = m_tieColumn;
    if (find.status == FindClause::Status::Added) {
        // An added find is bracketed and brings its parameters; any other status leaves the
        // statement unfiltered.
        st.where = QStringLiteral("WHERE (%1)").arg(find.sql);
        st.params = find.params;
    }
    QStringList names;
    for (const QString &field : m_baseColumns)
        names.append(field == QLatin1String("*") ? field : q(field));
    // The sort and tie values of each row are read back to continue after it.
    if (!st.sortsByTieOnly()) {
        // The sort column is appended even when it is already a base column, so the last
        // keyColumns columns of each row are the sort value, then the tie value.
        names.append(q(st.sortField));
        ++st.keyColumns;
    }
    if (!st.tieColumn.isEmpty()) {
        names.append(q(st.tieColumn));
        ++st.keyColumns;
    }
    st.selectList = names.join(QStringLiteral(", "));
    // Remembers which field the last built statement sorted by.
    m_lastSortField = st.sortField;
    return st;
}
