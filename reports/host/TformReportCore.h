#pragma once

#include "app/printing/ReportPrinter.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportErrors.h"
#include "reports/host/ReportProperties.h"
#include "reports/host/ReportsContext.h"
#include "reports/store/DataDictionary.h"
#include "reports/store/ReportStore.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TReportParam;
class DatabaseDataSource;
class ReportDesignSession;
namespace report {
class PreviewTarget;
}

// What a report host works on: the reports' context (the application database the reports
// read, the system database that keeps the store and the dictionary, the server's clock for
// save times, the windows it opens) and the window that owns the host's dialogs.
struct ReportCoreContext : ReportsContext
{
    QWidget *dialogOwner = nullptr;
};

// The report engine host: prints, previews and designs the reports of the store by their
// number, and recycles, deletes, renames, moves, marks and protects them. It shows no window
// of its own; the designer, the preview and the report dialogs are handed to it.
//
// While a host lives its error handler is the one report failures reach: a field the report
// needs and its data lacks shows "This report cannot be generated. ..." once. Freeing a host
// brings back the handler before it.
class TformReportCore : public QObject
{
    Q_OBJECT
public:
    explicit TformReportCore(ReportCoreContext context, QObject *owner = nullptr);
    ~TformReportCore() override;

    static constexpr const char *MissingFieldText
        = "This report cannot be generated.  This report definition requires a data field that is not present in the "
          "current set of data.\n\n";

    // --- operations by report number
    bool PrintReport(int nReportID, const TReportParam *slPrimKeys);
    bool PreviewReport(int nReportID, report::PreviewTarget *aPreviewer, const TReportParam *slPrimKeys);
    // The previewed report once more: its search criteria are asked again (with the values
    // given last) and it is laid out into the previewer. False when the user cancelled, the
    // run failed or the engine holds no previewed report; the previewer then keeps its pages.
    bool previewAgain(report::PreviewTarget *aPreviewer);
    void DesignReport(int nReportID);
    void DesignNewReport(int nFolderId);
    void DeleteReports(int nReportNumber, const QStringList &aSelectedList);
    void RenameReport(int nReportID, const QString &sNewName);
    void MoveReports(int nReportNumber, int nNewFolder, const QStringList &aSelectedList);
    void MarkAsFavoriteReport(int nReportID);
    void ChangeReportPassword(int nReportID);
    // Report files, through the context's file actions (ReportFileActions.h).
    void ExportReports(int nReportNumber, const QStringList &aSelectedList);
    bool ImportReports(int nFolder);

    QString MakeUniqueReportName(const QString &name, int folder) const;
    QString MakeNewReportName(int folder) const;
    QString GetFolderName(int folder) const;
    // Factory reports are edited themselves (not copied) when the user's setting
    // "\Software\Talvenmark\Setup" "Edit Factory" is exactly "Y".
    static bool factoryEditingAllowed();

    // Print without the no-data message: a report without data then prints nothing, says
    // nothing and answers false.
    bool FNoDataNoDialog = false;

    // --- the report in the engine
    int currentItemNumber() const { return m_currentNumber; }
    int currentFolderId() const { return m_currentFolder; }
    int currentItemType() const { return m_currentType; }
    QString CurrentReportName() const { return m_currentName; }
    report::ReportEngine &engine() { return m_engine; }
    ReportProperties &properties() { return m_properties; }
    const DataDictionary &dictionary() const;
    ReportStore &store() { return m_store; }
    const ReportCoreContext &context() const { return m_context; }

    // --- saving, as the designer's session uses it
    bool saveReport();
    bool SaveReportAs(const QString &name, int folder, bool askBeforeReplacing = true);
    // Lays the engine's report out, asking its criteria; the failure is shown and null answered,
    // as it is when `progress` stops the run.
    std::shared_ptr<report::Document> generateForPreview(
        QWidget *owner, std::function<bool(qint64 done, qint64 total)> progress = {});

    // Shows a report failure the way a host does: the missing-field message, or the error's text.
    static void showReportError(const std::exception &error);

private:
    bool InitializeReportCore();
    std::optional<ReportRecord> findReport(int number, bool sayWhenMissing);
    bool askPassword(const ReportRecord &record);
    bool loadReport(const ReportRecord &record);
    void TemplateNew();
    void ApplySearchCriteria(const TReportParam *slPrimKeys);
    bool generateInto(report::PreviewTarget *aPreviewer);
    void DeleteReport(int number);
    // Runs a report step, handing a failure to the newest error handler.
    bool guarded(const std::function<bool()> &step);
    void runDesigner();

    ReportCoreContext m_context;
    ReportStore m_store;
    mutable std::unique_ptr<DataDictionary> m_dictionary;
    std::unique_ptr<DatabaseDataSource> m_source;
    report::ReportEngine m_engine;
    report::ScopedErrorHandler m_errorHandler;
    ReportProperties m_properties;
    bool m_initialized = false;
    int m_currentNumber = -1;
    int m_currentFolder = -1;
    int m_currentType = -1;
    QString m_currentName;
};

// A new host over the context, its dialogs owned by none; its owner frees it (none: the caller
// does).
TformReportCore *CreateReportCore(const ReportsContext &context, QObject *owner);

// Prints report `nReportID` through a host of its own over the context, with the caller's
// criteria and without the no-data message. Nothing happens (false) for the printer name
// "None" or an empty one or a number below 1. The report prints with the printer setup of its
// own template.
bool PrintReportByID(
    const ReportsContext &context, int nReportID, const QString &sPrinterName, const TReportParam *criteria);

// PrintReportByID over the context as a report printer (app/printing/ReportPrinter.h), through
// which windows that link no report code print their forms.
ReportPrinter reportPrinterOf(const ReportsContext &context);
