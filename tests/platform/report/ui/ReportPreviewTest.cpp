// The preview: paging, zoom settings clamped to their range, printing through the engine's
// output, and Cancel while a long step runs.
#include "platform/report/ui/ReportPreview.h"

#include "platform/report/ReportErrors.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/ReportOutput.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Builds a document of count pages, each holding a bold title, twenty item rows 10 apart from y
// 30, a "Page p of count" footer at y 265 and a rule under the title.
std::shared_ptr<Document> pages(int count)
{
    auto doc = std::make_shared<Document>();
    doc->title = QStringLiteral("Stock on Hand");
    for (int p = 1; p <= count; ++p) {
        Page page;
        // Each text item gets a 120 by 8 box at (x, y) in DejaVu Sans at the given size, not bold
        // unless asked.
        const auto text = [&page](const QString &t, double x, double y, double size, bool bold = false) {
            DisplayItem item;
            item.text = t;
            item.rect = QRectF(x, y, 120, 8);
            item.font = { QStringLiteral("DejaVu Sans"), size, bold };
            page.items.append(item);
        };
        text(QStringLiteral("Stock on Hand"), 10, 10, 16, true);
        for (int row = 0; row < 20; ++row)
            text(QStringLiteral("Item %1 of page %2").arg(row + 1).arg(p), 15, 30 + row * 10, 10);
        text(QStringLiteral("Page %1 of %2").arg(p).arg(count), 150, 265, 9);
        DisplayItem rule;
        rule.type = DisplayItem::Type::Line;
        rule.rect = QRectF(10, 22, 195, 0);
        page.items.append(rule);
        doc->pages.append(page);
    }
    return doc;
}

// A print output that keeps the page count of every document it is sent.
struct OutputCapture
{
    // The returned PrintOutput captures this, so the OutputCapture must outlive every preview that
    // holds the output.
    PrintOutput output()
    {
        return [this](QWidget *, const Document &doc) {
            printed.append(doc.pageCount());
            // Reports success to the preview for every document.
            return true;
        };
    }
    // One entry for each print, holding that document's page count.
    QList<int> printed;
};

} // namespace

