#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <chrono>

// Statements that a hostile report template may hold, on either engine, and what a test needs
// to see what reading them leaves behind.
namespace testsupport {

// Numbers without end of which the filter lets none through: the engine works on the statement
// for ever without giving a row; sorted, it sorts the endless set first. One column, "n".
QString endlessRowlessStatement(bool sorted);
// Rows without end ("n", "Text"), each text `chars` characters long.
QString endlessWideStatement(db::Engine engine, int chars);
// The numbers 1 to 5000 ("n", "v") of which number `row` fails (an integer overflow), on both
// engines.
QString failingAtRowStatement(int row);

// The numbers 1 to 5000 ("n", "Text") of which number `row` holds a text of `chars` characters,
// made whole by one step of the engine (`step`, where given, with %1 for `chars`); every other
// text is one character.
QString largeValueStatement(db::Engine engine, int row, qint64 chars, const QString &step = {});

// The server's process of a PostgreSQL connection.
qint64 pgBackend(const db::Database &db);
// True once the server's process `backend` runs no statement, asked through `watcher` (another
// connection) until `within` has passed.
bool pgBackendIdle(const db::Database &watcher, qint64 backend, std::chrono::milliseconds within);

// How much more memory the process has held at its most since the object was made, in MB.
class PeakMemory
{
public:
    PeakMemory();
    double grownMegabytes() const;

private:
    qint64 m_startKb = 0;
};

} // namespace testsupport
