/*
 * Reads a table's schema from SQLite or PostgreSQL into a TableInfo: its fields with logical
 * types, and its indexes with their columns. table() first checks that the table exists, then
 * dispatches to readSqlite or readPostgres. Both readers leave the record-id column out of the
 * fields and only set hasRecordId for it; both classify declared types with classifyType and mark
 * identity integers as AutoInc. Index columns come from the engine's catalogs, and expression
 * terms are parsed back to a field by readIndexTerm. Index names are kept physically as
 * "<table>.<index>" and given logically without the prefix. Every Catalog accessor reads the whole
 * table again.
 */
#include "platform/db/Catalog.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace db {

namespace {

// PostgreSQL keeps identifiers of at most 63 bytes and cuts longer ones without an error.
constexpr int MaxIdentifierBytes = 63;

// The default, Other with size 0, means the declared type was not recognised.
struct TypeClass
{
    FieldType type = FieldType::Other;
    int size = 0;
};

// Maps a declared column type to its logical type. Both engines' spellings are accepted,
// so that a column added by hand or by an older layout ("VarChar(25)", "Float") reads right.
TypeClass classifyType(const QString &declared)
{
    // The pattern captures a base name of words plus an optional (n) or (n,m). "VarChar(25)" gives
    // the base "VarChar" with 25; "DOUBLE PRECISION" is matched through the spaces allowed in the
    // name.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([A-Za-z][A-Za-z ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(declared);
    if (!match.hasMatch())
        return {};
    // simplified() collapses inner whitespace, so "double   precision" compares equal to "DOUBLE
    // PRECISION".
    const QString base = match.captured(1).simplified().toUpper();
    // A missing length capture is an empty string, which toInt reads as 0.
    const int first = match.captured(2).toInt();
    const bool hasScale = !match.captured(3).isEmpty();
    const int scale = match.captured(3).toInt();

    if (base == u"INTEGER" || base == u"INT" || base == u"SMALLINT" || base == u"BIGINT" || base == u"INT4"
        || base == u"INT2" || base == u"INT8")
        return { FieldType::Integer, 0 };
    if (base == u"REAL" || base == u"FLOAT" || base == u"DOUBLE" || base == u"DOUBLE PRECISION" || base == u"FLOAT8"
        || base == u"FLOAT4")
        return { FieldType::Float, 0 };
    if (base == u"CURRENCY" || base == u"MONEY")
        return { FieldType::Currency, 0 };
    // Only scale 4 counts as currency. "NUMERIC(19,4)" is Currency, while "NUMERIC(10,2)" falls
    // through to Other.
    if ((base == u"NUMERIC" || base == u"DECIMAL") && hasScale && scale == 4)
        return { FieldType::Currency, 0 };
    if (base == u"BOOLEAN" || base == u"BOOL")
        return { FieldType::Boolean, 0 };
    if (base == u"DATE")
        return { FieldType::Date, 0 };
    if (base == u"TIMESTAMP" || base == u"DATETIME" || base == u"TIMESTAMP WITHOUT TIME ZONE")
        return { FieldType::DateTime, 0 };
    if (base == u"TEXT" || base == u"MEMO" || base == u"CLOB")
        return { FieldType::Memo, 0 };
    if (base == u"BLOB" || base == u"BYTEA")
        return { FieldType::Blob, 0 };
    // A character type needs a positive length to be a String: "CHAR(10)" is String of size 10. A
    // bare VARCHAR is Memo, and a bare CHAR ends as Other.
    if (base == u"VARCHAR" || base == u"CHARACTER VARYING" || base == u"CHAR" || base == u"CHARACTER"
        || base == u"NVARCHAR") {
        if (first > 0)
            return { FieldType::String, first };
        if (base == u"VARCHAR" || base == u"CHARACTER VARYING")
            return { FieldType::Memo, 0 }; // unbounded
    }
    return {};
}

QString unquoteIdentifier(QString text)
{
    // Double quotes and backticks are stripped, and a doubled quote inside is undone, so "a""b"
    // becomes a"b. Square brackets are only stripped. Any other text is returned trimmed.
    text = text.trimmed();
    if (text.size() >= 2) {
        const QChar open = text.front();
        const QChar close = text.back();
        if ((open == u'"' && close == u'"') || (open == u'`' && close == u'`')) {
            text = text.mid(1, text.size() - 2);
            text.replace(QString(2, open), QString(open));
            return text;
        }
        if (open == u'[' && close == u']')
            return text.mid(1, text.size() - 2);
    }
    return text;
}

// The terms of an index's column list as its CREATE INDEX statement writes them, split at
// the top-level commas; quoted names may hold any character.
QStringList indexTerms(const QString &sql)
{
    // The first '(' outside quotes opens the column list, which is the part after ON "<table>".
    // Parentheses inside it raise depth, and only commas at depth 1 split terms. ("Code" DESC,
    // upper("Name")) gives "\"Code\" DESC" and "upper(\"Name\")".
    QStringList terms;
    QString current;
    int depth = 0;
    QChar quote;
    bool started = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside a quote every character is copied and nothing is counted. A doubled quote closes
        // the quote and reopens it at once, so both characters are kept.
        if (!quote.isNull()) {
            const QChar closing = quote == u'[' ? QChar(u']') : quote;
            if (c == closing)
                quote = QChar();
            if (started)
                current += c;
            continue;
        }
        if (c == u'"' || c == u'\'' || c == u'`' || c == u'[') {
            quote = c;
            if (started)
                current += c;
            continue;
        }
        // The opening '(' of the list is not copied; deeper '(' are copied as part of their term.
        if (c == u'(') {
            ++depth;
            if (!started) {
                started = true;
                continue;
            }
        } else if (c == u')') {
            --depth;
            // Closing the list returns at once, so a partial index's WHERE clause is never read.
            if (started && depth == 0) {
                terms << current.trimmed();
                return terms;
            }
        } else if (c == u',' && started && depth == 1) {
            terms << current.trimmed();
            current.clear();
            continue;
        }
        if (started)
            current += c;
    }
    // This is reached only when the list never closes or there is no '('. It returns the terms
    // found so far, which is empty for missing statement text.
    return terms;
}

