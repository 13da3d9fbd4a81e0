#pragma once

#include <QDialog>
#include <QString>

class QWidget;
struct ReportsContext;
namespace report {
class ReportPreview;
}

// A factory report previewed in a window of its own, for the windows that offer their report
// beside their work (menu engineering). The preview's Close closes the window.
class FactoryReportWindow : public QDialog
{
    Q_OBJECT
public:
    explicit FactoryReportWindow(const QString &caption, QWidget *parent = nullptr);

    report::ReportPreview *preview() const { return m_preview; }

private:
    report::ReportPreview *m_preview = nullptr;
};

// Previews the factory report of that name from the report store through a report host of its
// own over the context (the report's password and criteria are asked as for any preview).
// False, after saying why, when the store holds no such report or it cannot be generated.
bool previewFactoryReport(const ReportsContext &context, QWidget *owner, const QString &reportName);
