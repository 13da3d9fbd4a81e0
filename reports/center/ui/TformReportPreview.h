#pragma once

#include "app/list/ui/TformChildList.h"
#include "app/services/ui/TChildForm.h"
#include "platform/report/PreviewTarget.h"

#include <functional>

class QGraphicsView;
class QToolButton;
namespace report {
class ReportPreview;
}

// The report preview embedded in the main window: the engine's viewer with its bar (print,
// "Customize...", the zoom settings, zoom in and out, paging, the page and zoom boxes and
// Close). Its status texts go to the main window's status bar, and the page count is read from
// them. The keys are the same in the window and in both boxes: Ctrl with Page Up, Page Down,
// Home and End moves between pages; Up, Down, Page Up and Page Down scroll the page by its
// visible height, Left and Right by its visible width.
//
// Closing it (Close, or a close request of its center) clears the status text, cancels a run
// in progress, tells its owner (DoPreviewClose) and frees the window once nothing runs.
class TformReportPreview : public TChildForm, public report::PreviewTarget
{
    Q_OBJECT
public:
    explicit TformReportPreview(QWidget *aOwner = nullptr, QWidget *aParent = nullptr);
    ~TformReportPreview() override;

    // The caption the center finds the window by.
    static QString previewCaption() { return QStringLiteral("Report Preview"); }

    QWidget *previewWidget() override;
    bool runBusy(const std::function<bool(const Progress &progress)> &step) override;
    void setDocument(std::shared_ptr<const report::Document> document) override;

    // Called when the window closes.
    void SetDoPreviewClose(TActionProcedure procedure) { FDoPreviewClose = std::move(procedure); }
    // "Customize...": asks the search criteria again and lays the report out anew.
    void SetCustomizeAction(std::function<void()> action) { m_customize = std::move(action); }

    void closePreview();
    bool isClosed() const { return m_closed; }
    bool print();

    QString statusText() const { return m_statusText; }
    int lastPage() const { return FLastPage; }
    report::ReportPreview *Viewer() const { return m_viewer; }
    QToolButton *sbAutoSearch;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setStatusText(const QString &text);
    bool scrollKey(int key);
    bool pageKey(int key);
    QGraphicsView *pageView() const;

    report::ReportPreview *m_viewer;
    TActionProcedure FDoPreviewClose;
    std::function<void()> m_customize;
    QString m_statusText;
    int FLastPage = 0;
    bool m_closed = false;
    bool m_running = false;
};
