#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the database layer: what failed, where, and the engine's own text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, const QString &nativeCode = {});

    QString message() const { return m_message; }
    // The engine's error code as text (SQLSTATE on PostgreSQL, the result code on SQLite).
    QString nativeCode() const { return m_nativeCode; }

private:
    QString m_message;
    QString m_nativeCode;
};

} // namespace db
