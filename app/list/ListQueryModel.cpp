/*
 * Fills a Qt table model from a ListStatement one page of PageSize rows at a time. open resets the
 * model and reads the first page. fetchMore appends each later page, read either after the last
 * row's sort and tie values (keyset) or at the count of rows held (offset). locate reads only as
 * far as a given key's row. Each stored row keeps every selected column with the hidden key
 * columns last, while m_fieldNames and m_record describe only the shown ones. setColumns maps grid
 * columns to query columns by name, and data formats those values.
 */
#include "app/list/ListQueryModel.h"

#include "app/common/InternationalFormats.h"
#include "app/common/Money.h"
#include "app/common/TypedValues.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>

ListQueryModel::ListQueryModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// m_open turns true only after the first page is read. On failure the field names are cleared, so
// every grid column maps to -1 and shows nothing, the reset is closed and the error is rethrown
// with the model closed.
void ListQueryModel::open(const db::Database &database, const ListStatement &statement)
{
    beginResetModel();
    m_db = database;
    m_statement = statement;
    m_rows.clear();
    m_open = false;
    m_atEnd = true;
    try {
        // Passing true keeps readPage from emitting row inserts, because the rows arrive inside
        // this reset.
        readPage(statement.firstPage(PageSize), true);
        m_open = true;
    } catch (...) {
        m_record = QSqlRecord();
        m_fieldNames.clear();
        setColumns(m_columns);
        endResetModel();
        throw;
    }
    setColumns(m_columns);
    endResetModel();
}

void ListQueryModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_atEnd = true;
    endResetModel();
}

// For the first page only, the record and field names are cut to the shown columns. Example: a
// record of 5 fields with keyColumns 2 gives shown 3: names and record hold 3 fields, but each row
// stores all 5.
void ListQueryModel::readPage(const SqlText &page, bool first)
{
    QSqlQuery query = m_db.exec(page.sql, page.params);
    query.setForwardOnly(true);
    if (first) {
        m_record = query.record();
        const int shown = m_record.count() - m_statement.keyColumns;
        m_fieldNames.clear();
        for (int i = 0; i < shown; ++i)
            m_fieldNames.append(m_record.fieldName(i));
        while (m_record.count() > shown)
            m_record.remove(shown);
    }
    // Rows keep the key columns so fetchMore can read the last row's sort and tie values.
    const int width = int(m_fieldNames.size()) + m_statement.keyColumns;
    QVector<QVector<QVariant>> page_rows;
    while (query.next()) {
        QVector<QVariant> row(width);
        for (int i = 0; i < width; ++i)
            row[i] = query.value(i);
        page_rows.append(std::move(row));
    }
    // A short page ends the list. Example: with 400 rows the second page is full, so a third read
    // returns nothing and only then sets m_atEnd.
    m_atEnd = page_rows.size() < PageSize;
    if (page_rows.isEmpty())
        return;
    // The first page fills rows within open's reset, so only later pages signal an insert.
    if (!first)
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page_rows.size() - 1));
    m_rows.append(std::move(page_rows));
    if (!first)
        endInsertRows();
}

bool ListQueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_open && !m_atEnd;
}

void ListQueryModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        // The tie value is the row's last column and the sort value the one before it; when the
        // order is by the tie column alone, the tie value also serves as the sort value.
        if (m_statement.keyset() && !m_rows.isEmpty()) {
            const QVector<QVariant> &last = m_rows.constLast();
            const int width = int(last.size());
            const QVariant tie = last[width - 1];
            const QVariant sort = m_statement.sortsByTieOnly() ? tie : last[width - 2];
            readPage(m_statement.pageAfter(PageSize, sort, tie), false);
        } else {
            // The offset is the number of rows already held.
            readPage(m_statement.pageAt(PageSize, int(m_rows.size())), false);
        }
    } catch (const db::DbError &error) {
        // The rows read so far stay; no further page is asked for, so the error comes once.
        m_atEnd = true;
        emit pageFailed(error.message());
    }
}

void ListQueryModel::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

