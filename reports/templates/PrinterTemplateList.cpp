/*
 * Lists the store's reports that are offered as printing templates, optionally narrowed to those
 * with a word in their name, and looks up one report by number. templates builds its SQL step by
 * step, adds a LIKE filter only for a non-empty word, and always puts "None" first. report goes
 * through ReportStore::find and ignores category and folder.
 */
#include "reports/templates/PrinterTemplateList.h"

#include "reports/store/ReportRecord.h"
#include "reports/store/ReportStore.h"

#include <QSqlQuery>

QList<PrinterTemplate> PrinterTemplateList::templates(const QString &word) const
{
    QString sql = QStringLiteral(R"(SELECT "Number", "Name" FROM "ReportItemInventory" )"
                                 R"(WHERE "Category" = ? AND "Folder Number" <> ?)");
    QVariantList params { QStringLiteral("Inventory"), ReportRecord::RecycleBin };
    if (!word.isEmpty()) {
        // The word is matched as it is: its wildcard characters match themselves.
        QString pattern = word;
        // The backslash is escaped first; otherwise the backslashes added before % and _ would be
        // doubled. Example: "50%_a" becomes "50\%\_a" and is searched as "%50\%\_a%".
        pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('%'), QLatin1String("\\%"))
            .replace(QLatin1Char('_'), QLatin1String("\\_"));
        sql += QStringLiteral(R"( AND UPPER("Name") LIKE UPPER(?) ESCAPE '\')");
        params << QLatin1Char('%') + pattern + QLatin1Char('%');
    }
    sql += QStringLiteral(R"( ORDER BY "Name", "Number")");
    // "None" goes in before any row, so the list is never empty, even when no report matches.
    QList<PrinterTemplate> result { none() };
    QSqlQuery query = m_db.exec(sql, params);
    while (query.next())
        result.append({ query.value(0).toInt(), query.value(1).toString() });
    return result;
}

std::optional<PrinterTemplate> PrinterTemplateList::report(int number) const
{
    const std::optional<ReportRecord> record = ReportStore(m_db).find(number);
    if (!record)
        return std::nullopt;
    return PrinterTemplate { record->Number, record->Name };
}