TEST(ReportPreview, SmokePagesThroughAReport)
{
    ReportPreview preview;
    preview.resize(900, 700);
    preview.setDocument(pages(3));
    preview.show();
    // Lets the shown preview lay out and reach page 1 before its state is read.
    QApplication::processEvents();

    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(preview.pageCountLabel()->text(), QStringLiteral("of 3"));
    // On page 1 of 3, Prior is disabled and Next is enabled.
    EXPECT_FALSE(preview.priorButton()->isEnabled());
    EXPECT_TRUE(preview.nextButton()->isEnabled());
    // Saves a picture of the preview for inspection.
    testsupport::saveScreen(&preview, QStringLiteral("ReportPreview"));

    preview.nextButton()->click();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(preview.pageBox()->text(), QStringLiteral("2"));
    preview.lastButton()->click();
    EXPECT_EQ(preview.currentPage(), 3);
    // On the last page, Next and Last are both disabled.
    EXPECT_FALSE(preview.nextButton()->isEnabled());
    EXPECT_FALSE(preview.lastButton()->isEnabled());

    // The page box: Enter goes to the page, a number past the end to the last page.
    struct Case
    {
        const char *typed;
        int page;
    };
    // "1" goes to page 1, "99", which is past the end, goes to 3, and "0" goes to 1; each case
    // starts from the page the one before left.
    for (const Case &c : { Case { "1", 1 }, Case { "99", 3 }, Case { "0", 1 } }) {
        preview.pageBox()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(preview.pageBox(), Qt::Key_Return);
        EXPECT_EQ(preview.currentPage(), c.page) << c.typed;
    }
    // Ctrl+End and Ctrl+Home on the viewer jump to the last and the first page.
    QTest::keyClick(preview.viewer(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview.currentPage(), 3);
    QTest::keyClick(preview.viewer(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview.currentPage(), 1);
}

TEST(ReportPreview, ZoomStaysWithinItsRange)
{
    ReportPreview preview;
    preview.resize(800, 600);
    preview.setDocument(pages(1));
    preview.show();
    QApplication::processEvents();

    struct Case
    {
        const char *typed;
        int percent;
    };
    // "150" is taken as typed, "5" and "999" are clamped to the limits, and an empty entry gives
    // 100; in each case the box is rewritten with the value in use.
    for (const Case &c : { Case { "150", 150 }, Case { "5", ReportPreview::MinimumZoom },
             Case { "999", ReportPreview::MaximumZoom }, Case { "", 100 } }) {
        preview.zoomBox()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(preview.zoomBox(), Qt::Key_Return);
        EXPECT_EQ(preview.zoomPercent(), c.percent) << c.typed;
        EXPECT_EQ(preview.zoomBox()->text(), QString::number(c.percent)) << c.typed;
    }
    // From 390, one Zoom In is held at MaximumZoom; from 25, Zoom Out is held at MinimumZoom, and
    // a second Zoom Out leaves it there.
    preview.setZoomPercent(390);
    preview.zoomInButton()->click();
    EXPECT_EQ(preview.zoomPercent(), ReportPreview::MaximumZoom);
    preview.setZoomPercent(25);
    preview.zoomOutButton()->click();
    EXPECT_EQ(preview.zoomPercent(), ReportPreview::MinimumZoom);
    preview.zoomOutButton()->click();
    EXPECT_EQ(preview.zoomPercent(), ReportPreview::MinimumZoom);

    // Whole Page and Page Width set the viewer's fit modes, and Whole Page stays checked while its
    // mode is on.
    preview.wholePageButton()->click();
    EXPECT_EQ(preview.viewer()->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_TRUE(preview.wholePageButton()->isChecked());
    preview.pageWidthButton()->click();
    EXPECT_EQ(preview.viewer()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    // 100% returns to a fixed zoom of exactly 100.
    preview.hundredPercentButton()->click();
    EXPECT_EQ(preview.zoomPercent(), 100);
}

TEST(ReportPreview, PrintsAndCancelsALongStep)
{
    OutputCapture output;
    ReportPreview preview;
    preview.setPrintOutput(output.output());
    preview.setDocument(pages(2));
    // Printing hands the two-page document to the output once.
    preview.printButton()->click();
    EXPECT_EQ(output.printed, QList<int> { 2 });

    bool closed = false;
    QObject::connect(&preview, &ReportPreview::closeRequested, [&closed] { closed = true; });
    int steps = 0;
    // runBusy runs the step with a progress callback and returns what the step returns; while the
    // step runs, Close reads Cancel and Print is disabled.
    const bool finished = preview.runBusy([&](const ReportPreview::Progress &progress) {
        EXPECT_EQ(preview.closeButton()->text(), QStringLiteral("Cancel"));
        EXPECT_FALSE(preview.printButton()->isEnabled());
        for (steps = 1; steps <= 100; ++steps) {
            // Cancel is clicked during step 3, so that step's progress call returns false and the
            // loop ends with steps at 3.
            if (steps == 3)
                preview.closeButton()->click();
            if (!progress(steps, 100))
                return false;
        }
        return true;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(steps, 3) << "Cancel stops the step at its next progress report";
    EXPECT_FALSE(closed) << "Cancel does not close";
    EXPECT_EQ(preview.closeButton()->text(), QStringLiteral("Close"));
    // Once the step has ended, the same button is Close again, and clicking it now emits
    // closeRequested.
    preview.closeButton()->click();
    EXPECT_TRUE(closed);
}

namespace {

// A source for templates that read no data.
class NoData : public DataSource
{
public:
    // Every query throws, so a template that read data would fail with this message instead of
    // running.
    std::unique_ptr<RowCursor> query(const QString &, const QVariantList &, const ReadControl &) override
    {
        throw ReportError(QStringLiteral("This report reads no data."));
    }
};

} // namespace

// Cancel reaches a report whose script never ends: the preview stays usable while it runs.
TEST(ReportPreview, CancelStopsAScriptThatNeverEnds)
{
    ReportTemplate t;
    t.name = QStringLiteral("Endless");
    Element spin;
    spin.kind = ElementKind::Expression;
    spin.name = QStringLiteral("Spin");
    // The expression loops forever, so the run can end only through Cancel or a limit inside the
    // generator.
    spin.expression = QStringLiteral("(function() { while (true) {} })()");
    spin.rect = QRectF(0, 0, 30, 5);
    // One detail band holding the endless element.
    t.addElement(t.addBand(BandKind::Detail), spin);
    NoData source;

    ReportPreview preview;
    preview.show();
    // The timer can fire only if events are still handled while runBusy runs; it checks that the
    // button reads Cancel and clicks it.
    QTimer::singleShot(300, &preview, [&preview] {
        EXPECT_EQ(preview.closeButton()->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(preview.closeButton(), Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    bool cancelled = false;
    const bool finished = preview.runBusy([&](const ReportPreview::Progress &progress) {
        GenerateOptions options;
        options.progress = progress;
        // The generator reports cancellation in its result, and the step then returns false, which
        // runBusy passes back.
        cancelled = ReportGenerator(t, source).generate(options).cancelled;
        return !cancelled;
    });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(cancelled);
    // Ten seconds leaves room for slow machines while still telling the 300 ms click apart from a
    // run left to its limit.
    EXPECT_LT(clock.elapsed(), 10000) << "stopped by Cancel, not by the time limit";
    EXPECT_EQ(preview.closeButton()->text(), QStringLiteral("Close"));
}
