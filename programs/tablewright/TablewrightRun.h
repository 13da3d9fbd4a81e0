#pragma once

#include "setup/SetupArguments.h"
#include "setup/SetupRun.h"

class QWidget;
struct ReportImportOutcome;

// The setup utility's run as the program makes it.

// What the log says of an import of the waiting report files: a file that could not be imported,
// or was imported and could not be deleted, is a problem that fails the run; a file imported
// before (also when it cannot be deleted now) and one that another install took in the
// meantime are noted.
setup::WaitingReportsImport describeWaitingReportsImport(const ReportImportOutcome &outcome);

// The run's services: the programs' discovery (setup mode), the server's folders on this
// computer and the report import. The window run shows the import, backup and conversion
// windows and asks its questions; the silent run shows none and says everything in its log.
setup::SetupServices standardSetupServices(bool silent, QWidget *owner = nullptr);

// RunSetup: with "install" and a data path the setup runs at once without a window; otherwise
// the window "Create New Database" lets the user run it. Nothing is done when no database
// server runs on this computer. Answers the program's exit code: 0 when the run did what it
// was to do (or the window was closed), 1 otherwise.
int RunSetup(const setup::SetupArguments &arguments, setup::SetupServices services);
