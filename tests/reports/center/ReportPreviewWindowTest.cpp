// The Reports center's embedded preview: zoom steps from the zoom in force, page keys in its
// boxes, the status text with the page count, and a close while the report is laid out.
#include "app/services/ui/TdcApplicationServices.h"
#include "platform/report/ui/ReportPreview.h"
#include "reports/center/PreviewStatusText.h"
#include "reports/center/ui/TformReportPreview.h"

#include <QApplication>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using report::ReportPreview;

namespace {

std::shared_ptr<report::Document> pages(int count)
{
    auto doc = std::make_shared<report::Document>();
    for (int p = 1; p <= count; ++p) {
        report::Page page;
        report::DisplayItem item;
        item.text = QStringLiteral("Page %1").arg(p);
        item.rect = QRectF(10, 10, 100, 8);
        page.items.append(item);
        doc->pages.append(page);
    }
    return doc;
}

class ReportPreviewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationServices().SetStatusBar(&statusBar);
        preview = new TformReportPreview;
        preview->resize(900, 600);
        preview->show();
        // The document is set after show() so the preview already has its widgets and size;
        // processEvents then lets the queued layout and show events run before any test reads the
        // viewer or the status bar.
        preview->setDocument(pages(3));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The preview is deleted before the services are freed. If a test already let Qt delete
        // it, data() is null and deleting a null pointer does nothing.
        delete preview.data();
        TdcApplicationServices::FreeApplicationServices();
    }
    // Dereferences Viewer() without a check, so this is only valid while the preview is alive.
    ReportPreview &viewer() { return *preview->Viewer(); }

    QStatusBar statusBar;
    QPointer<TformReportPreview> preview;
};

} // namespace

TEST_F(ReportPreviewWindow, ZoomStepsStartFromTheZoomInForce)
{
    // Maps a start name to how the zoom is set: "whole", "width" and "100" click their buttons,
    // and any other name is taken as a number, so "390" becomes setZoomPercent(390).
    const auto setting = [this](const char *name) {
        if (QLatin1String(name) == QLatin1String("whole"))
            viewer().wholePageButton()->click();
        else if (QLatin1String(name) == QLatin1String("width"))
            viewer().pageWidthButton()->click();
        else if (QLatin1String(name) == QLatin1String("100"))
            viewer().hundredPercentButton()->click();
        else
            viewer().setZoomPercent(QByteArray(name).toInt());
    };
    // Each case sets a start zoom and takes one step. A zero bound means the step is relative, so
    // "100" then zoom in expects 120. A nonzero bound is the exact result, so "390" then zoom in
    // expects MaximumZoom, not 410.
    const struct
    {
        const char *start;
        int step; // +1 zoom in, -1 zoom out
        int expectedFromForce; // added to the zoom in force; or with `bound` the bound itself
        int bound;
    } cases[] = {
        { "width", +1, 20, 0 },
        { "whole", -1, -20, 0 },
        { "100", +1, 20, 0 },
        { "390", +1, 0, ReportPreview::MaximumZoom },
        { "400", +1, 0, ReportPreview::MaximumZoom },
        { "25", -1, 0, ReportPreview::MinimumZoom },
        { "10", -1, 0, ReportPreview::MinimumZoom },
    };
    for (const auto &c : cases) {
        setting(c.start);
        // Whole page and page width give a percent that depends on the window, so the test reads
        // the zoom in force instead of fixing it. The box must already show that percent before
        // the step.
        const int inForce = viewer().zoomPercent();
        EXPECT_EQ(viewer().zoomBox()->text(), QString::number(inForce)) << c.start;
        (c.step > 0 ? viewer().zoomInButton() : viewer().zoomOutButton())->click();
        const int expected = c.bound ? c.bound : inForce + c.expectedFromForce;
        EXPECT_EQ(viewer().zoomPercent(), expected) << c.start;
        EXPECT_EQ(viewer().zoomBox()->text(), QString::number(expected)) << c.start;
        // After any step, neither fit button stays checked, including when the step started from
        // one of them.
        for (QToolButton *b : { viewer().wholePageButton(), viewer().pageWidthButton() })
            EXPECT_FALSE(b->isChecked()) << c.start << " releases the zoom settings";
    }
}

TEST_F(ReportPreviewWindow, KeysMovePagesAndScrollFromTheBoxesToo)
{
    // setDocument(pages(3)) already put the three-page text in the fixture's status bar.
    EXPECT_EQ(statusBar.currentMessage(), previewstatus::pagesText(3));
    EXPECT_EQ(preview->lastPage(), 3);
    QLineEdit *pageBox = viewer().pageBox();
    // With Ctrl held, End, PageUp, Home and PageDown move whole pages. They do this from the page
    // box and, below, from the zoom box as well: 1 to 3, back to 2, home to 1, on to 2.
    QTest::keyClick(pageBox, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(viewer().currentPage(), 3);
    QTest::keyClick(pageBox, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(viewer().currentPage(), 2);
    QTest::keyClick(viewer().zoomBox(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(viewer().currentPage(), 1);
    QTest::keyClick(viewer().zoomBox(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(viewer().currentPage(), 2);

    // Without Ctrl the page view scrolls by its visible height.
    viewer().setZoomPercent(300);
    // At 300% a page is taller than the viewport, so the vertical scroll bar has a range. The
    // events are processed so that range exists before the bar is read.
    QApplication::processEvents();
    QGraphicsView *view = viewer().viewer()->findChild<QGraphicsView *>();
    ASSERT_NE(view, nullptr);
    QScrollBar *vertical = view->verticalScrollBar();
    vertical->setValue(vertical->minimum());
    QTest::keyClick(pageBox, Qt::Key_Down);
    // Down without Ctrl moves one viewport height but stops at the maximum. For example, a
    // viewport 500 high with a maximum of 300 ends at 300.
    EXPECT_EQ(vertical->value(), qMin(vertical->maximum(), vertical->minimum() + view->viewport()->height()));
    QTest::keyClick(viewer().zoomBox(), Qt::Key_PageUp);
    EXPECT_EQ(vertical->value(), vertical->minimum());
}

TEST_F(ReportPreviewWindow, ClosedWhileLaidOutItStopsTheRunAndGoesAfterIt)
{
    int closes = 0;
    // Counts calls of the close callback, so the test can require exactly one even though the
    // close happens in the middle of a run.
    preview->SetDoPreviewClose([&](QObject *) { ++closes; });
    int stepsAfterClose = 0;
    // runBusy calls the body with a progress function. While it runs, the status bar shows the
    // laying-out text and the close button reads Cancel.
    const bool done = preview->runBusy([&](const report::PreviewTarget::Progress &progress) {
        EXPECT_EQ(statusBar.currentMessage(), previewstatus::layingOutText());
        EXPECT_EQ(viewer().closeButton()->text(), QStringLiteral("Cancel"));
        // Another command of the center closes the preview while the report is laid out.
        preview->closePreview();
        EXPECT_FALSE(preview.isNull());
        // After the close, progress returns false on its first call, so the body never counts a
        // step.
        while (progress(1, 10))
            ++stepsAfterClose;
        return true;
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(stepsAfterClose, 0) << "the run stops at its next step";
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(statusBar.currentMessage().isEmpty());
    ASSERT_FALSE(preview.isNull()) << "not freed while the run was on the stack";
    // The preview is freed only by deferred deletion once the run has returned. Flushing
    // DeferredDelete events is what finally clears the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
}
