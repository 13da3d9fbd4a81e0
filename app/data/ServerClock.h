#pragma once

#include <QDateTime>
#include <functional>

// The database server's clock. Audit rows, login stamps and the business day are dated by
// the server, not by the workstation, so that all workstations agree; tests hand in a fixed time.
using ServerClock = std::function<QDateTime()>;