// Values are compared as text ignoring case; a field the query lacks gives -1.
int ListQueryModel::findFetched(const QString &keyField, const QString &key, int from) const
{
    const int index = fieldIndex(keyField);
    if (index < 0)
        return -1;
    for (int row = from; row < m_rows.size(); ++row)
        if (m_rows[row][index].toString().compare(key, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

int ListQueryModel::locate(const QString &keyField, const QString &key)
{
    // No stored key holds a NUL, and PostgreSQL refuses one as a value.
    if (!m_open || key.isEmpty() || key.contains(QChar(0)) || fieldIndex(keyField) < 0)
        return -1;
    // Rows already read are searched first; when none matches and the list is fully read, -1 is
    // final.
    int row = findFetched(keyField, key);
    if (row >= 0 || m_atEnd)
        return row;
    // Offset paging searches each new page only, from the first row it added, until a match or the
    // end.
    if (!m_statement.keyset()) {
        while (row < 0 && canFetchMore()) {
            const int from = rowCount();
            fetchMore();
            row = findFetched(keyField, key, from);
        }
        return row;
    }
    // Count the rows before it and read that far, not the whole list.
    const SqlText keyRow = m_statement.keyRow(keyField, key);
    QSqlQuery found = m_db.exec(keyRow.sql, keyRow.params);
    // A key with no row in the table answers -1 without reading further.
    if (!found.next())
        return -1;
    const SqlText before = m_statement.countBefore(found.value(0), found.value(1));
    const int position = m_db.scalar(before.sql, before.params).toInt();
    // Example: 450 rows before the key and pages of 200 read on until 600 rows are held. A failed
    // page sets m_atEnd, which ends this loop.
    while (rowCount() <= position && canFetchMore())
        fetchMore();
    return findFetched(keyField, key);
}

// A change in column count resets the model; the same count only repaints headers and cells. Each
// grid column maps to its query column by field name, -1 when the query lacks it.
void ListQueryModel::setColumns(const QList<Column> &columns)
{
    const bool reset = columns.size() != m_columns.size();
    if (reset)
        beginResetModel();
    m_columns = columns;
    m_columnIndex.clear();
    for (const Column &column : m_columns)
        m_columnIndex.append(fieldIndex(column.field));
    if (reset)
        endResetModel();
    else if (!m_columns.isEmpty()) {
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

QVariant ListQueryModel::value(int row, const QString &field) const
{
    const int index = fieldIndex(field);
    if (row < 0 || row >= m_rows.size() || index < 0)
        return {};
    return m_rows[row][index];
}

QString ListQueryModel::text(int row, const QString &field) const
{
    return value(row, field).toString();
}

int ListQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Null shows as empty for every type. A date gets midnight and a time a fixed date, because both
// are formatted as a date and time. A time may come as a QTime or as "HH:mm:ss" text. A float that
// does not convert shows as its own text.
QString ListQueryModel::displayText(const QVariant &value, ListFieldType type)
{
    if (value.isNull())
        return {};
    switch (type) {
    case ListFieldType::Boolean:
        return db::readBool(value) ? QStringLiteral("Yes") : QString();
    case ListFieldType::Date:
    case ListFieldType::DateTime: {
        const QDateTime stamp
            = type == ListFieldType::Date ? QDateTime(db::readDate(value), QTime(0, 0)) : db::readDateTime(value);
        return FormatDateTimeText(ShortDateFormat, stamp);
    }
    case ListFieldType::Time: {
        const QTime time = value.typeId() == QMetaType::QTime
            ? value.toTime()
            : QTime::fromString(value.toString(), QStringLiteral("HH:mm:ss"));
        return FormatDateTimeText(ShortTimeFormat, QDateTime(QDate(2000, 1, 1), time));
    }
    case ListFieldType::Float: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QLocale().toString(number, 'f', QLocale::FloatingPointShortest) : value.toString();
    }
    default:
        return value.toString();
    }
}

QVariant ListQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Column &column = m_columns[index.column()];
    const int source = m_columnIndex[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        if (source < 0)
            return {};
        // A null money value falls through to displayText, which gives an empty cell.
        if (column.money && !m_rows[index.row()][source].isNull())
            return typed::formatFixed(Money::fromVariant(m_rows[index.row()][source]), 2, typed::Grouping::AsLocale);
        return displayText(m_rows[index.row()][source], column.type);
    // Boolean and temporal columns are centered, numbers right-aligned, the rest left-aligned.
    case Qt::TextAlignmentRole:
        switch (column.type) {
        case ListFieldType::Boolean:
        case ListFieldType::Date:
        case ListFieldType::Time:
        case ListFieldType::DateTime:
            return int(Qt::AlignCenter);
        case ListFieldType::Integer:
        case ListFieldType::Float:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

QVariant ListQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}
