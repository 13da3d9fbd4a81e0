/*
 * Runs the report host: it loads report records from the store into the engine, asks for passwords
 * and search criteria, and prints, previews, designs, saves, moves, renames and deletes reports.
 * The host keeps the current report's number, folder, name, item type and properties; loadReport,
 * TemplateNew, saveReport and SaveReportAs read and change them, and a number below 1 marks a
 * report never saved, so the next save inserts a new record. Errors thrown while running or saving
 * go through guarded, which shows them and returns false. ReportDesignSession forwards each call
 * to this host, and PrintReportByID and reportPrinterOf make a short-lived host for each print.
 */
#include "reports/host/TformReportCore.h"

#include "app/common/Messages.h"
#include "app/common/UserRegistry.h"
#include "app/printing/ReportPrinter.h"
#include "platform/report/PreviewTarget.h"
#include "platform/report/TemplateFormat.h"
#include "reports/criteria/TReportParam.h"
#include "reports/engine/DatabaseDataSource.h"
#include "reports/host/ReportDesignSession.h"
#include "reports/host/ReportDialogs.h"
#include "reports/host/ReportFileActions.h"
#include "reports/store/ReportPassword.h"

namespace {

const QString NoDataText = QStringLiteral("There is no data for this report.");

// The progress window of a long print, shown once the run knows how many rows it lays out.
class PrintProgress
{
public:
    // Holds a reference to the dialogs, so the ReportDialogs must outlive the progress object; in
    // this file it lives only for one generate call.
    PrintProgress(const ReportDialogs &dialogs, QWidget *owner, const QString &caption)
        : m_dialogs(dialogs)
        , m_owner(owner)
        , m_caption(caption)
    {
    }
    // Closes the window only if step opened it, so a run that never learned its row count leaves
    // nothing to close.
    ~PrintProgress()
    {
        if (m_shown && m_dialogs.closeProgress)
            m_dialogs.closeProgress();
    }
    // Always answers true, so the print can never be stopped from here; it only reports progress.
    bool step(qint64 done, qint64 total)
    {
        // While the data is read the rows in all are not known yet (0).
        if (total <= 0)
            return true;
        const ReportDialogs &d = m_dialogs;
        // Without both the show and set dialogs, nothing is shown and the run goes on.
        if (!d.showProgress || !d.setProgress)
            return true;
        // The window opens once, with the first known total as its maximum; later totals do not
        // change that maximum.
        if (!m_shown) {
            d.showProgress(m_owner, m_caption, total);
            m_shown = true;
        }
        d.setProgress(done);
        return true;
    }

private:
    const ReportDialogs &m_dialogs;
    QWidget *m_owner;
    QString m_caption;
    bool m_shown = false;
};

} // namespace

void ReportProperties::setPasswordTyped(const QString &typed)
{
    Password = EncodeReportPassword(typed);
}

// ------------------------------------------------------------------------------------ host

TformReportCore::TformReportCore(ReportCoreContext context, QObject *owner)
    : QObject(owner)
    , m_context(std::move(context))
    , m_store(m_context.systemDatabase)
    , m_source(std::make_unique<DatabaseDataSource>(m_context.database))
    , m_errorHandler([](const std::exception &error) {
        // Shows the error to the user, then returns true to mark it as handled.
        showReportError(error);
        return true;
    })
{
    // The engine reads through m_source, which the host owns, so the data source lives as long as
    // the engine's host.
    m_engine.setDataSource(m_source.get());
    // The criteria dialog is installed only when the context provides one; the lambda passes the
    // whole context so the dialog's panels can reach the databases.
    if (m_context.criteriaDialog)
        m_engine.setSearchCriteriaDialog([this](QWidget *owner, const report::ReportTemplate &reportTemplate,
                                             QList<report::SearchCriterion> &criteria) {
            return m_context.criteriaDialog(m_context, owner, reportTemplate, criteria);
        });
}

const DataDictionary &TformReportCore::dictionary() const
{
    // Read when first needed, not when the program starts, and kept for the session.
    if (!m_dictionary)
        m_dictionary = std::make_unique<DataDictionary>(DataDictionary::readOrEmpty(m_context.systemDatabase));
    return *m_dictionary;
}

TformReportCore::~TformReportCore() = default;

