#pragma once

#include "platform/report/DisplayList.h"

#include <QFont>
#include <QString>
#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace report {

// Logical units per millimetre in which text is laid out and drawn: fine enough that font
// sizes, which QFont takes in whole pixels, keep their proportions at every zoom and device.
inline constexpr double LayoutUnitsPerMm = 100.0;

// The font of a FontSpec in layout units; the same on every device, so that text measured by
// the generator fits the same way on screen, printer and PDF.
QFont layoutFont(const FontSpec &spec);

// Draws one page. `target` is where the whole page goes, in the painter's current coordinates
// (its size sets the scale); nothing outside the page's rectangle is drawn.
void drawPage(QPainter &painter, const Document &document, int page, const QRectF &target);

// Draws pages [from, to] (1-based, inclusive; 0 for all) on a paged device such as a QPrinter
// or a QPdfWriter, one device page per report page. The device's page layout is set from the
// document. `progress` (page done, pages in all) answering false stops the output.
// Answers false when the device could not be painted on or the output was stopped.
bool renderDocument(QPagedPaintDevice &device, const Document &document, int from = 0, int to = 0,
    const std::function<bool(int done, int total)> &progress = {});

// Writes the document as a PDF file; false when the file cannot be written.
bool writePdf(const Document &document, const QString &fileName, const QString &creator = {});

} // namespace report
