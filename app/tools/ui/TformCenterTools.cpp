/*
 * Runs the Tools center. Its single child is the tools page, created on demand and found by its
 * caption, and shown only to users who pass the Tools-center permission. A value handed to the
 * center is taken as a keyword, posted as a command number, and later dispatched by runCommand to
 * one of the launchers in m_windows. windowsOf builds those launchers from the program context:
 * the center's own dialogs plus the windows the context's ToolWindows carries. Permission checks
 * go through the context's canUserDoOperation, which tests can replace.
 */
#include "app/tools/ui/TformCenterTools.h"

#include "app/common/DatabaseErrorReport.h"
#include "app/common/Messages.h"
#include "app/data/PermissionCodes.h"
#include "app/dialogs/ui/TformTypeEntry.h"
#include "app/security/ui/TformSecurity.h"
#include "app/services/ProgramContext.h"
#include "app/services/ui/CenterActionManager.h"
#include "app/tools/ui/TformProgramDefaults.h"
#include "app/tools/ui/TformToolsPage.h"

namespace {

const QString PageCaption = QStringLiteral("Tools and Preferences");
const QString PageFile = QStringLiteral("ToolsPageInventory.htm");

// An empty launcher does nothing, so a tool whose window the context lacks is ignored.
void open(const TformCenterTools::WindowLauncher &launcher, QWidget *owner)
{
    if (launcher)
        launcher(owner);
}

} // namespace

TformCenterTools::TformCenterTools(const ProgramContext &program, QObject *owner)
    : TCustomCenter(QStringLiteral("Tools"), owner)
    , m_windows(windowsOf(program))
    , m_canUserDoOperation(program.canUserDoOperation)
    , m_pagesFolder(program.pagesFolder)
{
}

TChildForm *TformCenterTools::CreateMainChild()
{
    // The caption is set here because CreateToolsList and ShowCurrentChild find the page by this
    // exact text.
    auto *page = CreateToolsPage(ParentFrame(), m_pagesFolder, PageFile);
    page->setWindowTitle(PageCaption);
    return page;
}

TformToolsPage *TformCenterTools::ToolsPage() const
{
    for (TChildForm *child : ChildForms())
        if (auto *page = qobject_cast<TformToolsPage *>(child))
            return page;
    return nullptr;
}

void TformCenterTools::CreateToolsList()
{
    // This early return keeps a second call from adding a duplicate page.
    for (TChildForm *child : ChildForms())
        if (child && child->windowTitle() == PageCaption)
            return;
    if (TChildForm *page = CreateMainChild())
        AddChild(page);
}

void TformCenterTools::ShowCurrentChild(QObject *)
{
    // A CurrentChild of -1 means nothing has been shown yet. The page is created, and every child
    // carrying the page caption is shown through the permission check.
    if (CurrentChild() == -1) {
        // A value handed over before the page was ever shown waits for the next call.
        CreateToolsList();
        for (int i = 0; i < ChildForms().size(); ++i)
            if (ChildForms()[i] && ChildForms()[i]->windowTitle() == PageCaption)
                showToolsPage(i);
        return;
    }
    // The pending value is cleared before the keyword runs, so a later ShowCurrentChild shows the
    // page instead of repeating the tool.
    if (HasPendingFind()) {
        const QString keyword = PendingFindValue();
        PassFindInfomation(QString(), QString());
        RunToolKeyword(keyword);
        return;
    }
    showToolsPage(CurrentChild());
}

void TformCenterTools::showToolsPage(int index)
{
    // A refused user sees the warning, and ShowChild is never reached.
    if (!allowed(permission::ToolsCenter)) {
        Messages::warning(permission::accessDeniedWarningText());
        return;
    }
    // value() yields null for an index out of range, which skips show and focus; ShowChild is
    // still called.
    if (TChildForm *page = ChildForms().value(index)) {
        page->show();
        page->setFocus();
    }
    ShowChild(index);
}