// One indexed term: a column, possibly upper-cased, possibly with a cast (PostgreSQL
// writes upper("Name"::text)), an ordering or a collation.
IndexColumn readIndexTerm(QString term, const QList<FieldInfo> &fields)
{
    // Suffixes are stripped outermost first: ordering, then collation, then upper(), then casts
    // and wrapping parentheses. For example, upper(("Name")::text) becomes ("Name")::text, then
    // ("Name"), then "Name", then Name.
    static const QRegularExpression ordering(
        QStringLiteral(R"(\s+(ASC|DESC)\s*$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression collation(
        QStringLiteral(R"(\s+COLLATE\s+("[^"]*"|\S+)\s*$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression upper(
        QStringLiteral(R"(^\s*upper\s*\((.*)\)\s*$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cast(QStringLiteral(R"(::\s*[A-Za-z][A-Za-z ]*(\(\s*\d+\s*\))?\s*$)"));
    IndexColumn column;
    term = term.trimmed();
    if (const auto m = ordering.match(term); m.hasMatch()) {
        // Both callers later overwrite descending with the engine's own flag. Here the word is
        // parsed so that it can be cut off.
        column.descending = m.captured(1).toUpper() == u"DESC";
        term.truncate(m.capturedStart());
    }
    if (const auto m = collation.match(term); m.hasMatch())
        term.truncate(m.capturedStart());
    if (const auto m = upper.match(term); m.hasMatch()) {
        column.caseInsensitive = true;
        term = m.captured(1).trimmed();
    }
    // The loop alternates removing a trailing cast and unwrapping outer parentheses until neither
    // applies.
    for (;;) {
        const auto m = cast.match(term);
        if (m.hasMatch())
            term = term.left(m.capturedStart()).trimmed();
        else if (term.startsWith(u'(') && term.endsWith(u')'))
            term = term.mid(1, term.size() - 2).trimmed();
        else
            break;
    }
    // The name takes the table's declared spelling when a field matches it case-insensitively.
    // Otherwise the unquoted text stays, for example for an expression that is not a column.
    const QString name = unquoteIdentifier(term);
    column.field = name;
    for (const FieldInfo &field : fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0) {
            column.field = field.name;
            break;
        }
    }
    return column;
}

// This finds the case-insensitive match with the same rule as readIndexTerm, so "code" maps to a
// declared "Code"; an unknown name is returned unchanged.
QString declaredSpelling(const QString &name, const QList<FieldInfo> &fields)
{
    for (const FieldInfo &field : fields)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return field.name;
    return name;
}

} // namespace

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    case FieldType::Other:
        break;
    }
    return QStringLiteral("Other");
}

QStringList IndexInfo::fields() const
{
    QStringList names;
    for (const IndexColumn &column : columns)
        names << column.field;
    return names;
}

// The result is true only when every column descends. A mixed index or an index with no columns
// gives false; caseInsensitive below uses the same rule.
bool IndexInfo::descending() const
{
    return !columns.isEmpty()
        && std::all_of(columns.begin(), columns.end(), [](const IndexColumn &c) { return c.descending; });
}

bool IndexInfo::caseInsensitive() const
{
    return !columns.isEmpty()
        && std::all_of(columns.begin(), columns.end(), [](const IndexColumn &c) { return c.caseInsensitive; });
}

// The lookup is case-insensitive, and the first match wins.
std::optional<FieldInfo> TableInfo::findField(const QString &name) const
{
    for (const FieldInfo &field : fields)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return field;
    return std::nullopt;
}

std::optional<IndexInfo> TableInfo::findIndex(const QString &name) const
{
    for (const IndexInfo &index : indexes)
        if (index.name.compare(name, Qt::CaseInsensitive) == 0)
            return index;
    return std::nullopt;
}

// Table "Vendor" and index "ByCode" give "Vendor.ByCode". A name over 63 UTF-8 bytes throws,
// because PostgreSQL would cut it silently and the stored name would no longer match.
QString physicalIndexName(const QString &table, const QString &index)
{
    const QString physical = table + QLatin1Char('.') + index;
    if (physical.toUtf8().size() > MaxIdentifierBytes)
        throw DbError(
            QStringLiteral("The index name \"%1\" is longer than %2 bytes.").arg(physical).arg(MaxIdentifierBytes));
    return physical;
}

// This reverses physicalIndexName: the prefix is removed, case-insensitively, only when something
// follows it. A name without the prefix is returned whole.
QString logicalIndexName(const QString &table, const QString &physical)
{
    const QString prefix = table + QLatin1Char('.');
    if (physical.size() > prefix.size() && physical.startsWith(prefix, Qt::CaseInsensitive))
        return physical.mid(prefix.size());
    return physical;
}

Catalog::Catalog(Database database)
    : m_db(std::move(database))
{
}

QStringList Catalog::tables() const
{
    // On SQLite, tables whose names start with "sqlite_" are left out; the ESCAPE makes the
    // underscore literal. On PostgreSQL only base tables of the current schema are listed.
    QSqlQuery query = m_db.isPostgres()
        ? m_db.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                   "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"))
        : m_db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    // Names are sorted with QString's case-sensitive ordering.
    std::sort(names.begin(), names.end());
    return names;
}

