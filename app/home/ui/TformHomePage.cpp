/*
 * Builds the Home page: a page browser beside a fixed-width column, with the "Configure Panels"
 * button above a scrollable QuickViewGroup holding one panel per entry of quickViewPanels().
 * Panels start hidden or shown as designed, and then the user's saved visible set and order
 * replace that. Each change of visibility or order is written back at once, and again when the
 * page is destroyed. A refresh fills each visible panel from a QuickViewData over the context's
 * database. Links in the alerts panel lead to the Inventory center, and links in the orders panel
 * lead to receiving the order.
 */
#include "app/home/ui/TformHomePage.h"

#include "app/common/Messages.h"
#include "app/common/ui/FormControls.h"
#include "app/data/PermissionCodes.h"
#include "app/help/ui/HelpViewer.h"
#include "app/home/QuickViewPanels.h"
#include "app/home/ui/QuickViewGroup.h"
#include "app/home/ui/QuickViewPanel.h"
#include "app/home/ui/TformSelectQuickViews.h"
#include "app/pages/ui/PageBrowser.h"
#include "app/services/ProgramContext.h"
#include "app/services/ui/TdcApplicationServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor ColumnColor(161, 156, 157);
const QColor TitleColor(161, 38, 34);

void paint(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace

HomeContext homeContextOf(const ProgramContext &program)
{
    HomeContext context;
    context.database = program.database;
    // The clock is read on each call, so a page left open past midnight takes the new date for its
    // sales periods.
    context.today = [now = program.now] { return now().date(); };
    context.canUserDoOperation = program.canUserDoOperation;
    context.receiveOrder = program.receiveOrder;
    // Going to a center runs through the application services, with the center, value and field
    // passed unchanged.
    context.goToCenter = [](const QString &center, const QString &value, const QString &field) {
        ApplicationServices().GoToCenter(center, value, field);
    };
    context.chooseQuickViews = &ShowQuickViewSelection;
    context.pagesFolder = program.pagesFolder;
    return context;
}

TformHomePage::TformHomePage(HomeContext context, QWidget *aOwner, QWidget *aParent)
    : TChildForm(aOwner, aParent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("formHomePage"));
    setWindowTitle(QStringLiteral("Home Page"));
    setHelpContext(this, HelpContext);
    buildBrowser();
    // The column, with its group, must exist before buildPanels adds the panels to that group.
    buildQuickViewColumn();
    buildPanels();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(HomeBrowser, 1);
    layout->addWidget(panelQuickViews);

    // Read only after the panels exist, so the user's saved set overrides each panel's design
    // visibility; the saved order follows.
    setVisiblePanels(QuickViewSettings::readVisible());
    QuickViewGroupPanels->setOrder(QuickViewSettings::readOrder());
}

TformHomePage::~TformHomePage()
{
    // Writes the final visibility and order even when no earlier change saved them.
    saveSettings();
}

void TformHomePage::buildBrowser()
{
    HomeBrowser = new PageBrowser(this);
    HomeBrowser->setObjectName(QStringLiteral("HomeBrowser"));
    // The page is laid out to fit: it shows no scroll bars.
    HomeBrowser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HomeBrowser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HomeBrowser->setCenterLinkHandler([this](const QString &center, const QString &value) {
        if (m_context.goToCenter)
            m_context.goToCenter(center, value, QString());
    });
}

void TformHomePage::buildQuickViewColumn()
{
    panelQuickViews = new QWidget(this);
    panelQuickViews->setObjectName(QStringLiteral("panelQuickViews"));
    panelQuickViews->setFixedWidth(QuickViewColumnWidth);
    paint(panelQuickViews, ColumnColor);

    labQuickViews = new QLabel(QStringLiteral("Quick View Panels"), panelQuickViews);
    labQuickViews->setObjectName(QStringLiteral("labQuickViews"));
    labQuickViews->setAlignment(Qt::AlignCenter);
    labQuickViews->setMinimumHeight(24);
    paint(labQuickViews, TitleColor);
    QPalette white = labQuickViews->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    labQuickViews->setPalette(white);
    QFont bold = labQuickViews->font();
    bold.setBold(true);
    labQuickViews->setFont(bold);

    btnChoose = namedButton(QStringLiteral("Configure Panels"), QStringLiteral("btnChoose"), panelQuickViews);
    connect(btnChoose, &QPushButton::clicked, this, &TformHomePage::ConfigurePanels);

    QuickViewGroupPanels = new QuickViewGroup;
    QuickViewGroupPanels->setObjectName(QStringLiteral("QuickViewGroup"));
    paint(QuickViewGroupPanels, ColumnColor);
    // Each reordering by drag is written at once, not only when the page closes.
    connect(QuickViewGroupPanels, &QuickViewGroup::orderChanged, this, [this] { saveSettings(); });
    scrollQuickViews = new QScrollArea(panelQuickViews);
    scrollQuickViews->setObjectName(QStringLiteral("scrollQuickViews"));
    scrollQuickViews->setFrameShape(QFrame::NoFrame);
    scrollQuickViews->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollQuickViews->setWidgetResizable(true);
    // The scroll area takes ownership of the parentless group, and setWidgetResizable lets the
    // group follow the column's width.
    scrollQuickViews->setWidget(QuickViewGroupPanels);
    paint(scrollQuickViews->viewport(), ColumnColor);

    auto *layout = new QVBoxLayout(panelQuickViews);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(labQuickViews);
    auto *button = new QHBoxLayout;
    button->setContentsMargins(14, 0, 14, 0);
    button->addWidget(btnChoose);
    layout->addLayout(button);
    layout->addWidget(scrollQuickViews, 1);
}

