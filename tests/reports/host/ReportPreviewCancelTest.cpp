// The preview's Cancel while the database works on a report's view that never gives a row: the
// window stays live, Cancel ends the run, and on PostgreSQL the server stops working on it.
#include "platform/report/ui/ReportPreview.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/ReadingData.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace reporttest;

namespace {

class ReportPreviewCancel : public ReportsTest
{
};

} // namespace

TEST_P(ReportPreviewCancel, CancelStopsAViewThatNeverGivesARow)
{
    report::ReportTemplate t;
    t.name = QStringLiteral("Nothing");
    report::DataView v;
    v.name = QStringLiteral("Numbers");
    v.sql = testsupport::endlessRowlessStatement(true);
    t.dataViews = { v };
    t.mainView = v.name;
    report::Element n;
    n.kind = report::ElementKind::Field;
    n.field = QStringLiteral("n");
    n.rect = QRectF(0, 0, 30, 5);
    t.addElement(t.addBand(report::BandKind::Detail), n);
    const int number = addReport(t.name, 1, t);
    // Read before the run, because the idle check below asks about this same server process; on
    // the other engine it stays 0 and is never read.
    const qint64 backend = engine() == db::Engine::Postgres ? testsupport::pgBackend(db) : 0;
    auto host = makeHost();

    report::ReportPreview preview;
    preview.show();
    // The click can only fire if PreviewReport keeps the event loop turning while the query runs;
    // 300 ms in, the button must still read Cancel, showing the run is still going.
    QTimer::singleShot(300, &preview, [&preview] {
        EXPECT_EQ(preview.closeButton()->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(preview.closeButton(), Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    // False, since Cancel ended the run before any result.
    EXPECT_FALSE(host->PreviewReport(number, &preview, nullptr));
    // The run never ends by itself, so an end well under 20 s points to the click.
    EXPECT_LT(clock.elapsed(), 20000) << "stopped by Cancel, not by the time limit";
    EXPECT_EQ(preview.closeButton()->text(), QStringLiteral("Close"));
    if (engine() == db::Engine::Postgres) {
        // Asked over a second connection, waiting up to 30 s for the process read before the run
        // to go idle.
        EXPECT_TRUE(testsupport::pgBackendIdle(openAnother(), backend, std::chrono::seconds(30)))
            << "the server still runs the view";
    }
}

TALVENMARK_ON_BOTH_ENGINES(ReportPreviewCancel);
