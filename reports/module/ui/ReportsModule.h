#pragma once

// What the reports module puts in place when the program starts: the system's script
// functions in the report engine, the system's search-criteria dialog, the printer as the
// engine's print output, the report dialogs (password question and change, properties, open and
// save) and progress window of the report host, the report designer the host opens, and the
// report-file import and export.
// Finalizing takes the script functions and the dialog away again.
void initializeReportsModule();
void finalizeReportsModule();