// With a null owner no QObject parent deletes the host, so the caller owns it, as PrintReportByID
// does with its unique_ptr.
TformReportCore *CreateReportCore(const ReportsContext &context, QObject *owner)
{
    return new TformReportCore(ReportCoreContext { context }, owner);
}

// The checks run in this order and the first match decides the message; anything else shows the
// exception's what() text.
void TformReportCore::showReportError(const std::exception &error)
{
    if (const auto *missing = dynamic_cast<const report::MissingFieldError *>(&error)) {
        // The engine's message names the column; the user reads "Field not found: ...".
        QString text = QString::fromLatin1(MissingFieldText);
        const QString message = missing->message();
        const qsizetype at = message.indexOf(QLatin1String("Column"));
        // Example: a message "Column not found: Name" gives at 0, and mid(6) drops the six letters
        // of "Column", so "Field not found: Name" is appended to MissingFieldText.
        if (message.contains(QLatin1String("Column not found")) && at >= 0)
            text += QStringLiteral("Field") + message.mid(at + 6);
        Messages::error(text);
        return;
    }
    if (const auto *reportError = dynamic_cast<const report::ReportError *>(&error)) {
        Messages::error(reportError->message());
        return;
    }
    if (const auto *dbError = dynamic_cast<const db::DbError *>(&error)) {
        Messages::error(dbError->message());
        return;
    }
    Messages::error(QString::fromLocal8Bit(error.what()));
}

// Any std::exception from the step becomes false; it is shown by the registered error handlers, or
// by a plain message when none handles it.
bool TformReportCore::guarded(const std::function<bool()> &step)
{
    try {
        return step();
    } catch (const std::exception &error) {
        if (!report::ErrorHandlers::handle(error))
            Messages::error(QString::fromLocal8Bit(error.what()));
        return false;
    }
}

// Runs its body once: later calls return true at once and leave the current report untouched.
bool TformReportCore::InitializeReportCore()
{
    if (m_initialized)
        return true;
    if (!m_store.isReadable()) {
        Messages::error(QStringLiteral("Report Item Pipeline could not be opened"));
        return false;
    }
    // All -1 means that no report is current yet.
    m_currentFolder = -1;
    m_currentType = -1;
    m_currentNumber = -1;
    m_currentName.clear();
    m_initialized = true;
    return true;
}

// Numbers below 1 are never looked up and give no record. A database error is shown and gives no
// record, without the "not found" message.
std::optional<ReportRecord> TformReportCore::findReport(int number, bool sayWhenMissing)
{
    std::optional<ReportRecord> record;
    try {
        if (number >= 1)
            record = m_store.find(number);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return std::nullopt;
    }
    if (!record && sayWhenMissing)
        Messages::error(QStringLiteral("Report not found!"));
    return record;
}

bool TformReportCore::askPassword(const ReportRecord &record)
{
    // A report without a password always passes; one with a password is refused when no password
    // dialog is provided.
    if (record.Password.isEmpty())
        return true;
    const auto &ask = m_context.dialogs.askReportPassword;
    return ask && ask(m_context.dialogOwner, record.Password);
}

// A template that cannot be read is reported and leaves the engine and the current report as they
// were.
bool TformReportCore::loadReport(const ReportRecord &record)
{
    report::ReportTemplate loaded;
    try {
        loaded = report::readTemplate(record.Template);
    } catch (const report::TemplateFormatError &e) {
        Messages::error(e.message());
        return false;
    }
    m_engine.setTemplate(loaded);
    m_currentNumber = record.Number;
    m_currentFolder = record.FolderNumber;
    m_currentName = record.Name;
    m_currentType = record.ItemType;
    // The properties dialog shows the loaded report's properties.
    m_properties = ReportProperties();
    m_properties.Description = record.Description;
    m_properties.Author = record.Author;
    m_properties.Version = record.Version;
    m_properties.Category = record.Category;
    m_properties.Password = record.Password;
    m_properties.Favorite = record.Favorite;
    m_properties.FactoryReport = record.isFactoryReport();
    m_properties.DateCreated = record.DateCreated;
    m_properties.DateModified = record.DateModified;
    return true;
}

