/*
 * Shows the program's pages and handles each clicked link itself. The constructor turns off
 * QTextBrowser's own link handling, so every click reaches followLink. Center links go to the
 * handler or to GoToCenter. Other links are resolved against the page last passed to navigate,
 * then either shown here or handed to the external opener or the desktop.
 */
#include "app/pages/ui/PageBrowser.h"

#include "app/pages/ProgramPages.h"
#include "app/services/ui/TdcApplicationServices.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

PageBrowser::PageBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    // Without these, QTextBrowser would load each clicked address itself, center links and web
    // pages included.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &PageBrowser::followLink);
}

void PageBrowser::navigate(const QUrl &url)
{
    m_page = url;
    const QString file = url.toLocalFile();
    if (url.isLocalFile() && !QFileInfo(file).isFile()) {
        setHtml(QStringLiteral("<h3>The page cannot be displayed</h3><p>%1 was not found.</p>")
                    .arg(QDir::toNativeSeparators(file).toHtmlEscaped()));
        return;
    }
    // Only .htm and .html are read as HTML; any other suffix leaves the kind for QTextBrowser to
    // decide.
    const QString suffix = QFileInfo(url.path()).suffix().toLower();
    const bool html = suffix == QLatin1String("htm") || suffix == QLatin1String("html");
    setSource(url, html ? QTextDocument::HtmlResource : QTextDocument::UnknownResource);
}

void PageBrowser::followLink(const QUrl &link)
{
    if (const auto center = ProgramPages::centerLink(link)) {
        if (m_centerLink)
            m_centerLink(center->centerTitle, center->value);
        else
            ApplicationServices().GoToCenter(center->centerTitle, center->value, QString());
        return;
    }
    const QUrl target = m_page.resolved(link);
    if (target.isLocalFile() || target.scheme().isEmpty()) {
        navigate(target);
        return;
    }
    if (m_external)
        m_external(target);
    else
        QDesktopServices::openUrl(target);
}
