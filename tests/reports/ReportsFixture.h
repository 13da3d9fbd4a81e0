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

// The tests' printer: the print output of the tests' reports context. It keeps what is sent
// to it while a PrintCapture is open on it and prints nothing otherwise.
class TestPrinter
{
public:
    report::PrintOutput output();

private:
    friend class PrintCapture;
    QList<report::Document> *m_capture = nullptr;
};

// Keeps every document sent to the printer while it lives.
class PrintCapture
{
public:
    explicit PrintCapture(TestPrinter &printer);
    ~PrintCapture();
    QList<report::Document> printed;

private:
    TestPrinter &m_printer;
    QList<report::Document> *m_before;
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
// called useForReportHosts(), the reports context of the test works on it, on the tests'
// server clock, printing on the tests' printer. A test adds the windows its hosts open to the
// context before it makes them.
class ReportDatabaseTest : public testsupport::EngineTest
{
protected:
    void useForReportHosts();
    ReportRecord record(int number) const;
    int reportCount() const;
    int reportNumber(const QString &name) const;

    TestPrinter printer;
    ReportsContext reports;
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
    // A host over the test's reports context.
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
