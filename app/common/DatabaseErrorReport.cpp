/*
 * Builds an error box text that names the failed operation, followed by the database layer's
 * message, and shows it through Messages::error.
 */
#include "app/common/DatabaseErrorReport.h"

#include "app/common/Messages.h"
#include "platform/db/DbError.h"

namespace DatabaseErrorReport {

QString text(const QString &operation, const QString &message)
{
    return QStringLiteral("A database error occurred while %1:\n\n%2").arg(operation, message);
}

void show(const QString &operation, const db::DbError &error)
{
    Messages::error(text(operation, error.message()));
}

} // namespace DatabaseErrorReport