void TformReportCore::TemplateNew()
{
    // The unique name is built in m_currentFolder, so callers set the folder before calling, as
    // DesignNewReport does.
    m_currentName = MakeNewReportName(m_currentFolder);
    // A number of -1 makes the next saveReport insert a new record.
    m_currentNumber = -1;
    m_currentType = ReportRecord::Report;
    m_properties = ReportProperties();
    report::ReportTemplate blank = report::ReportTemplate::blank();
    blank.name = m_currentName;
    m_engine.setTemplate(blank);
}

// A null key list leaves the engine's search dialog as it is.
void TformReportCore::ApplySearchCriteria(const TReportParam *slPrimKeys)
{
    if (!slPrimKeys)
        return;
    // The dialog is turned off before the given keys become the engine's criteria; previewAgain
    // turns it back on.
    m_engine.setSearchDialogEnabled(false);
    slPrimKeys->CreateSearchCriteria(m_engine, m_context.serverClock);
}

bool TformReportCore::PrintReport(int nReportID, const TReportParam *slPrimKeys)
{
    // Cleared first so no earlier report stays in the engine when the lookup or load fails.
    m_engine.reset();
    if (!InitializeReportCore() || nReportID < 1)
        return false;
    const std::optional<ReportRecord> record = findReport(nReportID, true);
    // The password is asked before the template is loaded, so a refused password never replaces
    // the engine's template.
    if (!record || !askPassword(*record) || !loadReport(*record))
        return false;
    ApplySearchCriteria(slPrimKeys);

    QWidget *owner = m_context.dialogOwner;
    const bool printed = guarded([&] {
        if (!m_engine.askCriteria(owner))
            return false;
        report::GenerateOptions options;
        options.functions = m_context.scriptFunctions;
        // An empty result is reported as noData rather than printed as a blank page.
        options.blankPageWhenNoData = false;
        PrintProgress progress(m_context.dialogs, owner, QStringLiteral("Printing %1").arg(m_currentName));
        options.progress = [&progress](qint64 done, qint64 total) { return progress.step(done, total); };
        const report::Document document = m_engine.generate(options);
        if (document.noData) {
            // Callers that print for given keys ask for silence: an empty report is not printed.
            if (!FNoDataNoDialog)
                Messages::information(NoDataText);
            return false;
        }
        // False when no print output is provided; the document is then generated but never
        // printed.
        return m_context.printOutput && m_context.printOutput(owner, document);
    });
    // The engine holds no report afterwards.
    m_engine.reset();
    return printed;
}

bool TformReportCore::PreviewReport(int nReportID, report::PreviewTarget *aPreviewer, const TReportParam *slPrimKeys)
{
    // Unlike PrintReport, the lookup and password come before the engine is reset, so a refusal
    // leaves the engine's current report in place.
    const std::optional<ReportRecord> record = findReport(nReportID, true);
    if (!record || !askPassword(*record))
        return false;
    m_engine.reset();
    if (!InitializeReportCore())
        return false;
    // Checked before loading, so a missing previewer leaves the engine empty after the reset.
    if (!aPreviewer) {
        Messages::error(QStringLiteral("Preview form not set"));
        return false;
    }
    if (!loadReport(*record))
        return false;
    ApplySearchCriteria(slPrimKeys);
    return generateInto(aPreviewer);
}

bool TformReportCore::generateInto(report::PreviewTarget *aPreviewer)
{
    // Shared by PreviewReport and previewAgain: it asks the criteria, generates inside the
    // previewer's busy state and hands over the finished document.
    return guarded([&] {
        if (!m_engine.askCriteria(aPreviewer->previewWidget()))
            return false;
        std::shared_ptr<report::Document> document;
        const bool done = aPreviewer->runBusy([&](const report::PreviewTarget::Progress &progress) {
            report::GenerateOptions options;
            options.functions = m_context.scriptFunctions;
            options.progress = progress;
            document = std::make_shared<report::Document>(m_engine.generate(options));
            // Returning false tells runBusy that the user cancelled, and then nothing is shown.
            return !document->cancelled;
        });
        if (!done || !document)
            return false;
        // An empty report is still handed to the previewer after the message.
        if (document->noData)
            Messages::information(NoDataText);
        aPreviewer->setDocument(document);
        return true;
    });
}

bool TformReportCore::previewAgain(report::PreviewTarget *aPreviewer)
{
    // Needs a report that was loaded or saved (number 1 or more); the template already in the
    // engine is run again.
    if (!aPreviewer || m_currentNumber < 1)
        return false;
    // Turned back on so that a rerun asks the search criteria again, even after given keys turned
    // the dialog off.
    m_engine.setSearchDialogEnabled(true);
    return generateInto(aPreviewer);
}

