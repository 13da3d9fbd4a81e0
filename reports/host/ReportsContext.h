#pragma once

#include "app/services/ProgramContext.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ScriptFunctions.h"
#include "reports/host/ReportDesignSession.h"
#include "reports/host/ReportDialogs.h"
#include "reports/host/ReportFileActions.h"

#include <QList>
#include <functional>

class QWidget;

struct ReportsContext;

// The search-criteria dialog of a report's auto-search criteria, over the reports' context
// (its databases and the windows the dialog's panels open); false when the user cancelled.
using ReportCriteriaDialog = std::function<bool(const ReportsContext &context, QWidget *owner,
    const report::ReportTemplate &reportTemplate, QList<report::SearchCriterion> &criteria)>;

// What the report host and the reports' windows work on and the windows they open: the
// program's context (the application database the reports read, the system database of the
// store and the dictionary, the server's clock, the permissions) with the reports' own
// windows. The program's composition builds it; the Reports center and the windows that show
// a report take it and hand it to the hosts they make. A test builds its own. A window that is
// not there is not opened: the host then does without (no password question, no progress
// window, no designer, no criteria asked, nothing printed).
struct ReportsContext : ProgramContext
{
    ReportDialogs dialogs;
    // The host's Design and New Report open the designer.
    ReportDesignerLauncher designer;
    // The Reports center's "Import" and "Export".
    ReportFileActions files;
    ReportCriteriaDialog criteriaDialog;
    // Where "print" sends a finished report.
    report::PrintOutput printOutput;
    // The system's functions in the templates' script language, for every run and the
    // designer's list; without them a script that calls one stops with an error.
    report::ScriptFunctions scriptFunctions;
};
