#pragma once

#include "platform/report/DisplayList.h"

#include <functional>

class QPrinter;
class QWidget;

namespace report {

// Sets a printer up for a document: the printer the template names (when there is one), the
// document's paper and orientation, the whole sheet as the drawing area (the display list
// carries its own margins) and the document's title as the job's name.
void preparePrinter(QPrinter &printer, const Document &document);

// Prints on a prepared printer; `progress` (page done, pages) answering false stops.
bool printOn(QPrinter &printer, const Document &document, const std::function<bool(int, int)> &progress = {});

// The print dialog, then the printer chosen there; false when the user cancelled or the
// printer refused.
bool printWithDialog(QWidget *owner, const Document &document);

} // namespace report
