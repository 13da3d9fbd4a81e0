#include "reports/host/ReportFileActions.h"

namespace {

ReportFileActions &actionsSlot()
{
    static ReportFileActions actions;
    return actions;
}

} // namespace

void setReportFileActions(ReportFileActions actions)
{
    actionsSlot() = std::move(actions);
}

const ReportFileActions &registeredReportFileActions()
{
    return actionsSlot();
}
