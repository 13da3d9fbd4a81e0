#pragma once

#include "platform/report/DisplayList.h"

#include <functional>

class QWidget;

namespace report {

// Where "print" sends a finished document. The programs hand the printer output (a print
// dialog, then the printer the user chose or the one the template names) to the windows that
// print; tests hand in one that keeps the document. Answers false when nothing was printed
// (the user cancelled the dialog, or the printer refused).
using PrintOutput = std::function<bool(QWidget *owner, const Document &document)>;

} // namespace report
