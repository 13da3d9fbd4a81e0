/*
 * Connects a finished Document to a QPrinter: preparePrinter copies the document's printer name,
 * title, orientation and paper onto a printer, printOn renders onto it through renderDocument, and
 * printWithDialog combines both with a print dialog where the user picks the printer and the
 * pages.
 */
#include "platform/report/ui/ReportPrinting.h"

#include "platform/report/Renderer.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

void preparePrinter(QPrinter &printer, const Document &document)
{
    const QString named = document.page.printerName;
    // A printer named in the document is chosen only when it exists here, because an unknown name
    // gives printer info whose name does not match; otherwise the printer keeps its default.
    if (!named.isEmpty() && QPrinterInfo::printerInfo(named).printerName() == named)
        printer.setPrinterName(named);
    printer.setFullPage(true);
    printer.setDocName(document.title);
    printer.setPageOrientation(document.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(QPageSize(document.page.paperSize, QPageSize::Millimeter, document.page.paperName));
    // Clears any page range left from an earlier document, so a reused printer does not carry old
    // bounds.
    printer.setFromTo(0, 0);
}

bool printOn(QPrinter &printer, const Document &document, const std::function<bool(int, int)> &progress)
{
    int from = 0, to = 0;
    // The printer's from and to pages are used only when the range is PageRange; for all pages, a
    // selection or the current page, renderDocument gets 0 and 0.
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    return renderDocument(printer, document, from, to, progress);
}

bool printWithDialog(QWidget *owner, const Document &document)
{
    if (document.pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, document);
    // The range is filled in as 1 to the page count, so a user who switches to Pages without
    // editing prints everything; setMinMax keeps the dialog's entries inside it.
    printer.setFromTo(1, document.pageCount());
    QPrintDialog dialog(&printer, owner);
    dialog.setMinMax(1, document.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printOn(printer, document);
}

} // namespace report
