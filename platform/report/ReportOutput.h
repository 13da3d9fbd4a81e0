#pragma once

#include "platform/report/DisplayList.h"

#include <functional>

class QWidget;

namespace report {

// Where "print" sends a finished document. The programs install the printer output (a print
// dialog, then the printer the user chose or the one the template names); tests install one
// that keeps the document. Answers false when nothing was printed (the user cancelled the
// dialog, or the printer refused).
using PrintOutput = std::function<bool(QWidget *owner, const Document &document)>;
void setPrintOutput(PrintOutput output);
PrintOutput printOutput();
// Prints through the installed output; false when none is installed.
bool printDocument(QWidget *owner, const Document &document);

} // namespace report
