#pragma once

#include <QVariant>

namespace db {

// The answer of a statement run through a StatementCache: its rows, read forward once, and
// what it wrote. It belongs to the cache and lasts until the same statement runs again there.
// Values read as Qt's driver of the engine gives them (on SQLite an INTEGER as qlonglong, a
// REAL as double, a TEXT as QString, a NULL as a null QVariant of type QString), so that a
// caller reads the same whether a statement ran through the cache or Database::exec.
class CachedRows
{
public:
    virtual ~CachedRows() = default;

    // Moves to the next row; false after the last. A failure throws DbError naming the statement.
    virtual bool next() = 0;
    // The column of the current row; an invalid QVariant when there is no current row.
    virtual QVariant value(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // Lets go of the rows not read, so that nothing of the statement stays open; the statement
    // can run again whether or not this was called.
    virtual void finish() = 0;

    // True for a statement that answers rows (a query, an insert with RETURNING).
    virtual bool answersRows() const = 0;
    // Rows the statement inserted, updated or deleted (for a statement that answers none).
    virtual qint64 rowsAffected() const = 0;
    // SQLite: the row id of the row the statement inserted.
    virtual qint64 lastInsertId() const = 0;
};

} // namespace db
