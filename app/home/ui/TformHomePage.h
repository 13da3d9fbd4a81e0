#pragma once

#include "app/home/OpenOrderReceiver.h"
#include "app/home/QuickViews.h"
#include "app/services/ui/TChildForm.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <functional>

class PageBrowser;
class QLabel;
class QPushButton;
class QScrollArea;
class QuickViewGroup;
class QuickViewPanel;
struct ProgramContext;

// What the Home page works with: the application database, today's date on this computer,
// the logged-in user's permissions, the receiving of an open order, the way to another
// center and the quick-view chooser.
struct HomeContext
{
    db::Database database;
    std::function<QDate()> today;
    std::function<bool(int operation)> canUserDoOperation;
    OpenOrderReceiver receiveOrder;
    std::function<void(const QString &sCenterName, const QString &sFindValue, const QString &sFindField)> goToCenter;
    std::function<QString(QWidget *owner, const QString &codes)> chooseQuickViews;
    // Where the page's file is (ProgramContext::pagesFolder).
    QString pagesFolder;
};

// The program's: its database, today's date of its clock, its permission check and order
// receiver, the application services' centers and the chooser window.
HomeContext homeContextOf(const ProgramContext &program);

// "Home Page": the local home page beside a column of quick-view panels that summarise the
// top sellers, the items running low and the open purchase orders straight from the
// database. Which panels show, and in what order, is kept per user. A panel whose query fails
// says it could not be read; the others show as usual.
class TformHomePage : public TChildForm
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 61;
    static constexpr int QuickViewColumnWidth = 245;

    TformHomePage(HomeContext context, QWidget *aOwner, QWidget *aParent);
    ~TformHomePage() override;

    void FindAddress(const QUrl &sURL);
    // Refreshes every visible panel: current month, last month, year to date, alerts, orders.
    void UpdatePanels();
    // "Configure Panels": the chooser, then the panels it asks for, refreshed.
    void ConfigurePanels();

    QuickViewPanel *panel(QuickView view) const { return m_panels.value(view); }
    QSet<QuickView> visiblePanels() const;
    void setVisiblePanels(const QSet<QuickView> &visible);

    // What a click on a panel's link does.
    void alertLinkClicked(const QString &target);
    void orderLinkClicked(const QString &target);

    PageBrowser *HomeBrowser = nullptr;
    QWidget *panelQuickViews = nullptr;
    QLabel *labQuickViews = nullptr;
    QPushButton *btnChoose = nullptr;
    QScrollArea *scrollQuickViews = nullptr;
    QuickViewGroup *QuickViewGroupPanels = nullptr;

private:
    void buildBrowser();
    void buildQuickViewColumn();
    void buildPanels();
    void refreshPanel(QuickView view);
    void saveSettings() const;

    HomeContext m_context;
    QHash<QuickView, QuickViewPanel *> m_panels;
};
