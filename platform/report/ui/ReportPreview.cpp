/*
 * Shows a document through a QPrintPreviewWidget that paints every page through its own
 * high-resolution QPrinter. setDocument prepares that printer and asks the viewer for a new
 * preview. The viewer then calls paint, which renders the document through printOn. Bar buttons
 * and shortcuts drive the paging and zoom methods, and each of these ends in updateBar, which
 * copies the viewer's page and zoom into the boxes and enables or disables the controls. runBusy
 * and closePressed share m_busy and m_cancel: while a step runs, Close only sets m_cancel, and the
 * progress callback reads it.
 */
#include "platform/report/ui/ReportPreview.h"

#include "platform/report/ui/ReportPrinting.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent)
{
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The viewer takes page size and orientation from this printer, so what setDocument sets on it
    // decides how the preview's pages are shaped.
    m_viewer = new QPrintPreviewWidget(m_printer.get(), this);
    m_viewer->setObjectName(QStringLiteral("Viewer"));
    // paintRequested arrives on every updatePreview; previewChanged keeps the page box, the count
    // and the zoom box in step after the viewer lays its pages out again.
    connect(m_viewer, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paint);
    connect(m_viewer, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updateBar);

    QWidget *bar = buildBar();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_viewer, 1);

    const auto shortcut = [this](QKeySequence keys, void (ReportPreview::*slot)()) {
        auto *s = new QShortcut(keys, this, this, slot);
        // The keys act only while focus is inside this widget, so the same combinations stay free
        // for other parts of the window.
        s->setContext(Qt::WidgetWithChildrenShortcut);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), &ReportPreview::firstPage);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), &ReportPreview::priorPage);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), &ReportPreview::nextPage);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), &ReportPreview::lastPage);

    // Page width is the starting zoom, which matches buildBar leaving the Width button checked.
    m_viewer->fitToWidth();
    updateBar();
}

// The bar above the pages: print, zoom and paging.
QWidget *ReportPreview::buildBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("panelPreviewBar"));
    auto *row = new QHBoxLayout(bar);
    // Kept so that addBarButton can insert buttons next to Print after the bar is built.
    m_barRow = row;
    row->setContentsMargins(4, 2, 4, 2);
    m_print = button(QStringLiteral("sbPreviewPrint"), QStringLiteral("Print"), QStringLiteral("Print Report"));
    m_whole = button(QStringLiteral("sbPreviewWhole"), QStringLiteral("Whole"), QStringLiteral("Whole Page"));
    m_width = button(QStringLiteral("sbPreviewWidth"), QStringLiteral("Width"), QStringLiteral("Page Width"));
    m_hundred = button(QStringLiteral("sbPreview100Percent"), QStringLiteral("100%"), QStringLiteral("100 %"));
    m_zoomIn = button(QStringLiteral("sbZoomIn"), QStringLiteral("+"), QStringLiteral("Zoom In"));
    m_zoomOut = button(QStringLiteral("sbZoomOut"), QStringLiteral("-"), QStringLiteral("Zoom Out"));
    m_first = button(QStringLiteral("sbPreviewFirst"), QStringLiteral("|<"), QStringLiteral("First Page"));
    m_prior = button(QStringLiteral("sbPreviewPrior"), QStringLiteral("<"), QStringLiteral("Prior Page"));
    m_next = button(QStringLiteral("sbPreviewNext"), QStringLiteral(">"), QStringLiteral("Next Page"));
    m_last = button(QStringLiteral("sbPreviewLast"), QStringLiteral(">|"), QStringLiteral("Last Page"));
    m_close = button(QStringLiteral("sbPreviewClose"), QStringLiteral("Close"), QStringLiteral("Close"));
    for (QToolButton *b : { m_whole, m_width, m_hundred })
        b->setCheckable(true);
    auto *zoomGroup = new QButtonGroup(this);
    zoomGroup->addButton(m_whole);
    zoomGroup->addButton(m_width);
    zoomGroup->addButton(m_hundred);
    m_width->setChecked(true);

    m_pageBox = new QLineEdit(bar);
    m_pageBox->setObjectName(QStringLiteral("edPreviewPage"));
    // Up to five digits and possibly empty; pageBoxEntered treats an empty box as a failed parse.
    m_pageBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), m_pageBox));
    m_pageBox->setMaxLength(5);
    m_pageBox->setFixedWidth(m_pageBox->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 8);
    m_pageCount = new QLabel(bar);
    m_zoomBox = new QLineEdit(bar);
    m_zoomBox->setObjectName(QStringLiteral("edPreviewPercentage"));
    // Up to three digits, so as much as 999 can be typed; setZoomPercent clamps it to 400.
    m_zoomBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), m_zoomBox));
    m_zoomBox->setMaxLength(3);
    m_zoomBox->setFixedWidth(m_zoomBox->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);

    row->addWidget(m_print);
    row->addSpacing(8);
    row->addWidget(m_whole);
    row->addWidget(m_width);
    row->addWidget(m_hundred);
    row->addWidget(m_zoomIn);
    row->addWidget(m_zoomOut);
    row->addWidget(m_zoomBox);
    row->addWidget(new QLabel(QStringLiteral(" %"), bar));
    row->addSpacing(8);
    row->addWidget(m_first);
    row->addWidget(m_prior);
    row->addWidget(m_pageBox);
    row->addWidget(m_pageCount);
    row->addWidget(m_next);
    row->addWidget(m_last);
    row->addStretch(1);
    row->addWidget(m_close);

    connect(m_print, &QToolButton::clicked, this, &ReportPreview::print);
    connect(m_whole, &QToolButton::clicked, this, &ReportPreview::zoomWholePage);
    connect(m_width, &QToolButton::clicked, this, &ReportPreview::zoomPageWidth);
    connect(m_hundred, &QToolButton::clicked, this, [this] { setZoomPercent(100); });
    connect(m_zoomIn, &QToolButton::clicked, this, &ReportPreview::zoomIn);
    connect(m_zoomOut, &QToolButton::clicked, this, &ReportPreview::zoomOut);
    connect(m_first, &QToolButton::clicked, this, &ReportPreview::firstPage);
    connect(m_prior, &QToolButton::clicked, this, &ReportPreview::priorPage);
    connect(m_next, &QToolButton::clicked, this, &ReportPreview::nextPage);
    connect(m_last, &QToolButton::clicked, this, &ReportPreview::lastPage);
    connect(m_close, &QToolButton::clicked, this, &ReportPreview::closePressed);
    connect(m_pageBox, &QLineEdit::returnPressed, this, &ReportPreview::pageBoxEntered);
    connect(m_zoomBox, &QLineEdit::returnPressed, this, &ReportPreview::zoomBoxEntered);
    return bar;
}

