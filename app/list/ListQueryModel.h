#pragma once

#include "app/list/ListFields.h"
#include "app/list/ListQueryBuilder.h"
#include "platform/db/Database.h"

#include <QAbstractTableModel>
#include <QSqlRecord>
#include <QStringList>
#include <QVector>

// The rows of a list window, read a page at a time as the grid scrolls to them: a list of
// any size opens with its first page only. The grid's columns are a chosen subset of the
// query's columns, in the chosen order; every selected column stays readable by name.
class ListQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title;
        ListFieldType type = ListFieldType::None;
        bool money = false; // an amount of money: two decimals
    };

    explicit ListQueryModel(QObject *parent = nullptr);

    // Opens the statement and reads its first page. Throws DbError; the model is then closed.
    void open(const db::Database &database, const ListStatement &statement);
    void close();
    bool isOpen() const { return m_open; }
    const ListStatement &statement() const { return m_statement; }

    // The grid's columns (fields the query lacks show nothing).
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }

    // The query's own columns, without the hidden key columns, and their types.
    QStringList fieldNames() const { return m_fieldNames; }
    QSqlRecord record() const { return m_record; }
    int fieldIndex(const QString &field) const { return m_fieldNames.indexOf(field); }
    QVariant value(int row, const QString &field) const;
    QString text(int row, const QString &field) const;

    // Rows read so far; the grid asks for more as it scrolls.
    int fetchedRowCount() const { return int(m_rows.size()); }
    bool atEnd() const { return m_atEnd; }
    void fetchAll();
    // Reads as far as the row whose key field matches the key (ignoring case) and answers its
    // row, or -1 when the list does not hold it.
    int locate(const QString &keyField, const QString &key);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    static constexpr int PageSize = 200;

    // How a value shows in the grid: dates and times in the program's short formats,
    // Boolean true as "Yes" and false as nothing.
    static QString displayText(const QVariant &value, ListFieldType type);

signals:
    // A further page could not be read: the list ends at the rows it has. The grid asks for
    // pages from its paint and scroll events, so whoever shows the error does it later.
    void pageFailed(const QString &message);

private:
    void readPage(const SqlText &page, bool first);
    // The first row read so far, from the given one on, whose key field matches the key.
    int findFetched(const QString &keyField, const QString &key, int from = 0) const;

    db::Database m_db;
    ListStatement m_statement;
    bool m_open = false;
    bool m_atEnd = true;
    QSqlRecord m_record;
    QStringList m_fieldNames;
    QList<Column> m_columns;
    QVector<int> m_columnIndex; // query column of each grid column, -1 when absent
    QVector<QVector<QVariant>> m_rows; // every selected column, key columns last
};