// Returns null when the criteria were cancelled, when the run was cancelled, or when generation
// threw, because the document is then never assigned.
std::shared_ptr<report::Document> TformReportCore::generateForPreview(
    QWidget *owner, std::function<bool(qint64 done, qint64 total)> progress)
{
    std::shared_ptr<report::Document> document;
    guarded([&] {
        if (!m_engine.askCriteria(owner))
            return false;
        report::GenerateOptions options;
        options.functions = m_context.scriptFunctions;
        options.progress = std::move(progress);
        document = std::make_shared<report::Document>(m_engine.generate(options));
        if (document->cancelled)
            document.reset();
        return true;
    });
    return document;
}

// Editing is allowed only when the stored registry value reads exactly "Y"; a missing value gives
// false.
bool TformReportCore::factoryEditingAllowed()
{
    return UserRegistry::readValue(QStringLiteral("\\Software\\Talvenmark\\Setup"), QStringLiteral("Edit Factory"))
               .toString()
        == QLatin1String("Y");
}

void TformReportCore::DesignReport(int nReportID)
{
    // The record is looked up without a "not found" message, so an unknown number silently opens
    // nothing.
    if (!InitializeReportCore() || nReportID < 1)
        return;
    const std::optional<ReportRecord> record = findReport(nReportID, false);
    if (!record || !loadReport(*record))
        return;
    if (record->isFactoryReport() && !factoryEditingAllowed()) {
        Messages::information(QStringLiteral(
            "This report is a \"factory report\". A copy will automatically \r\nbe made to protect the original."));
        const QString copyName = MakeUniqueReportName(record->Name, record->FolderNumber);
        // Cleared before SaveReportAs so the copy is inserted as a new record and the factory
        // record keeps its template and mark.
        m_currentNumber = -1;
        m_properties.FactoryReport = false;
        // The name is already unique in the folder, so no replace question comes up; if the save
        // fails, the designer is not opened.
        if (!SaveReportAs(copyName, record->FolderNumber, false))
            return;
    }
    runDesigner();
}

void TformReportCore::DesignNewReport(int nFolderId)
{
    // The folder is not checked here; a folder below 1 is only refused when the report is saved.
    if (!InitializeReportCore())
        return;
    m_currentFolder = nFolderId;
    TemplateNew();
    runDesigner();
}

void TformReportCore::runDesigner()
{
    if (!m_context.designer)
        return;
    // The session lives on the stack only while the designer runs, so the designer must not keep
    // it after it returns.
    ReportDesignSession session(*this);
    m_context.designer(m_context.dialogOwner, session);
}

bool TformReportCore::saveReport()
{
    return guarded([&] {
        // The server's clock is preferred so that every station stamps the same time; local time
        // is used only when the context has no clock.
        const QDateTime now = m_context.serverClock ? m_context.serverClock() : QDateTime::currentDateTime();
        // A number that no longer finds a record is treated as new and inserted into the current
        // folder.
        std::optional<ReportRecord> record = m_currentNumber >= 1 ? m_store.find(m_currentNumber) : std::nullopt;
        const bool isNew = !record;
        if (isNew) {
            record = ReportRecord();
            record->FolderNumber = m_currentFolder;
            if (record->FolderNumber < 1) {
                Messages::warning(QStringLiteral("Choose a folder to save the report in."));
                return false;
            }
        }
        // The template's own name is set to the report name before it is written, so the stored
        // template and the record agree.
        m_engine.reportTemplate().name = m_currentName;
        record->Name = m_currentName;
        record->Template = report::writeTemplate(m_engine.reportTemplate());
        record->Size = int(record->Template.size());
        // Example: after TemplateNew the type is Report; when nothing is known (-1) the record
        // also defaults to Report.
        record->ItemType = m_currentType > 0 ? m_currentType : int(ReportRecord::Report);
        record->DateModified = now;
        // An existing record keeps its creation date; only a new record gets now.
        if (!record->DateCreated.isValid())
            record->DateCreated = now;
        // Each text is cut to its limit (250, 30, 10, 30 characters) so it fits its column.
        record->Description = m_properties.Description.left(250);
        record->Author = m_properties.Author.left(30);
        record->Version = m_properties.Version.left(10);
        record->Category = m_properties.Category.left(30);
        record->Password = m_properties.Password;
        record->Favorite = m_properties.Favorite;
        record->FactoryReport = m_properties.FactoryReport ? 1 : 0;
        if (isNew)
            m_currentNumber = m_store.insert(*record);
        else
            m_store.update(*record);
        m_currentFolder = record->FolderNumber;
        m_properties.DateCreated = record->DateCreated;
        m_properties.DateModified = record->DateModified;
        return true;
    });
}

