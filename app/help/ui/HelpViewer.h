#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

// The help window: the program's HTML help pages in a browser with Contents, Back and Forward.
class TformHelp : public QWidget
{
    Q_OBJECT
public:
    explicit TformHelp(QWidget *parent = nullptr);

    // Shows a page; a notice (when not empty) stands above it, e.g. that no topic was found.
    void showPage(const QUrl &page, const QString &notice = {});

    QTextBrowser *browser() const { return m_browser; }
    QLabel *noticeLabel() const { return m_notice; }
    QUrl currentPage() const;

private:
    QTextBrowser *m_browser;
    QLabel *m_notice;
    QPushButton *m_btnContents;
    QPushButton *m_btnBack;
    QPushButton *m_btnForward;
};

// Maps help-context numbers and topics to the help pages and shows them in the one help window.
class HelpViewer
{
public:
    static HelpViewer &instance();

    // The page of a context number, or an empty URL when the program has none for it.
    static QUrl pageForContext(int context);
    // The page of a topic, "/name.html" or "name.html" alike; empty when there is none.
    static QUrl pageForTopic(const QString &topic);
    static QUrl contentsPage();

    void ShowTableOfContents();
    // Context 0 means the window has no help; other unknown numbers show the contents and say so.
    void DisplayHelpByContext(int context);
    void DisplayTopic(const QString &topic);
    // The first page whose title contains the keyword (ignoring case), else the contents.
    void ShowHelp(const QString &keyword);
    // Closes the help window.
    void SoftShutDown();

    TformHelp *window() const { return m_window; }

private:
    HelpViewer();
    TformHelp *ensureWindow();
    void show(const QUrl &page, const QString &notice = {});

    QPointer<TformHelp> m_window;
};

// Gives a window its help context: F1 in it opens its page.
void setHelpContext(QWidget *window, int context);
int helpContext(const QWidget *window);
