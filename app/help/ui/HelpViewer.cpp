/*
 * Shows the program's HTML help pages, built into Qt resources under :/help, in a single help
 * window. HelpViewer is a function-local static singleton; it turns context numbers, topic names
 * or title keywords into qrc URLs and falls back to the contents page, with a notice, when nothing
 * matches. It creates its TformHelp window lazily and holds it in a QPointer. The window deletes
 * itself on close, after which the pointer reads null and the next request builds a new window.
 * setHelpContext stores a number on a widget and adds one F1 shortcut that asks the singleton for
 * that widget's page.
 */
#include "app/help/ui/HelpViewer.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

// The pages are compiled into the program's library; a static library must ask for them.
static void initHelpResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this helper sits outside the anonymous
    // one.
    Q_INIT_RESOURCE(help);
}

namespace {

const char *const ContextProperty = "talvenmarkHelpContext";

struct ContextPage
{
    int context;
    const char *page;
};

// The windows that have help, by the context numbers they ask for.
constexpr ContextPage ContextPages[] = {
    { 55, "customize-list-view.html" },
    { 61, "home-page.html" },
    { 78, "report-properties.html" },
    { 81, "security-groups.html" },
    { 91, "printing-templates.html" },
    { 1624, "contents.html" },
    { 1631, "purchase-inventory.html" },
    { 1635, "recipe-entry.html" },
    { 1649, "inventory-entry.html" },
};

// The qrc: URL form for the browser; the same file is ":/help/" plus the name for QFile.
QUrl resourcePage(const QString &name)
{
    return QUrl(QStringLiteral("qrc:/help/") + name);
}

bool pageExists(const QString &name)
{
    // pageForTopic is static and may run before the singleton's constructor has registered the
    // resources.
    initHelpResources();
    return QFile::exists(QStringLiteral(":/help/") + name);
}

QString pageTitle(const QString &name)
{
    QFile file(QStringLiteral(":/help/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The lazy match stops at the first closing tag, and because "." does not match a line break,
    // a title split over lines gives an empty string. The pattern is compiled once.
    static const QRegularExpression title(
        QStringLiteral("<title>(.*?)</title>"), QRegularExpression::CaseInsensitiveOption);
    return title.match(QString::fromUtf8(file.readAll())).captured(1);
}

} // namespace

TformHelp::TformHelp(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
    , m_notice(new QLabel(this))
    , m_btnContents(new QPushButton(QStringLiteral("&Contents"), this))
    , m_btnBack(new QPushButton(QStringLiteral("&Back"), this))
    , m_btnForward(new QPushButton(QStringLiteral("&Forward"), this))
{
    setWindowTitle(QStringLiteral("Talvenmark Inventory Help"));
    resize(560, 440);
    m_notice->setWordWrap(true);
    m_notice->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnContents);
    buttons->addWidget(m_btnBack);
    buttons->addWidget(m_btnForward);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_notice);
    layout->addWidget(m_browser, 1);
    // Both start disabled and follow the browser's history signals.
    m_btnBack->setEnabled(false);
    m_btnForward->setEnabled(false);
    setTabOrder(m_btnContents, m_btnBack);
    setTabOrder(m_btnBack, m_btnForward);
    setTabOrder(m_btnForward, m_browser);

    connect(m_btnContents, &QPushButton::clicked, this, [this] { showPage(HelpViewer::contentsPage()); });
    connect(m_btnBack, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_btnForward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_btnBack, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_btnForward, &QWidget::setEnabled);
    // Any navigation hides the notice, including Back, Forward and links followed in the page.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { m_notice->hide(); });
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void TformHelp::showPage(const QUrl &page, const QString &notice)
{
    // The source is set before the notice, so the hide triggered by the change cannot remove the
    // notice of the page shown now.
    m_browser->setSource(page);
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
}

QUrl TformHelp::currentPage() const
{
    return m_browser->source();
}

HelpViewer::HelpViewer()
{
    initHelpResources();
}

HelpViewer &HelpViewer::instance()
{
    // Built on the first call; later calls return the same object.
    static HelpViewer viewer;
    return viewer;
}

QUrl HelpViewer::pageForContext(int context)
{
    // Linear search; an unknown number gives an empty URL.
    for (const ContextPage &entry : ContextPages) {
        if (entry.context == context)
            return resourcePage(QString::fromLatin1(entry.page));
    }
    return {};
}

QUrl HelpViewer::pageForTopic(const QString &topic)
{
    QString name = topic.trimmed();
    // "/recipe-entry.html" and "recipe-entry.html" both become "recipe-entry.html".
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    // An empty name, any name containing "..", or a name with no resource gives an empty URL.
    if (name.isEmpty() || name.contains(QStringLiteral("..")) || !pageExists(name))
        return {};
    return resourcePage(name);
}

QUrl HelpViewer::contentsPage()
{
    return resourcePage(QStringLiteral("contents.html"));
}

TformHelp *HelpViewer::ensureWindow()
{
    // m_window reads null again once a closed window has deleted itself.
    if (m_window == nullptr) {
        m_window = new TformHelp;
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return m_window;
}

void HelpViewer::show(const QUrl &page, const QString &notice)
{
    TformHelp *window = ensureWindow();
    window->showPage(page, notice);
    // Raising and activating also bring an already open window to the front.
    window->show();
    window->raise();
    window->activateWindow();
}

void HelpViewer::ShowTableOfContents()
{
    show(contentsPage());
}

void HelpViewer::DisplayHelpByContext(int context)
{
    // Context 0 shows nothing at all.
    if (context == 0)
        return;
    const QUrl page = pageForContext(context);
    if (page.isEmpty()) {
        show(contentsPage(),
            QStringLiteral("There is no help topic for this window (help context %1). "
                           "Choose a topic from the contents below.")
                .arg(context));
        return;
    }
    show(page);
}

void HelpViewer::DisplayTopic(const QString &topic)
{
    const QUrl page = pageForTopic(topic);
    if (page.isEmpty()) {
        // A blank topic shows the contents without a notice.
        if (topic.trimmed().isEmpty())
            show(contentsPage());
        else
            show(contentsPage(), QStringLiteral("The help topic \"%1\" was not found.").arg(topic));
        return;
    }
    show(page);
}

void HelpViewer::ShowHelp(const QString &keyword)
{
    const QString wanted = keyword.trimmed();
    if (!wanted.isEmpty()) {
        // Pages come sorted by file name, so when two titles match, the page whose name sorts
        // first wins.
        const QStringList pages
            = QDir(QStringLiteral(":/help")).entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name);
        for (const QString &name : pages) {
            if (pageTitle(name).contains(wanted, Qt::CaseInsensitive)) {
                show(resourcePage(name));
                return;
            }
        }
    }
    show(contentsPage(), wanted.isEmpty() ? QString() : QStringLiteral("No topic matches \"%1\".").arg(wanted));
}

void HelpViewer::SoftShutDown()
{
    // Closing also deletes the window, through WA_DeleteOnClose.
    if (m_window != nullptr)
        m_window->close();
}

void setHelpContext(QWidget *window, int context)
{
    if (window == nullptr)
        return;
    window->setProperty(ContextProperty, context);
    // A second call only updates the stored number; the named shortcut prevents a duplicate.
    if (window->findChild<QShortcut *>(QStringLiteral("helpShortcut"), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    f1->setObjectName(QStringLiteral("helpShortcut"));
    // F1 fires only while this window is the active one.
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, window,
        [window] { HelpViewer::instance().DisplayHelpByContext(helpContext(window)); });
}

int helpContext(const QWidget *window)
{
    // A null window, or one with no property, gives 0, which DisplayHelpByContext ignores.
    return window != nullptr ? window->property(ContextProperty).toInt() : 0;
}
