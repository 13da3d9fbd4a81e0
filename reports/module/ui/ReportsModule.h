#pragma once

#include "platform/report/ScriptFunctions.h"

struct ReportsContext;

// The reports module's windows in the reports' context: the report dialogs (password question
// and change, properties, open and save) and the progress window of the report host, the report
// designer it opens, the report-file import and export, the system's search-criteria dialog and
// the printer, where "print" sends a report.
void addReportWindows(ReportsContext &context);

// The system's script functions, answered by the program's data module (its report pass values
// and whether it has a production template): the reports' context's ReportsContext::scriptFunctions.
report::ScriptFunctions dataModuleScriptFunctions();
