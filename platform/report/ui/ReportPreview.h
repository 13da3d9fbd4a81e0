#pragma once

#include "platform/report/DisplayList.h"
#include "platform/report/PreviewTarget.h"
#include "platform/report/ReportOutput.h"

#include <QWidget>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;

namespace report {

// Shows a finished report page by page on Qt's print preview, drawn by the same renderer as
// the printer and the PDF. A bar above the pages offers print, whole page, page width, 100 %,
// zoom in and out (20 points a step, between 10 % and 400 %), first, prior, next and last
// page, a page box (Enter goes to the page), a zoom box (Enter sets the zoom) and Close. While
// a long step runs (runBusy) Close reads "Cancel" and stops it.
// Keys: Ctrl+Home, Ctrl+Page Up, Ctrl+Page Down and Ctrl+End move between pages.
class ReportPreview : public QWidget, public PreviewTarget
{
    Q_OBJECT
public:
    static constexpr int MinimumZoom = 10;
    static constexpr int MaximumZoom = 400;
    static constexpr int ZoomStep = 20;

    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    QWidget *previewWidget() override { return this; }
    void setDocument(std::shared_ptr<const Document> document) override;
    const Document *document() const { return m_document.get(); }

    // Runs `step` with the bar in its busy state; the progress callback handed to the step
    // keeps the window responsive and answers false once Cancel was pressed. Answers the step's result.
    bool runBusy(const std::function<bool(const Progress &progress)> &step) override;
    bool isBusy() const { return m_busy; }

    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int page);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();

    void zoomWholePage();
    void zoomPageWidth();
    // The zoom in percent, clamped to MinimumZoom..MaximumZoom.
    void setZoomPercent(int percent);
    int zoomPercent() const;
    void zoomIn();
    void zoomOut();

    // Where Print sends the document; without one nothing is printed.
    void setPrintOutput(PrintOutput output) { m_printOutput = std::move(output); }
    // Prints through the print output; false when nothing was printed.
    bool print();

    // A button of the window that shows this preview, placed on the bar right after Print.
    QToolButton *addBarButton(const QString &name, const QString &text, const QString &hint);

    QPrintPreviewWidget *viewer() const { return m_viewer; }
    QToolButton *printButton() const { return m_print; }
    QToolButton *wholePageButton() const { return m_whole; }
    QToolButton *pageWidthButton() const { return m_width; }
    QToolButton *hundredPercentButton() const { return m_hundred; }
    QToolButton *zoomInButton() const { return m_zoomIn; }
    QToolButton *zoomOutButton() const { return m_zoomOut; }
    QToolButton *firstButton() const { return m_first; }
    QToolButton *priorButton() const { return m_prior; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }
    QToolButton *closeButton() const { return m_close; }
    QLineEdit *pageBox() const { return m_pageBox; }
    QLineEdit *zoomBox() const { return m_zoomBox; }
    QLabel *pageCountLabel() const { return m_pageCount; }

signals:
    // Close was pressed while nothing runs.
    void closeRequested();
    void currentPageChanged(int page);

private:
    void paint(QPrinter *printer);
    void updateBar();
    void pageBoxEntered();
    void zoomBoxEntered();
    void closePressed();
    QWidget *buildBar();
    QToolButton *button(const QString &name, const QString &text, const QString &hint);

    std::shared_ptr<const Document> m_document;
    QPrintPreviewWidget *m_viewer = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QToolButton *m_print, *m_whole, *m_width, *m_hundred, *m_zoomIn, *m_zoomOut;
    QToolButton *m_first, *m_prior, *m_next, *m_last, *m_close;
    QLineEdit *m_pageBox, *m_zoomBox;
    QLabel *m_pageCount;
    QHBoxLayout *m_barRow;
    bool m_busy = false;
    PrintOutput m_printOutput;
    bool m_cancel = false;
};

} // namespace report
