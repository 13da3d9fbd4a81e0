/*
 * Reads a criterion field's lookup definition from the system database and serves the rows of its
 * lookup table as a table model. The model's constructor turns "Selected Fields" into columns and
 * makes sure the lookup field is one of them; load must run before any rows exist, and rowOf and
 * valueAt go between a criterion value and a row through that column.
 */
#include "reports/criteria/ReportLookup.h"

#include "platform/db/SqlValues.h"

#include <QSqlQuery>

QList<LookupColumn> parseSelectedFields(const QString &selectedFields)
{
    QList<LookupColumn> columns;
    // The added ";" ends the last pair: "Description,30;Code,10" gives Description with width 30,
    // then Code with 10, and the empty rest stops the loop.
    QString text = selectedFields + QLatin1Char(';');
    while (true) {
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
        // comma < 1 also covers a comma at position 0, a pair with an empty name.
        if (comma < 1 || semicolon < 0 || comma > semicolon)
            break;
        const QString name = text.left(comma);
        // A width that is not a number becomes 0; the name is kept untrimmed and doubles as the
        // title.
        const int width = text.mid(comma + 1, semicolon - comma - 1).trimmed().toInt();
        columns.append({ name, width, name });
        text = text.mid(semicolon + 1);
    }
    return columns;
}

std::optional<ReportLookupDefinition> ReportLookupData::find(const QString &tableName, const QString &fieldName) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            R"(SELECT "Table Name", "Field Name", "Lookup Table", "Lookup Field", "Selected Fields", "Mask", )"
            R"("Show Button" FROM "ReportLookup" WHERE UPPER("Table Name") = UPPER(?) AND UPPER("Field Name") = UPPER(?) )"
            R"(ORDER BY "Table Name", "Field Name")"),
        { tableName, fieldName });
    // The match ignores case on both names; only the first row found is used.
    if (!q.next())
        return std::nullopt;
    return ReportLookupDefinition { q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
        q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), db::readBool(q.value(6)) };
}

LookupTableModel::LookupTableModel(db::Database appDatabase, const ReportLookupDefinition &definition, QObject *parent)
    : QAbstractTableModel(parent)
    , m_db(std::move(appDatabase))
    , m_definition(definition)
{
    m_columns = parseSelectedFields(definition.selectedFields);
    m_valueColumn = -1;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(definition.lookupField, Qt::CaseInsensitive) == 0)
            m_valueColumn = i;
    // Added last with width 0 when no selected column names the lookup field; with duplicates, the
    // last matching column is used.
    if (m_valueColumn < 0) {
        m_columns.append({ definition.lookupField, 0, definition.lookupField });
        m_valueColumn = int(m_columns.size()) - 1;
    }
}

void LookupTableModel::load()
{
    QStringList select;
    for (const LookupColumn &c : m_columns)
        select.append(db::quoteIdent(c.field));
    // The columns are selected in m_columns order, so q.value(i) lines up with column i.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                .arg(select.join(QStringLiteral(", ")), db::quoteIdent(m_definition.lookupTable),
                                    db::quoteIdent(m_definition.lookupField)));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < m_columns.size(); ++i)
            row.append(q.value(i));
        rows.append(row);
    }
    // All rows are read before the reset, so a query that throws leaves the rows shown before.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int LookupTableModel::rowOf(const QString &value) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r][m_valueColumn].toString().compare(value, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

QString LookupTableModel::valueAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row][m_valueColumn].toString() : QString();
}

int LookupTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LookupTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant LookupTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows[index.row()][index.column()].toString();
}

QVariant LookupTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return {};
    return m_columns[section].title;
}
