/*
 * Helpers for boolean flag columns: a condition text that counts NULL as unset, and a batched
 * update that sets the flag on listed rows.
 */
#include "inventory/sales/MarkRows.h"

#include "platform/db/SqlValues.h"

#include <QSqlQuery>

namespace sales {

QString flagNotSet(const QString &qualifiedColumn)
{
    // The same column fills both %1 places, and the caller binds the single ? (SalesImport passes
    // false).
    return QStringLiteral("(%1 IS NULL OR %1 = ?)").arg(qualifiedColumn);
}

qint64 markRows(const db::Database &db, const QString &table, const QString &column, const QList<qint64> &numbers)
{
    qint64 changed = 0;
    db::forEachInList(numbers, [&](const db::InList &list) {
        QSqlQuery q = db.exec(QStringLiteral(R"(UPDATE %1 SET %2 = ? WHERE "Number" IN (%3))")
                                  .arg(db::quoteIdent(table), db::quoteIdent(column), list.marks),
            QVariantList { true } + list.values);
        // The counts are summed over every batch that forEachInList issues.
        changed += q.numRowsAffected();
    });
    return changed;
}

} // namespace sales
