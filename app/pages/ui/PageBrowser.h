#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <functional>

// The browser pane of the Home and Tools pages: shows the local HTML pages and follows their
// links the program's way. A center link ("~Inventory`1234") goes to that center with its
// value; a link to another local page opens it here; any other address opens in the default
// browser.
class PageBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    using CenterLinkHandler = std::function<void(const QString &centerTitle, const QString &value)>;
    using ExternalOpener = std::function<bool(const QUrl &url)>;

    explicit PageBrowser(QWidget *parent = nullptr);

    // Shows the page; a page that cannot be read shows a notice that says so.
    void navigate(const QUrl &url);
    // Follows a link of the page shown, as a click on it does.
    void followLink(const QUrl &link);
    QUrl currentPage() const { return m_page; }

    // Replaces GoToCenter of the application services (tests).
    void setCenterLinkHandler(CenterLinkHandler handler) { m_centerLink = std::move(handler); }
    void setExternalOpener(ExternalOpener opener) { m_external = std::move(opener); }

private:
    CenterLinkHandler m_centerLink;
    ExternalOpener m_external;
    QUrl m_page;
};
