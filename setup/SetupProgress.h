#pragma once

#include <QString>
#include <functional>

namespace setup {

// How a setup step reports where it is: the step's text (a table's name) and its position out
// of count, position 0 first. The setup utility shows it in its progress window; an empty one
// reports nothing.
using SetupProgress = std::function<void(const QString &step, int position, int count)>;

} // namespace setup
