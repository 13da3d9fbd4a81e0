#include "inventory/sales/MarkRows.h"

#include <QSqlQuery>

namespace sales {

QString flagNotSet(const QString &qualifiedColumn)
{
    return QStringLiteral("(%1 IS NULL OR %1 = ?)").arg(qualifiedColumn);
}

qint64 markRows(const db::Database &db, const QString &table, const QString &column, const QList<qint64> &numbers)
{
    // Well below the parameter limits of both engines.
    constexpr qsizetype Chunk = 500;
    qint64 changed = 0;
    for (qsizetype first = 0; first < numbers.size(); first += Chunk) {
        const QList<qint64> chunk = numbers.mid(first, Chunk);
        QStringList marks;
        QVariantList params { true };
        for (const qint64 number : chunk) {
            marks << QStringLiteral("?");
            params << number;
        }
        QSqlQuery q = db.exec(QStringLiteral(R"(UPDATE %1 SET %2 = ? WHERE "Number" IN (%3))")
                                  .arg(db::quoteIdent(table), db::quoteIdent(column), marks.join(QStringLiteral(", "))),
            params);
        changed += q.numRowsAffected();
    }
    return changed;
}

} // namespace sales
