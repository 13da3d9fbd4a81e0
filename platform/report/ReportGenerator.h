#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/DisplayList.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ScriptFunctions.h"

#include <QDateTime>
#include <chrono>
#include <functional>

namespace report {

struct GenerateOptions
{
    // The criteria that apply: the template's own (with the values the user gave) and any
    // the caller added. A criterion without a view applies to the main view.
    QList<SearchCriterion> criteria;
    // Without rows in the main view: one empty page (true) or none (false).
    bool blankPageWhenNoData = true;
    // The date and time the report shows as its run date; now when invalid.
    QDateTime runDate;
    // Called while the data is read (rows read so far, and 0 for rows in all, not known yet), also
    // a few times a second while the database works on a statement, as rows are laid out (rows
    // done, rows in all), and again and again while script code runs long; answering false
    // cancels the run. While the data is read the database's connection is the run's: whatever
    // the call lets run (window events) fails on it.
    std::function<bool(qint64 done, qint64 total)> progress;
    // How long the template's script, or one expression, may run before the run stops with an
    // error naming the report and the code.
    std::chrono::milliseconds scriptTimeLimit = std::chrono::seconds(30);
    // The most rows the run reads from all its views together: past it the run stops with a
    // ReportError, so that data that never ends (a recursive view) does not fill the memory.
    qint64 rowLimit = DefaultRowLimit;
    // The most the rows the run holds may take together, in bytes (their values and what holds
    // them): past it the run stops with a ReportError, so that rows of long texts do not fill the
    // memory long before the row limit. The database's batches in between hold a few megabytes.
    qint64 byteLimit = DefaultByteLimit;
    // How long the run may take to read its data, statements and rows of every view together,
    // also while the database works on a statement that gives no row: past it the run stops with
    // a ReportError. A PostgreSQL server is given the same limit for the run's statements, so
    // that they end there also when the program has gone.
    std::chrono::milliseconds dataTimeLimit = DefaultDataTimeLimit;
    // The functions the program adds to the script language of the template.
    ScriptFunctions functions;
    static constexpr qint64 DefaultRowLimit = 1'000'000; // some 20,000 pages of single-line rows
    // Some half a million rows of ten short fields; a run stopped there has grown by about as much.
    static constexpr qint64 DefaultByteLimit = qint64(256) << 20;
    // A million rows of ten short fields are read in some three seconds from a server on the
    // same computer: a minute leaves room for a slow network and a busy server.
    static constexpr std::chrono::milliseconds DefaultDataTimeLimit = std::chrono::minutes(1);
};

// Lays a template's rows out on pages. The run reads each data view once (a detail view in one
// statement for all master rows), then places bands top to bottom: on the first page the
// title, then on every page the page header; for each main row the group footers and headers
// whose field changed, the main view's detail bands, and for each detail view the detail
// bands of its rows that belong to the main row; at the end the open group footers and the
// summary. A band that does not fit above the page footer starts a new page. Page footers sit
// at the bottom of every page.
//
// "Page N of M": the page count is known only when the last page is made. System variables
// showing it are completed once the run ends; when an expression or the script reads
// PageCount, the run lays everything out a second time with the count known.
//
// Throws MissingFieldError when an element, group, criterion, sort or link names a field that
// its view does not deliver, ReportError for other faults of the template or its data.
class ReportGenerator
{
public:
    ReportGenerator(const ReportTemplate &reportTemplate, DataSource &source);
    ~ReportGenerator();

    Document generate(const GenerateOptions &options = {});
    // The number of passes the last run made (1 or 2).
    int passes() const { return m_passes; }

private:
    class Run;
    const ReportTemplate &m_template;
    DataSource &m_source;
    int m_passes = 0;
};

} // namespace report
