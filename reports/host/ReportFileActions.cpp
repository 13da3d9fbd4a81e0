#include "reports/host/ReportFileActions.h"

namespace {

ReportFileActions &actionSlot()
{
    static ReportFileActions actions;
    return actions;
}

} // namespace

void setReportFileActions(ReportFileActions actions)
{
    actionSlot() = std::move(actions);
}

const ReportFileActions &registeredReportFileActions()
{
    return actionSlot();
}

QList<int> selectedReportNumbers(int nReportNumber, const QStringList &aSelectedList)
{
    if (aSelectedList.size() < 2)
        return { nReportNumber };
    QList<int> numbers;
    for (const QString &entry : aSelectedList) {
        bool ok = false;
        const int n = entry.trimmed().toInt(&ok);
        if (ok)
            numbers.append(n);
    }
    return numbers;
}