ReportPreview::~ReportPreview()
{
    // The viewer paints through the printer: it goes first.
    delete m_viewer;
    m_viewer = nullptr;
}

QToolButton *ReportPreview::button(const QString &name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

QToolButton *ReportPreview::addBarButton(const QString &name, const QString &text, const QString &hint)
{
    QToolButton *b = button(name, text, hint);
    // Each button goes straight after Print, before the ones added earlier: adding A and then B
    // gives Print, B, A.
    m_barRow->insertWidget(m_barRow->indexOf(m_print) + 1, b);
    return b;
}

void ReportPreview::setDocument(std::shared_ptr<const Document> document)
{
    // A null document is accepted; the printer is then left as it was, paint draws nothing and the
    // page count reads 0.
    m_document = std::move(document);
    if (m_document)
        preparePrinter(*m_printer, *m_document);
    m_viewer->updatePreview();
    m_viewer->setCurrentPage(1);
    updateBar();
}

void ReportPreview::paint(QPrinter *printer)
{
    // The viewer still calls paint for an empty document, so the guard keeps the renderer from
    // running on zero pages.
    if (!m_document || m_document->pageCount() == 0)
        return;
    printOn(*printer, *m_document);
}

bool ReportPreview::runBusy(const std::function<bool(const Progress &progress)> &step)
{
    m_busy = true;
    m_cancel = false;
    updateBar();
    // The counts are ignored. Processing events lets a press on Close reach closePressed while the
    // step runs, and answering false tells the step to stop.
    const Progress progress = [this](qint64, qint64) {
        QApplication::processEvents();
        return !m_cancel;
    };
    bool result = false;
    try {
        result = step(progress);
    } catch (...) {
        // The bar leaves its busy state before the exception goes on, so an error does not leave
        // the controls disabled and Close reading Cancel.
        m_busy = false;
        updateBar();
        throw;
    }
    m_busy = false;
    updateBar();
    // A cancelled run answers false even when the step itself answered true.
    return result && !m_cancel;
}

int ReportPreview::pageCount() const
{
    // Without a document the viewer's own count is ignored, so paging and the bar see 0 pages.
    return m_document ? m_viewer->pageCount() : 0;
}

int ReportPreview::currentPage() const
{
    return m_document ? m_viewer->currentPage() : 0;
}

void ReportPreview::setCurrentPage(int page)
{
    // qBound needs an upper bound of at least 1, hence the early return. Next on page 5 of 5 asks
    // for 6, stays on 5 and still emits currentPageChanged.
    if (pageCount() == 0)
        return;
    m_viewer->setCurrentPage(qBound(1, page, pageCount()));
    updateBar();
    emit currentPageChanged(currentPage());
}

void ReportPreview::firstPage()
{
    setCurrentPage(1);
}

void ReportPreview::priorPage()
{
    setCurrentPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    setCurrentPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    setCurrentPage(pageCount());
}

void ReportPreview::zoomWholePage()
{
    m_viewer->fitInView();
    m_whole->setChecked(true);
    updateBar();
}

void ReportPreview::zoomPageWidth()
{
    m_viewer->fitToWidth();
    m_width->setChecked(true);
    updateBar();
}

void ReportPreview::setZoomPercent(int percent)
{
    // Zoom in at 390 gives 410, clamped to 400; zoom out at 20 gives 0, clamped to 10.
    percent = qBound(MinimumZoom, percent, MaximumZoom);
    m_viewer->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_viewer->setZoomFactor(percent / 100.0);
    // A typed zoom or a step releases the zoom setting; 100 % is a setting of its own.
    m_hundred->setChecked(percent == 100);
    if (percent != 100) {
        for (QToolButton *b : { m_whole, m_width, m_hundred }) {
            // An exclusive group will not uncheck its checked button, so exclusivity is lifted
            // around each uncheck.
            b->group()->setExclusive(false);
            b->setChecked(false);
            b->group()->setExclusive(true);
        }
    }
    updateBar();
}

int ReportPreview::zoomPercent() const
{
    // Fit modes give factors that are not whole percents, for example 0.873 reads as 87, and
    // zoomIn steps from that rounded value to 107.
    return qRound(m_viewer->zoomFactor() * 100.0);
}

void ReportPreview::zoomIn()
{
    setZoomPercent(zoomPercent() + ZoomStep);
}

void ReportPreview::zoomOut()
{
    setZoomPercent(zoomPercent() - ZoomStep);
}

bool ReportPreview::print()
{
    if (!m_document || m_busy)
        return false;
    // Without a print output nothing is printed; otherwise the answer is whatever the output
    // returns.
    return m_printOutput && m_printOutput(this, *m_document);
}

void ReportPreview::pageBoxEntered()
{
    bool ok = false;
    // An empty box fails to parse and updateBar puts the current page back; typing 0 parses and
    // ends up on page 1.
    const int page = m_pageBox->text().toInt(&ok);
    if (ok)
        setCurrentPage(page);
    else
        updateBar();
}

void ReportPreview::zoomBoxEntered()
{
    bool ok = false;
    const int percent = m_zoomBox->text().toInt(&ok);
    // An empty zoom box resets the zoom to 100 %.
    setZoomPercent(ok ? percent : 100);
}

void ReportPreview::closePressed()
{
    if (m_busy) {
        // While busy, Close acts as Cancel; runBusy's progress callback picks up the flag, and
        // closeRequested is not emitted.
        m_cancel = true;
        return;
    }
    emit closeRequested();
}

void ReportPreview::updateBar()
{
    const int pages = pageCount();
    const int page = currentPage();
    // With no pages both the page and the count are 0, so every paging button comes out disabled
    // through the page comparisons.
    m_pageBox->setText(pages ? QString::number(page) : QString());
    m_pageCount->setText(QStringLiteral("of %1").arg(pages));
    m_zoomBox->setText(QString::number(zoomPercent()));
    m_first->setEnabled(!m_busy && page > 1);
    m_prior->setEnabled(!m_busy && page > 1);
    m_next->setEnabled(!m_busy && page < pages);
    m_last->setEnabled(!m_busy && page < pages);
    m_pageBox->setEnabled(!m_busy && pages > 0);
    m_zoomBox->setEnabled(!m_busy);
    m_print->setEnabled(!m_busy && pages > 0);
    m_close->setText(m_busy ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    // The hourglass over the pages while busy; the close button keeps the arrow to be pressed.
    m_viewer->setCursor(m_busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

} // namespace report
