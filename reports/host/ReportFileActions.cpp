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
