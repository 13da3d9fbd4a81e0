/*
 * Turns a manager's view choice into a SELECT statement, a field list and search criteria.
 * buildDictionaryView checks the main table first. It then adds each joined table in the given
 * order, using joinFor to find a dictionary join to a table already in the view and joinClause to
 * write it. Last, it maps each chosen field to a quoted output column with a unique name. Join
 * words and operators must be in fixed lists, and every identifier passes through db::quoteIdent.
 * joinableTables lists the tables a choice can add next.
 */
#include "platform/report/ViewBuilder.h"

#include "platform/db/Database.h"
#include "platform/report/ReportErrors.h"

#include <QSet>

namespace report {

namespace {

// The join words and comparisons the builder writes into SQL; anything else in the dictionary
// is refused rather than copied into a statement.
const QStringList JoinTypes { QStringLiteral("INNER JOIN"), QStringLiteral("JOIN"), QStringLiteral("LEFT JOIN"),
    QStringLiteral("LEFT OUTER JOIN"), QStringLiteral("RIGHT JOIN"), QStringLiteral("RIGHT OUTER JOIN") };
const QStringList Comparisons { QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral("<="),
    QStringLiteral(">"), QStringLiteral(">=") };

// Collapses spaces and upper-cases, so "left  outer join" matches "LEFT OUTER JOIN".
QString normalized(const QString &words)
{
    return words.simplified().toUpper();
}

// The same comparison read from the other side: a < b is b > a.
QString mirrored(const QString &op)
{
    if (op == QLatin1String("<"))
        return QStringLiteral(">");
    if (op == QLatin1String(">"))
        return QStringLiteral("<");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    if (op == QLatin1String(">="))
        return QStringLiteral("<=");
    return op;
}

// Table names match without regard to case everywhere in the builder.
bool sameTable(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool containsTable(const QStringList &tables, const QString &table)
{
    for (const QString &t : tables)
        if (sameTable(t, table))
            return true;
    return false;
}

// The dictionary's join between `table` and one of `tablesInView`; null when there is none.
const ReportDictionary::Join *joinFor(
    const ReportDictionary &dictionary, const QString &table, const QStringList &tablesInView)
{
    // When several joins link the table to the view, the first one in dictionary order wins.
    for (const ReportDictionary::Join &j : dictionary.joins)
        if (j.connects(table) && containsTable(tablesInView, j.otherTable(table)))
            return &j;
    return nullptr;
}

QString joinClause(const ReportDictionary::Join &join, const QString &table)
{
    // A join with no type is an INNER JOIN. The SQL gets the normalized words, not the
    // dictionary's own spelling.
    const QString joinType = normalized(join.joinType.isEmpty() ? QStringLiteral("INNER JOIN") : join.joinType);
    if (!JoinTypes.contains(joinType))
        throw ReportError(QStringLiteral("The dictionary joins \"%1\" and \"%2\" with \"%3\", which cannot be used.")
                              .arg(join.table1, join.table2, join.joinType));
    if (join.fields1.isEmpty() || join.fields1.size() != join.fields2.size())
        throw ReportError(
            QStringLiteral("The dictionary's join of \"%1\" and \"%2\" needs as many fields on each side.")
                .arg(join.table1, join.table2));
    // The new table is joined; the condition reads from the table already in the view.
    const bool newIsSecond = sameTable(join.table2, table);
    const QString &inView = newIsSecond ? join.table1 : join.table2;
    const QStringList &viewFields = newIsSecond ? join.fields1 : join.fields2;
    const QStringList &newFields = newIsSecond ? join.fields2 : join.fields1;
    QStringList conditions;
    for (int i = 0; i < viewFields.size(); ++i) {
        // A missing or blank operator means "=", so the operator list may be shorter than the
        // field lists.
        QString op = i < join.operators.size() ? join.operators[i].trimmed() : QString();
        if (op.isEmpty())
            op = QStringLiteral("=");
        if (!Comparisons.contains(op))
            throw ReportError(QStringLiteral("The dictionary joins \"%1\" and \"%2\" by \"%3\", which cannot be used.")
                                  .arg(join.table1, join.table2, op));
        // The dictionary reads table1 op table2, while the condition is written with the view's
        // side first. So "A.x < B.y", when A joins a view holding B, is written "B.y > A.x".
        if (!newIsSecond)
            op = mirrored(op);
        conditions.append(QStringLiteral("%1.%2 %3 %4.%5")
                              .arg(db::quoteIdent(inView), db::quoteIdent(viewFields[i].trimmed()), op,
                                  db::quoteIdent(table), db::quoteIdent(newFields[i].trimmed())));
    }
    // The leading space lets the clause append straight onto the FROM text.
    return QStringLiteral(" %1 %2 ON %3").arg(joinType, db::quoteIdent(table), conditions.join(QLatin1String(" AND ")));
}

} // namespace

QStringList joinableTables(const ReportDictionary &dictionary, const QStringList &tablesInView)
{
    QStringList list;
    for (const ReportDictionary::Join &j : dictionary.joins) {
        // Both ends of each join are tried, so a table is offered from either side. It is added in
        // the dictionary's spelling, and a table already listed or unknown to the dictionary is
        // skipped.
        for (const QString &t : { j.table1, j.table2 }) {
            const QString other = j.otherTable(t);
            if (containsTable(tablesInView, other) && !containsTable(tablesInView, t) && !containsTable(list, t)
                && dictionary.table(t))
                list.append(dictionary.table(t)->name);
        }
    }
    return list;
}

BuiltView buildDictionaryView(const ReportDictionary &dictionary, const ViewChoice &choice)
{
    if (choice.name.trimmed().isEmpty())
        throw ReportError(QStringLiteral("The data view needs a name."));
    const ReportDictionary::Table *main = dictionary.table(choice.table);
    if (!main)
        throw ReportError(QStringLiteral("The table \"%1\" is not in the data dictionary.").arg(choice.table));
    if (choice.columns.isEmpty())
        throw ReportError(QStringLiteral("Choose the fields the data view reads."));

    // Holds the dictionary spellings of the tables in the view so far. Each joined table must link
    // to one of them, so the order of joinedTables matters.
    QStringList tables { main->name };
    QString from = db::quoteIdent(main->name);
    for (const QString &joined : choice.joinedTables) {
        const ReportDictionary::Table *t = dictionary.table(joined);
        if (!t)
            throw ReportError(QStringLiteral("The table \"%1\" is not in the data dictionary.").arg(joined));
        // A repeated table, or the main table named again, is skipped rather than joined twice.
        if (containsTable(tables, t->name))
            continue;
        const ReportDictionary::Join *join = joinFor(dictionary, t->name, tables);
        if (!join)
            throw ReportError(QStringLiteral("The data dictionary does not say how \"%1\" joins the tables before it.")
                                  .arg(t->displayName()));
        from += joinClause(*join, t->name);
        tables.append(t->name);
    }

    BuiltView built;
    built.view.name = choice.name.trimmed();
    QStringList selected;
    QSet<QString> used;
    for (const ViewChoice::Column &c : choice.columns) {
        const ReportDictionary::Field *f = dictionary.field(c.table, c.field);
        if (!f || !f->selectable)
            throw ReportError(QStringLiteral("The field \"%1\" of \"%2\" cannot be chosen.").arg(c.field, c.table));
        if (!containsTable(tables, f->table))
            throw ReportError(QStringLiteral("The field \"%1\" belongs to \"%2\", which is not in the data view.")
                                  .arg(f->name, f->table));
        // A name that two tables share is told apart by its table.
        QString column = f->name;
        // Names compare in lower case. Take "id" from one table and then "id" from a second: the
        // second column becomes the second table's display name plus " id", and if that is taken
        // too, "id 2", "id 3" and so on are tried.
        if (used.contains(column.toLower())) {
            const ReportDictionary::Table *t = dictionary.table(f->table);
            column = (t ? t->displayName() : f->table) + QLatin1Char(' ') + f->name;
        }
        for (int n = 2; used.contains(column.toLower()); ++n)
            column = f->name + QLatin1Char(' ') + QString::number(n);
        used.insert(column.toLower());
        selected.append(QStringLiteral("%1.%2 AS %3")
                            .arg(db::quoteIdent(f->table), db::quoteIdent(f->name), db::quoteIdent(column)));

        ViewField field;
        field.name = column;
        field.type = f->type;
        // The alias is kept only when it differs from the column name.
        field.alias = f->alias != column ? f->alias : QString();
        field.table = f->table;
        field.tableField = f->name;
        built.view.fields.append(field);

        if (f->autosearch) {
            SearchCriterion criterion;
            criterion.dataView = built.view.name;
            criterion.field = column;
            criterion.alias = f->displayName();
            criterion.mandatory = f->mandatory;
            // An optional criterion offers all values; a mandatory one does not.
            criterion.showAllValues = !f->mandatory;
            built.criteria.append(criterion);
        }
    }
    built.view.sql = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QLatin1String(", ")), from);
    return built;
}

} // namespace report