bool Catalog::hasTable(const QString &table) const
{
    return m_db.tableExists(table);
}

TableInfo Catalog::table(const QString &table) const
{
    // A missing table throws DbError naming the table and the database.
    if (!hasTable(table))
        throw DbError(QStringLiteral("The table \"%1\" does not exist in %2.").arg(table, m_db.databaseName()));
    return m_db.isPostgres() ? readPostgres(table) : readSqlite(table);
}

// Each of these accessors reads the whole table again. A caller that needs several parts should
// call table() once.
QList<FieldInfo> Catalog::fields(const QString &table) const
{
    return this->table(table).fields;
}

QList<IndexInfo> Catalog::indexes(const QString &table) const
{
    return this->table(table).indexes;
}

std::optional<FieldInfo> Catalog::findField(const QString &table, const QString &field) const
{
    return this->table(table).findField(field);
}

std::optional<IndexInfo> Catalog::findIndex(const QString &table, const QString &index) const
{
    return this->table(table).findIndex(index);
}

TableInfo Catalog::readSqlite(const QString &table) const
{
    TableInfo info;
    info.name = table;

    // SQLite has no identity columns: an AutoInc field is an INTEGER that a trigger named
    // "<Table>.<Field>.AutoInc" fills with the row identifier.
    QStringList autoIncFields;
    {
        // AutoInc fields are taken from the trigger names: "Vendor.Id.AutoInc" gives "Id". The
        // size check skips a name with nothing between the prefix and the suffix.
        QSqlQuery query = m_db.exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?"), { table });
        const QString prefix = table + QLatin1Char('.');
        const QString suffix = QStringLiteral(".AutoInc");
        while (query.next()) {
            const QString name = query.value(0).toString();
            if (name.startsWith(prefix, Qt::CaseInsensitive) && name.endsWith(suffix, Qt::CaseInsensitive)
                && name.size() > prefix.size() + suffix.size())
                autoIncFields << name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        }
    }

    QSqlQuery columns
        = m_db.exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), { table });
    while (columns.next()) {
        const QString name = columns.value(0).toString();
        // The record-id column is not listed as a field; it only sets hasRecordId.
        if (name.compare(QLatin1String(RecordIdColumn), Qt::CaseInsensitive) == 0) {
            info.hasRecordId = true;
            continue;
        }
        FieldInfo field;
        field.name = name;
        field.declaredType = columns.value(1).toString();
        const TypeClass type = classifyType(field.declaredType);
        field.type = type.type;
        field.size = type.size;
        // Only an Integer column becomes AutoInc; a matching trigger on any other type is ignored.
        if (field.type == FieldType::Integer
            && std::any_of(autoIncFields.begin(), autoIncFields.end(),
                [&](const QString &f) { return f.compare(name, Qt::CaseInsensitive) == 0; }))
            field.type = FieldType::AutoInc;
        info.fields << field;
    }

    // The statement text comes from sqlite_master, and ORDER BY m.rowid lists indexes in creation
    // order.
    QSqlQuery list = m_db.exec(
        QStringLiteral("SELECT l.name, l.\"unique\", l.origin, m.sql, l.partial FROM pragma_index_list(?) AS l "
                       "LEFT JOIN sqlite_master AS m ON m.type = 'index' AND m.name = l.name ORDER BY m.rowid"),
        { table });
    while (list.next()) {
        // The primary key's own index (origin "pk") is not reported as an index.
        if (list.value(2).toString() == u"pk")
            continue;
        IndexInfo index;
        index.physicalName = list.value(0).toString();
        index.name = logicalIndexName(table, index.physicalName);
        index.unique = list.value(1).toInt() != 0;
        index.partial = list.value(4).toInt() != 0;
        const QStringList terms = indexTerms(list.value(3).toString());
        QSqlQuery keys = m_db.exec(QStringLiteral("SELECT seqno, cid, name, \"desc\" FROM pragma_index_xinfo(?) "
                                                  "WHERE key = 1 ORDER BY seqno"),
            { index.physicalName });
        while (keys.next()) {
            const int seqno = keys.value(0).toInt();
            const int cid = keys.value(1).toInt();
            IndexColumn column;
            if (cid == -2 && seqno < terms.size()) {
                // An expression: only the CREATE INDEX statement says what it is.
                column = readIndexTerm(terms.at(seqno), info.fields);
            } else {
                column.field = declaredSpelling(keys.value(2).toString(), info.fields);
            }
            // The engine's descending flag replaces whatever readIndexTerm parsed.
            column.descending = keys.value(3).toInt() != 0;
            index.columns << column;
        }
        info.indexes << index;
    }
    return info;
}

