/*
 * Turns a command's report number and selected list into the report numbers the command acts on.
 */
#include "reports/host/ReportFileActions.h"

QList<int> selectedReportNumbers(int nReportNumber, const QStringList &aSelectedList)
{
    if (aSelectedList.size() < 2)
        return { nReportNumber };
    QList<int> numbers;
    for (const QString &entry : aSelectedList) {
        bool ok = false;
        const int n = entry.trimmed().toInt(&ok);
        // Entries that are not whole numbers are skipped.
        if (ok)
            numbers.append(n);
    }
    return numbers;
}
