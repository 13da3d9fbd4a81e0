/*
 * Embeds a report viewer in a child form, sends its status texts to the main window's status bar
 * and moves or scrolls pages from the keyboard. runBusy and closePreview share m_running and
 * m_closed: a close during a layout run only hides the window and stops the run, and runBusy frees
 * the window when the run returns or throws. Once closed, setDocument does nothing and status
 * texts no longer reach the status bar. FLastPage is refreshed from every status text and is where
 * Ctrl+End goes. The event filter serves the page and zoom boxes and the page view; keyPressEvent
 * serves keys that reach the form itself.
 */
#include "reports/center/ui/TformReportPreview.h"

#include "app/services/ui/TdcApplicationServices.h"
#include "platform/report/ui/ReportPreview.h"
#include "reports/center/PreviewStatusText.h"

#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

TformReportPreview::TformReportPreview(QWidget *aOwner, QWidget *aParent)
    : TChildForm(aOwner, aParent)
{
    setWindowTitle(previewCaption());
    setObjectName(QStringLiteral("TformReportPreview"));
    // It lies over the report list in the client panel.
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_viewer = new report::ReportPreview(this);
    layout->addWidget(m_viewer);
    sbAutoSearch = m_viewer->addBarButton(
        QStringLiteral("sbAutoSearch"), QStringLiteral("Customize..."), QStringLiteral("Customize..."));
    // The button does nothing while a run is in progress or when no customize action has been set;
    // runBusy also disables it for the run.
    connect(sbAutoSearch, &QToolButton::clicked, this, [this] {
        if (m_customize && !m_running)
            m_customize();
    });
    connect(m_viewer, &report::ReportPreview::closeRequested, this, &TformReportPreview::closePreview);
    // The filter lets the boxes use the same page and scroll keys as the form; the page view gets
    // it too, when the viewer has one, so its arrow keys scroll by a whole viewport.
    for (QWidget *w : { static_cast<QWidget *>(m_viewer->pageBox()), static_cast<QWidget *>(m_viewer->zoomBox()) })
        w->installEventFilter(this);
    if (QGraphicsView *view = pageView())
        view->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
}

TformReportPreview::~TformReportPreview() = default;

QWidget *TformReportPreview::previewWidget()
{
    return this;
}

QGraphicsView *TformReportPreview::pageView() const
{
    return m_viewer->viewer()->findChild<QGraphicsView *>();
}

bool TformReportPreview::runBusy(const std::function<bool(const Progress &progress)> &step)
{
    // Set before the run, so a closePreview during it leaves deleting the window to this method.
    m_running = true;
    sbAutoSearch->setEnabled(false);
    setStatusText(previewstatus::layingOutText());
    bool done = false;
    try {
        done = m_viewer->runBusy(step);
    } catch (...) {
        m_running = false;
        sbAutoSearch->setEnabled(true);
        if (m_closed)
            deleteLater();
        throw;
    }
    m_running = false;
    sbAutoSearch->setEnabled(true);
    if (m_closed) {
        // Closed while the report was laid out: the window goes now that nothing runs in it.
        deleteLater();
        return false;
    }
    // When the step reports it is not done, the laying-out text is replaced by the page count.
    if (!done)
        setStatusText(previewstatus::pagesText(m_viewer->pageCount()));
    return done;
}

void TformReportPreview::setDocument(std::shared_ptr<const report::Document> document)
{
    if (m_closed)
        return;
    m_viewer->setDocument(std::move(document));
    setStatusText(previewstatus::pagesText(m_viewer->pageCount()));
}

void TformReportPreview::setStatusText(const QString &text)
{
    m_statusText = text;
    if (!m_closed)
        ApplicationServices().SetStatusBarText(text);
    // The previous last page is passed along with every text; Ctrl+End goes to the value kept
    // here.
    FLastPage = previewstatus::lastPageFromStatus(text, FLastPage);
}

bool TformReportPreview::print()
{
    return m_viewer->print();
}

void TformReportPreview::closePreview()
{
    if (m_closed)
        return;
    ApplicationServices().SetStatusBarText(QString());
    // m_closed is set before the close button is clicked, so if that click leads back here the
    // guard above returns at once.
    m_closed = true;
    // A run in progress stops at its next step.
    if (m_running)
        m_viewer->closeButton()->click();
    hide();
    if (FDoPreviewClose)
        FDoPreviewClose(this);
    // While a run is in progress the window is only hidden; runBusy calls deleteLater once the run
    // is over.
    if (!m_running)
        deleteLater();
}

bool TformReportPreview::scrollKey(int key)
{
    QGraphicsView *view = pageView();
    if (!view)
        return false;
    QScrollBar *vertical = view->verticalScrollBar();
    QScrollBar *horizontal = view->horizontalScrollBar();
    const int height = view->viewport()->height();
    const int width = view->viewport()->width();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        // Moves by a whole viewport: with a visible height of 600 and the bar at 1000, Up goes to
        // 400; QScrollBar keeps the value within its range.
        vertical->setValue(vertical->value() - height);
        return true;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        vertical->setValue(vertical->value() + height);
        return true;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - width);
        return true;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + width);
        return true;
    }
    return false;
}

bool TformReportPreview::pageKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
        m_viewer->priorPage();
        return true;
    case Qt::Key_PageDown:
        m_viewer->nextPage();
        return true;
    case Qt::Key_Home:
        m_viewer->firstPage();
        return true;
    case Qt::Key_End:
        m_viewer->setCurrentPage(FLastPage);
        return true;
    }
    return false;
}

bool TformReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    const bool box = watched == m_viewer->pageBox() || watched == m_viewer->zoomBox();
    // Accepting the override keeps these keys out of shortcut handling, so they arrive as a
    // KeyPress that the branch below turns into page moves.
    if (box && event->type() == QEvent::ShortcutOverride) {
        // The boxes would take Ctrl+Home and Ctrl+End for themselves: here they move pages.
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & Qt::ControlModifier)
            && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_PageUp
                || key->key() == Qt::Key_PageDown)) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            // Page keys are taken here only in the two boxes; with Ctrl on the page view the event
            // goes on to TChildForm. Keys without Ctrl scroll the page from either box as well.
            if (box && pageKey(key->key()))
                return true;
        } else if (scrollKey(key->key())) {
            return true;
        }
    }
    return TChildForm::eventFilter(watched, event);
}

void TformReportPreview::keyPressEvent(QKeyEvent *event)
{
    const bool handled = event->modifiers() & Qt::ControlModifier ? pageKey(event->key()) : scrollKey(event->key());
    if (handled)
        return;
    TChildForm::keyPressEvent(event);
}
