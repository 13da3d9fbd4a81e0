/*
 * Puts the home page into the Home center. The center makes one TformHomePage from its HomeContext
 * and points it at the page file in the context's pages folder. Each time the center is shown, it
 * focuses that page and refreshes its visible quick views. RegisterHomeCenter creates the center
 * from the program's context.
 */
#include "app/home/ui/TformCenterHome.h"

#include "app/pages/ProgramPages.h"
#include "app/services/ui/CenterActionManager.h"

namespace {

const QString PageCaption = QStringLiteral("Home");
const QString PageFile = QStringLiteral("HomePageInventory.htm");
constexpr int HomeMenuItem = 1;

} // namespace

TformCenterHome::TformCenterHome(HomeContext context, QObject *owner)
    : TCustomCenter(QStringLiteral("Home"), owner)
    , m_context(std::move(context))
{
}

TformHomePage *TformCenterHome::HomePage() const
{
    // The first child form that is a home page; null when no child is one.
    for (TChildForm *child : ChildForms())
        if (auto *page = qobject_cast<TformHomePage *>(child))
            return page;
    return nullptr;
}

TChildForm *TformCenterHome::CreateMainChild()
{
    QWidget *frame = ParentFrame();
    // The page's owner is the frame's window, or null when the center has no frame.
    auto *page = new TformHomePage(m_context, frame ? frame->window() : nullptr, frame);
    page->FindAddress(ProgramPages::pageUrl(m_context.pagesFolder, PageFile));
    page->setWindowTitle(PageCaption);
    return page;
}

void TformCenterHome::ShowCurrentChild(QObject *sender)
{
    TCustomCenter::ShowCurrentChild(sender);
    // Runs after the base class has shown the child, and only when a home page exists.
    if (TformHomePage *page = HomePage()) {
        page->setFocus();
        page->UpdatePanels();
    }
}

void RegisterHomeCenter(QWidget *panel, CenterActionManager &manager, const ProgramContext &program)
{
    TCustomCenter::BuildCenter(new TformCenterHome(homeContextOf(program)), panel, manager, true, HomeMenuItem);
}
