#include "reports/module/ui/FactoryReportWindow.h"

#include "app/common/Messages.h"
#include "app/common/ui/WindowPlacement.h"
#include "platform/report/ui/ReportPreview.h"
#include "reports/host/TformReportCore.h"

#include <QVBoxLayout>

namespace {

// What a report page shows well in at a readable scale.
const QSize PreferredSize(1000, 760);

} // namespace

FactoryReportWindow::FactoryReportWindow(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formFactoryReport"));
    setWindowTitle(caption);
    m_preview = new report::ReportPreview(this);
    m_preview->setObjectName(QStringLiteral("reportPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    // On a screen that leaves less room than that (a laptop's, less the frame and the taskbar) the
    // window takes the room there is, and the preview scrolls.
    resize(PreferredSize.boundedTo(windowplacement::roomFor(this)));
    connect(m_preview, &report::ReportPreview::closeRequested, this, &QDialog::accept);
}

bool previewFactoryReport(const ReportsContext &context, QWidget *owner, const QString &reportName)
{
    std::optional<int> number;
    try {
        number = ReportStore(context.systemDatabase).findFactoryReport(reportName);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    if (!number) {
        Messages::error(QStringLiteral("The report store holds no factory report \"%1\".").arg(reportName));
        return false;
    }
    FactoryReportWindow window(reportName, owner);
    window.preview()->setPrintOutput(context.printOutput);
    TformReportCore host(ReportCoreContext { context, &window });
    if (!host.PreviewReport(*number, window.preview(), nullptr))
        return false;
    window.exec();
    return true;
}
