#pragma once

#include "platform/report/DisplayList.h"
#include "platform/report/PreviewTarget.h"
#include "platform/report/ReportTemplate.h"
#include "reports/host/TformReportCore.h"
#include "reports/store/ReportRecord.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <memory>

namespace reporttest {

// The clock of the report tests' server.
QDateTime serverNow();

// The text of every page of a PDF file, a line break after each page; empty when the file
// does not load. `pages`, when given, gets the number of pages.
QString pdfText(const QString &file, int *pages = nullptr);

// A small report on the "Stock" table: a detail band printing Item, optionally a field the
// table lacks; criteria on Category may be added by callers.
report::ReportTemplate stockReport(const QString &extraField = {});

// Keeps every document sent to the printer while it lives.
class PrintCapture
{
public:
    PrintCapture();
    ~PrintCapture();
    QList<report::Document> printed;
};

// A preview window without a window: keeps the document it is given.
class FakePreview : public report::PreviewTarget
{
public:
    QWidget *previewWidget() override { return nullptr; }
    bool runBusy(const std::function<bool(const Progress &progress)> &step) override;
    void setDocument(std::shared_ptr<const report::Document> document) override { shown = std::move(document); }
    std::shared_ptr<const report::Document> shown;
};

// A test database that holds the system tables beside the application's: once SetUp has
// called useForReportHosts(), every report host made in the test works on it, on the tests'
// server clock. TearDown takes back the hosts' database and the hooks tests set.
class ReportDatabaseTest : public testsupport::EngineTest
{
protected:
    void TearDown() override;

    void useForReportHosts();
    ReportRecord record(int number) const;
    int reportCount() const;
    int reportNumber(const QString &name) const;
};

// A database with the system tables (store, folders, dictionary, lookups), the application's
// tables and a small "Stock" table; every report host made in the test works on it.
class ReportsTest : public ReportDatabaseTest
{
protected:
    void SetUp() override;

    // Stores a report and answers its number.
    int addReport(const QString &name, int folder, const report::ReportTemplate &reportTemplate, int factory = 0,
        const QString &password = {});
    std::unique_ptr<TformReportCore> makeHost() const;
};

// The sample inventory of 2 March 2025 with the factory reports in the store, on a database
// that holds the system tables too; every report host made in the test works on it.
class SampleReportsTest : public ReportDatabaseTest
{
protected:
    void SetUp() override;

    // The factory reports' numbers by name.
    QMap<QString, int> factoryNumbers;
};

} // namespace reporttest