TableInfo Catalog::readPostgres(const QString &table) const
{
    TableInfo info;
    info.name = table;
    QSqlQuery columns = m_db.exec(
        QStringLiteral("SELECT column_name, data_type, character_maximum_length, numeric_precision, numeric_scale, "
                       "is_identity, column_default FROM information_schema.columns "
                       "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position"),
        { table });
    while (columns.next()) {
        const QString name = columns.value(0).toString();
        if (name.compare(QLatin1String(RecordIdColumn), Qt::CaseInsensitive) == 0) {
            info.hasRecordId = true;
            continue;
        }
        const QString dataType = columns.value(1).toString();
        QString declared = dataType;
        // The declared type is rebuilt from the catalog: a varchar of length 25 becomes "character
        // varying(25)", and numeric with precision 19 and scale 4 becomes "numeric(19,4)". Any
        // other type keeps its bare name.
        if (!columns.value(2).isNull())
            declared += QStringLiteral("(%1)").arg(columns.value(2).toInt());
        else if (dataType == u"numeric" && !columns.value(3).isNull())
            declared += QStringLiteral("(%1,%2)").arg(columns.value(3).toInt()).arg(columns.value(4).toInt());
        FieldInfo field;
        field.name = name;
        field.declaredType = declared;
        const TypeClass type = classifyType(declared);
        field.type = type.type;
        field.size = type.size;
        // An identity column, or a serial one whose default starts with nextval(, becomes AutoInc,
        // but only if it classified as Integer.
        const bool identity = columns.value(5).toString() == u"YES"
            || columns.value(6).toString().startsWith(QLatin1String("nextval("));
        if (field.type == FieldType::Integer && identity)
            field.type = FieldType::AutoInc;
        info.fields << field;
    }

    // Each row is one key column of a non-primary index in the current schema. indnkeyatts leaves
    // out INCLUDE columns, and the ordering keeps each index's columns consecutive and in order.
    QSqlQuery keys
        = m_db.exec(QStringLiteral("SELECT ic.relname, i.indisunique, k.n, pg_get_indexdef(i.indexrelid, k.n, true), "
                                   "pg_index_column_has_property(i.indexrelid, k.n, 'desc'), i.indpred IS NOT NULL "
                                   "FROM pg_index AS i "
                                   "JOIN pg_class AS ic ON ic.oid = i.indexrelid "
                                   "JOIN pg_class AS t ON t.oid = i.indrelid "
                                   "JOIN pg_namespace AS ns ON ns.oid = t.relnamespace "
                                   "CROSS JOIN LATERAL generate_series(1, i.indnkeyatts) AS k(n) "
                                   "WHERE ns.nspname = current_schema() AND t.relname = ? AND NOT i.indisprimary "
                                   "ORDER BY i.indexrelid, k.n"),
            { table });
    while (keys.next()) {
        const QString physical = keys.value(0).toString();
        // A new IndexInfo starts whenever the physical name changes. This relies on the rows being
        // grouped by index in the ORDER BY.
        if (info.indexes.isEmpty() || info.indexes.last().physicalName != physical) {
            IndexInfo index;
            index.physicalName = physical;
            index.name = logicalIndexName(table, physical);
            index.unique = keys.value(1).toBool();
            index.partial = keys.value(5).toBool();
            info.indexes << index;
        }
        // pg_get_indexdef with a column number gives that column's text, either a quoted name or
        // an expression, and readIndexTerm reduces it to a field.
        IndexColumn column = readIndexTerm(keys.value(3).toString(), info.fields);
        column.descending = keys.value(4).toBool();
        info.indexes.last().columns << column;
    }
    return info;
}

} // namespace db