void TformCenterTools::RunToolKeyword(const QString &keyword)
{
    // The command is posted rather than run, so the window opens after the current event finishes;
    // unknown keywords do nothing.
    if (const std::optional<ToolKeyword> entry = toolKeyword(keyword))
        PostCenterCommand(entry->command);
}

void TformCenterTools::CenterCommand(int command)
{
    runCommand(command);
}

void TformCenterTools::runCommand(int command)
{
    const std::optional<ToolKeyword> entry = toolCommand(command);
    if (!entry)
        return;
    // Entries with permission 0 skip the check; when refuseUnless reports a refusal, nothing
    // opens.
    if (permission::refuseUnless(entry->permission == 0 || allowed(entry->permission)))
        return;
    const Windows &windows = m_windows;
    QWidget *owner = ownerWindow();
    try {
        switch (entry->command) {
        case ToolKeyword::ProgramDefaults:
            open(windows.programDefaults, owner);
            break;
        case ToolKeyword::InventoryCategories:
        case ToolKeyword::RecipeCategories:
            // Both category commands share one list editor and differ only in the table name:
            // InventoryCategory or RecipeCategory.
            if (windows.typeList)
                windows.typeList(owner,
                    entry->command == ToolKeyword::InventoryCategories ? QStringLiteral("InventoryCategory")
                                                                       : QStringLiteral("RecipeCategory"));
            break;
        case ToolKeyword::ImportProducts:
            open(windows.importProducts, owner);
            break;
        case ToolKeyword::ImportProductSales:
            open(windows.importProductSales, owner);
            break;
        case ToolKeyword::InitialStock:
            open(windows.initialCount, owner);
            break;
        case ToolKeyword::CostUpdate:
            open(windows.costUpdate, owner);
            break;
        case ToolKeyword::UserSecurity:
            open(windows.security, owner);
            break;
        case ToolKeyword::PrinterTemplates:
            open(windows.printerTemplates, owner);
            break;
        }
    } catch (const db::DbError &error) {
        // Only database errors are caught here, and the report names the keyword, for example
        // "opening the tool "defaults"".
        DatabaseErrorReport::show(QStringLiteral("opening the tool \"%1\"").arg(entry->keyword), error);
    }
}

bool TformCenterTools::allowed(int operation) const
{
    // With no check bound, every permission is denied.
    return m_canUserDoOperation && m_canUserDoOperation(operation);
}

QWidget *TformCenterTools::ownerWindow() const
{
    // The owner is the tools page's top-level window, falling back to the parent frame's window,
    // and then to null.
    if (TformToolsPage *page = ToolsPage())
        return page->window();
    return ParentFrame() ? ParentFrame()->window() : nullptr;
}

TformCenterTools::Windows TformCenterTools::windowsOf(const ProgramContext &program)
{
    const ToolWindows &other = program.tools;
    Windows windows;
    // ShowProgramDefaults(owner) reads its database from ApplicationServices(), not from the
    // program context.
    windows.programDefaults = [](QWidget *owner) { ShowProgramDefaults(owner); };
    windows.typeList
        = [database = program.database, clock = program.serverClock](QWidget *owner, const QString &tableName) {
              const TypeListTable table(database, tableName, clock);
              EditTypeList(owner, nullptr, {}, table);
          };
    windows.importProducts = other.showImportProducts;
    windows.importProductSales = other.showImportProductSales;
    windows.initialCount = other.showInitialCount;
    windows.costUpdate = other.showCostUpdate;
    windows.security = [](QWidget *owner) { ShowSecurity(owner); };
    windows.printerTemplates = other.showPrinterTemplates;
    return windows;
}

void RegisterToolsCenter(QWidget *panel, CenterActionManager &manager, const ProgramContext &program)
{
    TCustomCenter::BuildCenter(new TformCenterTools(program), panel, manager);
}
