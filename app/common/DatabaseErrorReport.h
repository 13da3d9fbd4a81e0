#pragma once

#include <QString>

namespace db {
class DbError;
}

// A database error that no window handled itself: one error box that names the operation that
// failed, followed by the database layer's own words.
namespace DatabaseErrorReport {

QString text(const QString &operation, const QString &message);
void show(const QString &operation, const db::DbError &error);

} // namespace DatabaseErrorReport
