#pragma once

struct ReportsContext;

// The reports module's windows in the reports' context: the report dialogs (password question
// and change, properties, open and save) and the progress window of the report host, the report
// designer it opens, the report-file import and export, the system's search-criteria dialog and
// the printer, where "print" sends a report.
void addReportWindows(ReportsContext &context);

// The system's script functions in the report engine, which keeps them for the whole run:
// registered when the program starts, removed again at its end.
void initializeReportsModule();
void finalizeReportsModule();
