#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace sales {

// A condition on a boolean column that holds while the flag is not set: false, or NULL for a
// row no program has marked yet.
QString flagNotSet(const QString &qualifiedColumn);

// Sets the boolean `column` to true on the rows of `table` whose "Number" is listed, a few
// hundred rows per statement. Answers the rows changed.
qint64 markRows(const db::Database &db, const QString &table, const QString &column, const QList<qint64> &numbers);

} // namespace sales
