#pragma once

#include "platform/report/DesignTarget.h"
#include "platform/report/DisplayList.h"
#include "platform/report/ReportTemplate.h"
#include "reports/host/ReportProperties.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class DataDictionary;
class QWidget;
class TformReportCore;

// The report a designer works on, handed to the designer by the report host (DesignReport,
// DesignNewReport) for as long as the designer is open. The designer edits the template and
// the properties in place and saves through the session; the host keeps the store, the
// numbers and the rules of saving.
class ReportDesignSession
{
public:
    explicit ReportDesignSession(TformReportCore &host)
        : m_host(host)
    {
    }

    report::ReportTemplate &reportTemplate();
    ReportProperties &properties();
    const DataDictionary &dictionary() const;
    TformReportCore &host() { return m_host; }

    // The report's number; -1 while it was never saved.
    int reportNumber() const;
    int folder() const;
    QString reportName() const;

    // Saves into the report's own record, found by its number; a report never saved gets a new
    // record in its folder under its name. False (after saying why) when it has no real folder.
    bool save();
    // Saves under a new name into a folder. A blank name or a folder below 1 is refused; a
    // report of that name in that folder is replaced only when the user says so (the designer
    // then holds that report). False when nothing was saved.
    bool saveAs(const QString &name, int folder);

    // Lays the current template out for the designer's preview, asking the search criteria;
    // `progress` hears of the rows laid out and answers false to stop. Null when the user
    // cancelled or the report failed (the failure was shown).
    std::shared_ptr<report::Document> preview(
        QWidget *owner, std::function<bool(qint64 done, qint64 total)> progress = {});

    // The SQL editor's test run of a view on the reports' database: its column names and up to
    // `maxRows` rows; the database's words in `error` when it fails.
    using TestRun = report::ViewTestRun;
    TestRun testView(const report::DataView &view, int maxRows = 20) const;

private:
    TformReportCore &m_host;
};

// Opens the designer on a session and returns when the designer closes.
using ReportDesignerLauncher = std::function<void(QWidget *owner, ReportDesignSession &session)>;
