#pragma once

#include "app/list/ui/TformChildList.h"
#include "inventory/InventoryContext.h"
#include "inventory/list/InventoryDetailsData.h"

class QAction;
class QCheckBox;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLayout;
class QLineSeries;
class QSplitter;
class QStandardItemModel;
class QToolButton;
class QValueAxis;
class InventoryHistoryModel;
class OptionalDateEdit;

// The inventory list: the list window over "Inventory", with a details panel beside it for the
// highlighted item: stock on hand in its count unit, what is on order, its stocking levels,
// vendor and case cost, the recipes that use it, and its purchases, sales or adjustments as a
// grid and a line chart. The panel sizes are kept per user beside the list's layout; the
// history dates are kept in the program options.
class TformChildListInventory : public TformChildList
{
    Q_OBJECT
public:
    explicit TformChildListInventory(QWidget *aOwner = nullptr);
    TformChildListInventory(QWidget *aOwner, QWidget *aParent);
    ~TformChildListInventory() override;

    void SetListRegistryPath(const QString &value) override;
    QString WindowPositionPath() const { return FWindowPositionPath; }
    // The list shows an empty grid for an empty result; there is no notice to word.
    void SetNoDataMessage(const QString &) override { }
    void RunQuery(const QString &sFindValue) override;
    void RefreshTheQuery(const QString &sFindValue) override;

    void RefreshItemDetails();
    void LoadPanelLayout();
    void SavePanelLayout();
    void RunHistoryQuery(qint64 itemNumber);
    void SetHistoryColumns();
    void BuildHistoryDateFilter();

    // The history actions.
    void SetHistoryKind(InventoryHistoryKind kind);
    InventoryHistoryKind HistoryKind() const { return m_historyKind; }
    // The dates the history is limited to now.
    InventoryHistoryRange HistoryRange() const { return m_historyRange; }

    // The details panel's hot spot: closes or reopens it.
    void ToggleDetailPanel();
    bool DetailClosed() const { return m_detailClosed; }
    void SetDetailClosed(bool closed);
    bool GraphClosed() const { return m_graphClosed; }
    void SetGraphClosed(bool closed);
    int DetailWidth() const { return m_detailWidth; }
    void SetDetailWidth(int width);
    int GraphHeight() const { return m_graphHeight; }
    void SetGraphHeight(int height);
    int ItemDetailWidth() const { return m_itemDetailWidth; }
    void SetItemDetailWidth(int width);

    // "Show all": empties and disables the date pickers, or enables them again.
    void ShowAllClicked();
    // What a click on a recipe's link in "Related Recipes" asks and opens: the permission
    // check and the recipe entry of the inventory's context.
    void setContext(InventoryContext context) { m_context = std::move(context); }
    // A click on a recipe's link in "Related Recipes".
    void OpenRecipe(int row);
    // How many times the details were computed (the panel skips the work while closed).
    int DetailRefreshCount() const { return m_refreshCount; }

    QWidget *panelItemList;
    QWidget *panelDetail;
    QToolButton *btnDetailHotSpot;
    QWidget *panelItemDetail;
    QWidget *panelItemInfo;
    QLabel *lbDescription;
    QLabel *lbOnHand;
    QLabel *lbOnOrder;
    QLabel *lbReorder;
    QLabel *lbPar;
    QLabel *lbAlert;
    QLabel *lbVendor;
    QLabel *lbCaseCost;
    QTableView *gridRecipes;
    QStandardItemModel *queryRecipes;
    QWidget *panelHistory;
    OptionalDateEdit *dtcStart;
    OptionalDateEdit *dtcEnd;
    QCheckBox *cbAll;
    QTableView *gridHistory;
    InventoryHistoryModel *queryHistory;
    QAction *actPurchases;
    QAction *actUsage;
    QAction *actAdjustments;
    QWidget *panelGraph;
    QChart *HistoryChart;
    QChartView *HistoryChartView;
    QLineSeries *HistorySeries;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDetails();
    QWidget *buildItemDetail();
    QWidget *buildHistory();
    QLayout *buildHistoryDateBar();
    QWidget *buildHistoryGrid();
    QWidget *buildHistoryGraph();
    void applyPanelSizes();
    void rememberPanelSizes();
    void clearItemLabels();
    void clearDetails();
    void showChart();

    QString FWindowPositionPath;
    InventoryHistoryKind m_historyKind = InventoryHistoryKind::Purchases;
    InventoryHistoryRange m_historyRange;
    QSplitter *m_mainSplitter = nullptr;
    QSplitter *m_detailSplitter = nullptr;
    QSplitter *m_historySplitter = nullptr;
    QLabel *m_detailHeading = nullptr;
    QDateTimeAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
    bool m_detailClosed = false;
    bool m_graphClosed = false;
    int m_detailWidth = 620;
    int m_graphHeight = 200;
    int m_itemDetailWidth = 230;
    bool m_applyingSizes = false;
    int m_refreshCount = 0;
    QList<RelatedRecipe> m_recipes;
    InventoryContext m_context;
};