bool TformReportCore::SaveReportAs(const QString &name, int folder, bool askBeforeReplacing)
{
    // Only the blank check trims the name; the name is stored as it was given.
    if (name.trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("Enter a name for the report."));
        return false;
    }
    if (folder < 1) {
        Messages::warning(QStringLiteral("Choose a folder to save the report in."));
        return false;
    }
    std::optional<int> existing;
    if (!guarded([&] {
            existing = m_store.findByName(name, folder, m_currentNumber);
            return true;
        }))
        return false;
    if (existing) {
        // When askBeforeReplacing is false, the report of that name is replaced without a
        // question.
        if (askBeforeReplacing
            && !Messages::confirm(
                QStringLiteral("A report named \"%1\" already exists in this folder.\nDo you want to replace it?")
                    .arg(name)))
            return false;
        // The other report takes this one's template and properties; its number stays.
        m_currentNumber = *existing;
    } else if (m_currentNumber >= 1 && (name != m_currentName || folder != m_currentFolder)) {
        // Saved under another name or folder: a new report, the one designed before stays as it was.
        m_currentNumber = -1;
    }
    // Captured after the number was adjusted above, so a failed save restores the name, folder and
    // number as they stood just before it.
    const QString previousName = m_currentName;
    const int previousFolder = m_currentFolder;
    const int previousNumber = m_currentNumber;
    m_currentName = name;
    m_currentFolder = folder;
    // Example: report 12 "Sales" in folder 3 saved as "Sales 2" in folder 3, with no name clash,
    // gets number -1 and is inserted as a new record, while report 12 keeps its old template.
    if (!saveReport()) {
        m_currentName = previousName;
        m_currentFolder = previousFolder;
        m_currentNumber = previousNumber;
        return false;
    }
    return true;
}

void TformReportCore::ExportReports(int nReportNumber, const QStringList &aSelectedList)
{
    // Nothing is exported for a number below 1, even when the list names reports.
    if (nReportNumber < 1)
        return;
    if (const auto &exportReports = m_context.files.exportReports)
        exportReports(m_context.dialogOwner, m_context.systemDatabase, nReportNumber, aSelectedList);
}

bool TformReportCore::ImportReports(int nFolder)
{
    const auto &importReports = m_context.files.importReports;
    // False when the context provides no import action.
    return importReports && importReports(m_context.dialogOwner, m_context.systemDatabase, nFolder);
}

void TformReportCore::DeleteReports(int nReportNumber, const QStringList &aSelectedList)
{
    if (nReportNumber < 1)
        return;
    // Each report is deleted separately and asks its own confirmation.
    for (int n : selectedReportNumbers(nReportNumber, aSelectedList))
        DeleteReport(n);
}

void TformReportCore::DeleteReport(int number)
{
    const std::optional<ReportRecord> record = findReport(number, false);
    if (!record)
        return;
    guarded([&] {
        // A report already in the recycle bin is removed for good; any other report is moved to
        // the recycle bin.
        if (record->FolderNumber == ReportRecord::RecycleBin) {
            if (Messages::confirm(
                    QStringLiteral("Deleting this report from the recycle bin will permanently remove it.\n\n"
                                   "Are you sure the report \"%1\" should be removed permanently?")
                        .arg(record->Name)))
                m_store.remove(number);
        } else if (Messages::confirm(
                       QStringLiteral("Are you sure the report \"%1\"\n should be placed in the recycle bin?")
                           .arg(record->Name))) {
            m_store.recycle(number);
        }
        // Returns true even when the user declines, so only an exception counts as a failure.
        return true;
    });
}

void TformReportCore::RenameReport(int nReportID, const QString &sNewName)
{
    if (nReportID < 1 || !findReport(nReportID, false))
        return;
    // The new name is cut to the store's name length; it is not checked for being blank or for
    // clashing with another report.
    guarded([&] { return m_store.setName(nReportID, sNewName.left(ReportStore::NameCapacity)); });
}

