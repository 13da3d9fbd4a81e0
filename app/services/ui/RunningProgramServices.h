#pragma once

#include "app/services/ProgramContext.h"

// The running program's services as the application services hold them once the main window
// has connected: their two databases and the server's clock, this computer's clock and the
// logged-in user's permissions.
ProgramServices runningProgramServices();
