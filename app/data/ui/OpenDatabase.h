#pragma once

// Creates the program's data module (DataModuleMain) on the first call, with the server
// discovery and its dialog as the way to the server, and runs its start-up road: false when
// the program must end.
bool OpenDatabase();