void TformReportCore::MoveReports(int nReportNumber, int nNewFolder, const QStringList &aSelectedList)
{
    if (nReportNumber < 1)
        return;
    // Reports that are not found are skipped, and an error on one report does not stop the loop.
    for (int n : selectedReportNumbers(nReportNumber, aSelectedList))
        if (findReport(n, false))
            guarded([&] { return m_store.setFolder(n, nNewFolder); });
}

void TformReportCore::MarkAsFavoriteReport(int nReportID)
{
    if (nReportID < 1)
        return;
    // Toggles the mark, so a second call takes the report back off the favorites.
    guarded([&] { return m_store.toggleFavorite(nReportID); });
}

void TformReportCore::ChangeReportPassword(int nReportID)
{
    const std::optional<ReportRecord> record = findReport(nReportID, false);
    const auto &ask = m_context.dialogs.askChangeReportPassword;
    if (!record || !ask)
        return;
    // The dialog starts with the stored form and replaces it with the new stored form; an empty
    // result means no password.
    QString password = record->Password;
    if (ask(m_context.dialogOwner, password))
        guarded([&] { return m_store.setPassword(nReportID, password); });
}

QString TformReportCore::MakeUniqueReportName(const QString &name, int folder) const
{
    return m_store.makeUniqueName(name, folder);
}

QString TformReportCore::MakeNewReportName(int folder) const
{
    return MakeUniqueReportName(QStringLiteral("New Report"), folder);
}

QString TformReportCore::GetFolderName(int folder) const
{
    return m_store.folderName(folder);
}

bool PrintReportByID(
    const ReportsContext &context, int nReportID, const QString &sPrinterName, const TReportParam *criteria)
{
    // Printing needs a real printer name: empty or "None" prints nothing.
    if (sPrinterName.isEmpty() || sPrinterName == QLatin1String("None") || nReportID < 1)
        return false;
    std::unique_ptr<TformReportCore> host(CreateReportCore(context, nullptr));
    // A print for given keys stays silent when there is no data.
    host->FNoDataNoDialog = true;
    return host->PrintReport(nReportID, criteria);
}

// ------------------------------------------------------------------------------------ session

report::ReportTemplate &ReportDesignSession::reportTemplate()
{
    return m_host.engine().reportTemplate();
}

ReportProperties &ReportDesignSession::properties()
{
    return m_host.properties();
}

const DataDictionary &ReportDesignSession::dictionary() const
{
    return m_host.dictionary();
}

int ReportDesignSession::reportNumber() const
{
    return m_host.currentItemNumber();
}

int ReportDesignSession::folder() const
{
    return m_host.currentFolderId();
}

QString ReportDesignSession::reportName() const
{
    return m_host.CurrentReportName();
}

bool ReportDesignSession::save()
{
    return m_host.saveReport();
}

bool ReportDesignSession::saveAs(const QString &name, int folder)
{
    return m_host.SaveReportAs(name, folder);
}

std::shared_ptr<report::Document> ReportDesignSession::preview(
    QWidget *owner, std::function<bool(qint64 done, qint64 total)> progress)
{
    return m_host.generateForPreview(owner, std::move(progress));
}

ReportDesignSession::TestRun ReportDesignSession::testView(const report::DataView &view, int maxRows) const
{
    // Uses a fresh data source on the context's application database, separate from the host's
    // engine source, so a test run does not touch the report being designed.
    return DatabaseDataSource(m_host.context().database).testRun(view.sql, maxRows);
}

ReportPrinter reportPrinterOf(const ReportsContext &context)
{
    // The context is copied into the lambda, so the returned printer stays usable after the
    // caller's context is gone.
    return [context](int nReportID, const QString &sPrinterName, const QList<ReportCriterion> &criteria) {
        TReportParam params;
        // Each criterion's operatorOrdinal is cast to TCriteriaOperatorType, so it must be a valid
        // value of that enumeration.
        for (const ReportCriterion &c : criteria)
            params.AddCriteria(
                c.pipeline, c.fieldName, c.fieldAlias, TCriteriaOperatorType(c.operatorOrdinal), c.values, c.mandatory);
        return PrintReportByID(context, nReportID, sPrinterName, &params);
    };
}
