#pragma once

#include <QString>

// Statements that a hostile report template may hold, on either engine.
namespace testsupport {

// The numbers 1 to 5000 ("n", "v") of which number `row` fails (an integer overflow), on both
// engines.
QString failingAtRowStatement(int row);

} // namespace testsupport
