/*
 * A child form whose only content is a page browser filling it edge to edge; CreateToolsPage
 * builds it inside a host and sends the browser to the URL that ProgramPages::pageUrl gives for a
 * page file.
 */
#include "app/tools/ui/TformToolsPage.h"

#include "app/pages/ProgramPages.h"
#include "app/pages/ui/PageBrowser.h"

#include <QVBoxLayout>

TformToolsPage::TformToolsPage(QWidget *aOwner, QWidget *aParent)
    : TChildForm(aOwner, aParent)
{
    setObjectName(QStringLiteral("formToolsPage"));
    setWindowTitle(QStringLiteral("Tools and Preferences"));
    ToolsBrowser = new PageBrowser(this);
    ToolsBrowser->setObjectName(QStringLiteral("ToolsBrowser"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolsBrowser);
}

void TformToolsPage::FindAddress(const QUrl &sURL)
{
    ToolsBrowser->navigate(sURL);
}

TformToolsPage *CreateToolsPage(QWidget *host, const QString &pagesFolder, const QString &pageFileName)
{
    // The owner is the host's top-level window, or none when no host is given, while the host
    // itself is the parent.
    auto *page = new TformToolsPage(host ? host->window() : nullptr, host);
    page->FindAddress(ProgramPages::pageUrl(pagesFolder, pageFileName));
    return page;
}