void TformHomePage::buildPanels()
{
    for (const QuickViewPanelInfo &info : quickViewPanels()) {
        auto *panel = new QuickViewPanel(info.view, info.designCaption);
        panel->setObjectName(info.panelName);
        QuickViewGroupPanels->addPanel(panel);
        // Design visibility is set after the panel joins the group; the saved set read in the
        // constructor then replaces it.
        panel->setVisible(info.designVisible);
        m_panels.insert(info.view, panel);
        // Only the alerts and orders panels have their links connected; links in the sales panels
        // lead nowhere.
        if (info.view == QuickView::InventoryAlerts)
            connect(panel, &QuickViewPanel::linkActivated, this, &TformHomePage::alertLinkClicked);
        if (info.view == QuickView::PurchaseOrders)
            connect(panel, &QuickViewPanel::linkActivated, this, &TformHomePage::orderLinkClicked);
        connect(panel, &QuickViewPanel::closedByUser, this, [this] { saveSettings(); });
    }
}

void TformHomePage::FindAddress(const QUrl &sURL)
{
    HomeBrowser->navigate(sURL);
}

QSet<QuickView> TformHomePage::visiblePanels() const
{
    QSet<QuickView> visible;
    // isHidden is false for a panel that was never explicitly hidden, even while the page itself
    // is not yet shown, so this set is right during construction and destruction.
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
        if (!it.value()->isHidden())
            visible.insert(it.key());
    return visible;
}

void TformHomePage::setVisiblePanels(const QSet<QuickView> &visible)
{
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
        it.value()->setVisible(visible.contains(it.key()));
}

void TformHomePage::UpdatePanels()
{
    // Hidden panels are not queried; they are filled when ConfigurePanels shows them again.
    for (const QuickViewPanelInfo &info : quickViewPanels())
        if (!m_panels.value(info.view)->isHidden())
            refreshPanel(info.view);
}

void TformHomePage::refreshPanel(QuickView view)
{
    QuickViewPanel *panel = m_panels.value(view);
    // One data reader over the context's database serves this refresh.
    const QuickViewData data(m_context.database);
    try {
        switch (view) {
        case QuickView::CurrentSales:
        case QuickView::LastMonthSales:
        case QuickView::YearSales: {
            // The three sales views differ only in the period worked out from today; the panel
            // caption becomes that period's caption.
            const SalesPeriod period = salesPeriod(view, m_context.today());
            panel->setCaption(period.caption);
            panel->setContent(topSellersContent(data.topSellers(period.from, period.to)));
            break;
        }
        case QuickView::InventoryAlerts:
            panel->setContent(inventoryAlertsContent(data.inventoryAlerts()));
            break;
        case QuickView::PurchaseOrders:
            panel->setContent(openOrdersContent(data.openOrders()));
            break;
        }
        // Clears any error tooltip left by an earlier failed refresh of this panel.
        panel->contentLabel()->setToolTip(QString());
    } catch (const db::DbError &error) {
        // The page, and the program's start, go on without this panel's figures.
        panel->setContent(unreadableContent());
        panel->contentLabel()->setToolTip(error.message());
    }
}

void TformHomePage::ConfigurePanels()
{
    if (m_context.chooseQuickViews) {
        // The chooser opens with the currently visible panels ticked and answers a text of codes.
        const QString result = m_context.chooseQuickViews(window(), visiblePanelCodes(visiblePanels()));
        // When no set comes back, visibility stays as it was and nothing is saved; the panels are
        // refreshed and rearranged either way.
        if (const std::optional<QSet<QuickView>> visible = visibleAfterChooser(result)) {
            setVisiblePanels(*visible);
            saveSettings();
        }
    }
    UpdatePanels();
    QuickViewGroupPanels->arrange();
}

void TformHomePage::alertLinkClicked(const QString &target)
{
    if (m_context.goToCenter)
        m_context.goToCenter(QStringLiteral("Inventory"), target, QStringLiteral("Number"));
}

void TformHomePage::orderLinkClicked(const QString &target)
{
    // Without a permission check function, the user counts as lacking the permission; a refused
    // click goes no further.
    if (permission::refuseUnless(
            m_context.canUserDoOperation && m_context.canUserDoOperation(permission::PurchaseOrders)))
        return;
    if (!m_context.receiveOrder)
        return;
    m_context.receiveOrder(window(), target);
    // Receiving changes the open orders, so a shown orders panel is read again.
    if (!m_panels.value(QuickView::PurchaseOrders)->isHidden())
        refreshPanel(QuickView::PurchaseOrders);
}

void TformHomePage::saveSettings() const
{
    // The visible set and the group's order, the two values the constructor reads back.
    QuickViewSettings::writeVisible(visiblePanels());
    QuickViewSettings::writeOrder(QuickViewGroupPanels->order());
}
