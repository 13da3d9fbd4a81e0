/*
 * Puts the inventory list beside a details panel for the current item. The panel shows the item's
 * figures and related recipes, next to a purchases, sales or adjustments grid with a line chart
 * below it. A change of current row, a date edit, "Show all" or opening the panel calls
 * RefreshItemDetails, which reads through a fresh InventoryDetailsData and does nothing while the
 * panel is closed. Three splitters hold sizes kept in members: rememberPanelSizes records them
 * after user drags, applyPanelSizes restores them on each resize. LoadPanelLayout and
 * SavePanelLayout move them and the history dates to and from the user registry and program
 * options.
 */
#include "inventory/list/ui/TformChildListInventory.h"

#include "app/common/Messages.h"
#include "app/common/UserRegistry.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/data/PermissionCodes.h"
#include "app/list/ListQueryModel.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/list/InventoryHistoryModel.h"
#include "inventory/list/ui/OptionalDateEdit.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineSeries>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

const QColor HeadingColour(0x3A, 0x5F, 0x8F);
const QColor PanelColour(247, 245, 238);
// A closed details panel shrinks to exactly this width, and SetDetailWidth keeps an open width at
// no less than four times it (88 pixels).
constexpr int HotSpotWidth = 22;
// Half this many average character widths is the narrowest a history column may be.
constexpr int HistoryColumnChars = 20;

// A read-only figure whose text can still be selected with the mouse, at least 40 pixels wide.
QLabel *valueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(40);
    return label;
}

// An invalid stored value, or any std::exception while reading, gives a null date, which
// OptionalDateEdit::setValue shows blank.
QDate optionDate(const QString &name)
{
    try {
        const QDateTime value = ApplicationServices().GetProgramOptionDateTime(name);
        return value.isValid() ? value.date() : QDate();
    } catch (const std::exception &) {
        // Options that cannot be read leave the picker empty.
        return {};
    }
}

} // namespace

TformChildListInventory::TformChildListInventory(QWidget *aOwner)
    : TformChildList(aOwner)
{
    buildDetails();
}

TformChildListInventory::TformChildListInventory(QWidget *aOwner, QWidget *aParent)
    : TformChildList(aOwner, aParent)
{
    buildDetails();
}

TformChildListInventory::~TformChildListInventory()
{
    // Without a registry path nothing is saved, not even the history dates. An exception is
    // swallowed because one escaping a destructor would end the program.
    if (FWindowPositionPath.isEmpty())
        return;
    try {
        SavePanelLayout();
    } catch (const std::exception &) {
        // A window that goes away cannot report; the layout stays as last saved.
    }
}

void TformChildListInventory::buildDetails()
{
    // One highlighted item at a time: the details follow it.
    gridList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The current row keeps its active highlight colour when focus moves into the details panel,
    // so it stays clear which item the details describe.
    QPalette selection = gridList->palette();
    selection.setColor(QPalette::Inactive, QPalette::Highlight, selection.color(QPalette::Active, QPalette::Highlight));
    selection.setColor(
        QPalette::Inactive, QPalette::HighlightedText, selection.color(QPalette::Active, QPalette::HighlightedText));
    gridList->setPalette(selection);
    SetNoDataPanelUsed(false);

    // The base list area is taken out of the body layout and becomes the left pane of a new
    // horizontal splitter whose right pane is the details panel.
    QWidget *listArea = ListArea();
    BodyLayout()->removeWidget(listArea);
    panelItemList = new QWidget;
    auto *listLayout = new QVBoxLayout(panelItemList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(listArea);

    panelDetail = new QWidget;
    panelDetail->setObjectName(QStringLiteral("panelDetail"));
    auto *detailLayout = new QVBoxLayout(panelDetail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    auto *heading = new QWidget;
    heading->setAutoFillBackground(true);
    QPalette headingPalette = heading->palette();
    headingPalette.setColor(QPalette::Window, HeadingColour);
    headingPalette.setColor(QPalette::WindowText, Qt::white);
    headingPalette.setColor(QPalette::ButtonText, Qt::white);
    heading->setPalette(headingPalette);
    auto *headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(0, 2, 4, 2);
    headingLayout->setSpacing(0);
    btnDetailHotSpot = new QToolButton;
    btnDetailHotSpot->setAutoRaise(true);
    btnDetailHotSpot->setArrowType(Qt::RightArrow);
    btnDetailHotSpot->setToolTip(QStringLiteral("Close the item details"));
    btnDetailHotSpot->setFixedWidth(HotSpotWidth);
    connect(btnDetailHotSpot, &QToolButton::clicked, this, &TformChildListInventory::ToggleDetailPanel);
    m_detailHeading = new QLabel(QStringLiteral("  Item Details"));
    QFont headingFont = m_detailHeading->font();
    headingFont.setBold(true);
    m_detailHeading->setFont(headingFont);
    headingLayout->addWidget(btnDetailHotSpot);
    headingLayout->addWidget(m_detailHeading, 1);
    detailLayout->addWidget(heading);

    // Item figures and history sit side by side, and neither pane may be dragged to zero width.
    m_detailSplitter = new QSplitter(Qt::Horizontal);
    m_detailSplitter->setChildrenCollapsible(false);
    panelItemDetail = buildItemDetail();
    panelHistory = buildHistory();
    m_detailSplitter->addWidget(panelItemDetail);
    m_detailSplitter->addWidget(panelHistory);
    // The history takes any extra width the inner splitter gets, while the item column keeps its
    // size.
    m_detailSplitter->setStretchFactor(0, 0);
    m_detailSplitter->setStretchFactor(1, 1);
    detailLayout->addWidget(m_detailSplitter, 1);

    m_mainSplitter = new QSplitter(Qt::Horizontal);
    m_mainSplitter->setChildrenCollapsible(false);
    m_mainSplitter->addWidget(panelItemList);
    m_mainSplitter->addWidget(panelDetail);
    // The list takes extra window width; the details panel keeps its width.
    m_mainSplitter->setStretchFactor(0, 1);
    m_mainSplitter->setStretchFactor(1, 0);
    BodyLayout()->addWidget(m_mainSplitter, 1);

    // The panels keep their sizes while the window resizes; the list takes the rest.
    for (QSplitter *splitter : { m_mainSplitter, m_detailSplitter, m_historySplitter }) {
        // buildHistory has already created m_historySplitter by this point. Resizes of each
        // splitter go through eventFilter, and each user drag records the new sizes.
        splitter->installEventFilter(this);
        connect(splitter, &QSplitter::splitterMoved, this, [this] { rememberPanelSizes(); });
    }
    connect(
        gridList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { RefreshItemDetails(); });

    // The history starts at purchases on every run; it is not read until an item is shown.
    m_historyKind = InventoryHistoryKind::Purchases;
    // This needs actPurchases and HistoryChart, which buildHistory created above, so it must stay
    // after that call.
    actPurchases->setChecked(true);
    HistoryChart->setTitle(InventoryHistoryTitle(m_historyKind));
}

QWidget *TformChildListInventory::buildItemDetail()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("panelItemDetail"));
    panel->setMinimumWidth(150);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 6, 6, 6);

    panelItemInfo = new QWidget;
    auto *info = new QVBoxLayout(panelItemInfo);
    info->setContentsMargins(0, 0, 0, 0);
    lbDescription = new QLabel;
    lbDescription->setAlignment(Qt::AlignCenter);
    lbDescription->setWordWrap(true);
    QFont bold = lbDescription->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    lbDescription->setFont(bold);
    info->addWidget(lbDescription);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(4);
    lbOnHand = valueLabel(panelItemInfo);
    lbOnOrder = valueLabel(panelItemInfo);
    lbReorder = valueLabel(panelItemInfo);
    lbPar = valueLabel(panelItemInfo);
    lbAlert = valueLabel(panelItemInfo);
    lbVendor = valueLabel(panelItemInfo);
    lbVendor->setWordWrap(true);
    lbCaseCost = valueLabel(panelItemInfo);
    form->addRow(QStringLiteral("On Hand:"), lbOnHand);
    form->addRow(QStringLiteral("On Order:"), lbOnOrder);
    form->addRow(QStringLiteral("Reorder:"), lbReorder);
    form->addRow(QStringLiteral("Par Value:"), lbPar);
    form->addRow(QStringLiteral("Alert:"), lbAlert);
    form->addRow(QStringLiteral("Vendor:"), lbVendor);
    form->addRow(QStringLiteral("Case Cost:"), lbCaseCost);
    info->addLayout(form);
    layout->addWidget(panelItemInfo);

    // The rows mirror m_recipes index for index, so a clicked row number picks the recipe number
    // to open.
    queryRecipes = new QStandardItemModel(0, 1, this);
    queryRecipes->setHorizontalHeaderLabels({ QStringLiteral("Related Recipes") });
    gridRecipes = new QTableView;
    gridRecipes->setModel(queryRecipes);
    gridRecipes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridRecipes->setSelectionMode(QAbstractItemView::NoSelection);
    gridRecipes->verticalHeader()->hide();
    gridRecipes->horizontalHeader()->setStretchLastSection(true);
    gridRecipes->verticalHeader()->setDefaultSectionSize(gridRecipes->fontMetrics().height() + 6);
    gridRecipes->setCursor(Qt::PointingHandCursor);
    connect(gridRecipes, &QTableView::clicked, this, [this](const QModelIndex &index) { OpenRecipe(index.row()); });
    layout->addWidget(gridRecipes, 1);
    return panel;
}

QWidget *TformChildListInventory::buildHistory()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("panelHistory"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(buildHistoryDateBar());

    m_historySplitter = new QSplitter(Qt::Vertical);
    m_historySplitter->addWidget(buildHistoryGrid());
    m_historySplitter->addWidget(buildHistoryGraph());
    // The chart pane may be dragged shut (height 0), which rememberPanelSizes reads as "graph
    // closed". The grid pane may not be closed.
    m_historySplitter->setCollapsible(0, false);
    m_historySplitter->setCollapsible(1, true);
    m_historySplitter->setStretchFactor(0, 1);
    m_historySplitter->setStretchFactor(1, 0);
    layout->addWidget(m_historySplitter, 1);
    return panel;
}

QLayout *TformChildListInventory::buildHistoryDateBar()
{
    auto *dateBar = new QHBoxLayout;
    dtcStart = new OptionalDateEdit;
    dtcEnd = new OptionalDateEdit;
    cbAll = new QCheckBox(QStringLiteral("Show all"));
    auto *startLabel = buddyLabel(QStringLiteral("Start Date:"), dtcStart);
    auto *endLabel = buddyLabel(QStringLiteral("End Date:"), dtcEnd);
    dateBar->addWidget(startLabel);
    dateBar->addWidget(dtcStart);
    dateBar->addSpacing(8);
    dateBar->addWidget(endLabel);
    dateBar->addWidget(dtcEnd);
    dateBar->addSpacing(8);
    dateBar->addWidget(cbAll);
    dateBar->addStretch(1);
    // Editing either date stores both pickers' values as the range and re-reads the details.
    // Values set in code emit no valueEdited, so loading the saved dates starts no reads.
    connect(dtcStart, &OptionalDateEdit::valueEdited, this, [this] {
        BuildHistoryDateFilter();
        RefreshItemDetails();
    });
    connect(dtcEnd, &OptionalDateEdit::valueEdited, this, [this] {
        BuildHistoryDateFilter();
        RefreshItemDetails();
    });
    connect(cbAll, &QCheckBox::clicked, this, &TformChildListInventory::ShowAllClicked);
    return dateBar;
}

// The kind of history shown, above its grid.
QWidget *TformChildListInventory::buildHistoryGrid()
{
    // There is no action group, so SetHistoryKind sets all three checked states itself. Clicking
    // the kind that is already checked is checked again the same way.
    auto *toolBar = new QToolBar;
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->setIconSize(QSize(16, 16));
    actPurchases = toolBar->addAction(QStringLiteral("&Purchases"));
    actUsage = toolBar->addAction(QStringLiteral("&Sales"));
    actAdjustments = toolBar->addAction(QStringLiteral("&Adjustments"));
    for (QAction *action : { actPurchases, actUsage, actAdjustments })
        action->setCheckable(true);
    connect(actPurchases, &QAction::triggered, this, [this] { SetHistoryKind(InventoryHistoryKind::Purchases); });
    connect(actUsage, &QAction::triggered, this, [this] { SetHistoryKind(InventoryHistoryKind::Sales); });
    connect(actAdjustments, &QAction::triggered, this, [this] { SetHistoryKind(InventoryHistoryKind::Adjustments); });

    auto *gridArea = new QWidget;
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(toolBar);
    queryHistory = new InventoryHistoryModel(this);
    gridHistory = new QTableView;
    gridHistory->setModel(queryHistory);
    gridHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    gridHistory->setAlternatingRowColors(true);
    gridHistory->verticalHeader()->hide();
    gridHistory->verticalHeader()->setDefaultSectionSize(gridHistory->fontMetrics().height() + 6);
    // Fitting columns to their contents measures a sample of at most 200 rows, not every row.
    gridHistory->horizontalHeader()->setResizeContentsPrecision(200);
    gridLayout->addWidget(gridHistory, 1);
    return gridArea;
}

QWidget *TformChildListInventory::buildHistoryGraph()
{
    panelGraph = new QWidget;
    panelGraph->setObjectName(QStringLiteral("panelGraph"));
    auto *graphLayout = new QVBoxLayout(panelGraph);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    HistorySeries = new QLineSeries;
    HistorySeries->setPointsVisible(false);
    QPen line(QColor(0x1F, 0x4E, 0x9A));
    line.setWidth(2);
    HistorySeries->setPen(line);
    HistoryChart = new QChart;
    HistoryChart->addSeries(HistorySeries);
    HistoryChart->legend()->hide();
    HistoryChart->setMargins(QMargins(4, 4, 4, 4));
    QLinearGradient background(QPointF(0, 0), QPointF(0, 1));
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    background.setColorAt(1, QColor(0xD8, 0xE4, 0xF2));
    HistoryChart->setBackgroundBrush(background);
    HistoryChart->setBackgroundRoundness(0);
    m_axisX = new QDateTimeAxis;
    m_axisX->setFormat(QStringLiteral("MM/dd/yy"));
    m_axisX->setGridLineVisible(false);
    m_axisX->setTickCount(5);
    m_axisY = new QValueAxis;
    m_axisY->setGridLineVisible(false);
    // Quantity labels use up to six significant digits, so fractional quantities are not cut to
    // whole numbers.
    m_axisY->setLabelFormat(QStringLiteral("%.6g"));
    HistoryChart->addAxis(m_axisX, Qt::AlignBottom);
    HistoryChart->addAxis(m_axisY, Qt::AlignLeft);
    HistorySeries->attachAxis(m_axisX);
    HistorySeries->attachAxis(m_axisY);
    HistoryChartView = new QChartView(HistoryChart);
    HistoryChartView->setRenderHint(QPainter::Antialiasing);
    // The chart only displays: mouse events go through it to the widgets below.
    HistoryChartView->setInteractive(false);
    HistoryChartView->setAttribute(Qt::WA_TransparentForMouseEvents);
    HistoryChartView->setMinimumHeight(120);
    graphLayout->addWidget(HistoryChartView);
    return panelGraph;
}

// ---- properties and runs ----

void TformChildListInventory::SetListRegistryPath(const QString &value)
{
    // The window-position path comes from the list's registry path. Until this is called the path
    // stays empty, and loading and saving the layout both stop early.
    TformChildList::SetListRegistryPath(value);
    FWindowPositionPath = value + QStringLiteral("\\WindowPositions\\");
}

void TformChildListInventory::RunQuery(const QString &sFindValue)
{
    // The layout comes first, so that a details panel saved closed is never computed.
    LoadPanelLayout();
    // Loading first means a panel that was saved closed is already closed when the first row
    // becomes current, so RefreshItemDetails skips its reads.
    TformChildList::RunQuery(sFindValue);
}

void TformChildListInventory::RefreshTheQuery(const QString &sFindValue)
{
    TformChildList::RefreshTheQuery(sFindValue);
    RefreshItemDetails();
}

// ---- panel layout ----

void TformChildListInventory::LoadPanelLayout()
{
    // The history dates come from program options, so they load even when no saved layout exists
    // for this list.
    dtcStart->setValue(optionDate(QStringLiteral("History Start Date")));
    dtcEnd->setValue(optionDate(QStringLiteral("History End Date")));
    if (FWindowPositionPath.isEmpty() || !UserRegistry::keyExists(FWindowPositionPath))
        return;
    auto read = [this](const char *name) { return UserRegistry::readValue(FWindowPositionPath, QLatin1String(name)); };
    const QVariant detailClosed = read("DetailClosed");
    // A panel saved closed does not apply the saved width. A graph saved closed does not apply its
    // height.
    if (detailClosed.toBool())
        SetDetailClosed(true);
    else if (const QVariant width = read("DetailWidth"); width.isValid())
        SetDetailWidth(width.toInt());
    if (read("GraphClosed").toBool())
        SetGraphClosed(true);
    else if (const QVariant height = read("GraphHeight"); height.isValid())
        SetGraphHeight(height.toInt());
    if (const QVariant width = read("ItemDetailWidth"); width.isValid())
        SetItemDetailWidth(width.toInt());
}

void TformChildListInventory::SavePanelLayout()
{
    TdcApplicationServices &services = ApplicationServices();
    // An empty picker leaves the stored option unchanged, so a cleared date comes back from the
    // option at the next LoadPanelLayout.
    if (!dtcStart->isEmpty())
        services.SetProgramOptionDateTime(
            QStringLiteral("History Start Date"), QDateTime(dtcStart->value(), QTime(0, 0)));
    if (!dtcEnd->isEmpty())
        services.SetProgramOptionDateTime(QStringLiteral("History End Date"), QDateTime(dtcEnd->value(), QTime(0, 0)));
    if (FWindowPositionPath.isEmpty())
        return;
    // Sizes are taken from the splitters first. While the window is hidden this does nothing, and
    // the sizes recorded last are written.
    rememberPanelSizes();
    auto write = [this](const char *name, const QVariant &value) {
        UserRegistry::writeValue(FWindowPositionPath, QLatin1String(name), value);
    };
    // A closed chart keeps its last open height in the registry, so reopening it brings that
    // height back.
    if (!m_graphClosed)
        write("GraphHeight", m_graphHeight);
    write("DetailWidth", m_detailWidth);
    write("GraphClosed", m_graphClosed);
    write("DetailClosed", m_detailClosed);
    write("ItemDetailWidth", m_itemDetailWidth);
}

void TformChildListInventory::ToggleDetailPanel()
{
    // The layout is saved at once. Opening the panel then refreshes, because RefreshItemDetails
    // skipped every row change while the panel was closed.
    SetDetailClosed(!m_detailClosed);
    try {
        SavePanelLayout();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    if (!m_detailClosed)
        RefreshItemDetails();
}

void TformChildListInventory::SetDetailClosed(bool closed)
{
    // Sizes are recorded before the flag changes, so an open panel's width is kept before it
    // shrinks to the hot spot.
    rememberPanelSizes();
    m_detailClosed = closed;
    m_detailSplitter->setVisible(!closed);
    m_detailHeading->setVisible(!closed);
    btnDetailHotSpot->setArrowType(closed ? Qt::LeftArrow : Qt::RightArrow);
    btnDetailHotSpot->setToolTip(
        closed ? QStringLiteral("Show the item details") : QStringLiteral("Close the item details"));
    // A closed panel is held to the hot-spot width, so the splitter cannot widen it. An open panel
    // has no maximum.
    panelDetail->setMaximumWidth(closed ? HotSpotWidth : QWIDGETSIZE_MAX);
    applyPanelSizes();
}

void TformChildListInventory::SetGraphClosed(bool closed)
{
    rememberPanelSizes();
    m_graphClosed = closed;
    applyPanelSizes();
}

void TformChildListInventory::SetDetailWidth(int width)
{
    // For example, a saved width of 50 becomes 88, so an open panel is never narrower than four
    // hot spots.
    m_detailWidth = std::max(width, HotSpotWidth * 4);
    applyPanelSizes();
}

void TformChildListInventory::SetGraphHeight(int height)
{
    m_graphHeight = std::max(height, 40);
    applyPanelSizes();
}

void TformChildListInventory::SetItemDetailWidth(int width)
{
    m_itemDetailWidth = std::max(width, 100);
    applyPanelSizes();
}

// The splitters follow the stored sizes: the details keep their width and the chart its
// height while the window resizes.
void TformChildListInventory::applyPanelSizes()
{
    // While the flag is set, rememberPanelSizes returns early, so the sizes being pushed are not
    // read back as user choices.
    m_applyingSizes = true;
    const int total = std::max(m_mainSplitter->width(), 1);
    // With a total of 1000 and a stored width of 300, detail is min(300, max(880, 22)) = 300 and
    // the list gets 700. With a total of 200, detail is min(300, 80) = 80 and the list still gets
    // 120.
    const int detail = m_detailClosed ? HotSpotWidth : std::min(m_detailWidth, std::max(total - 120, HotSpotWidth));
    m_mainSplitter->setSizes({ std::max(total - detail, 1), detail });
    const int inner = std::max(m_detailSplitter->width(), 1);
    // With an inner width of 600 and a stored item width of 250, the panes get min(250, max(450,
    // 100)) = 250 and 600 − 250 = 350.
    m_detailSplitter->setSizes(
        { std::min(m_itemDetailWidth, std::max(inner - 150, 100)), std::max(inner - m_itemDetailWidth, 1) });
    const int tall = std::max(m_historySplitter->height(), 1);
    // With a height of 500 and a stored graph height of 200, the graph gets min(200, max(420, 40))
    // = 200 and the grid 300. A closed graph gets 0, so the grid takes the whole height.
    const int graph = m_graphClosed ? 0 : std::min(m_graphHeight, std::max(tall - 80, 40));
    m_historySplitter->setSizes({ std::max(tall - graph, 1), graph });
    m_applyingSizes = false;
}

void TformChildListInventory::rememberPanelSizes()
{
    // A hidden window's splitters report sizes that are not the user's, so nothing is recorded
    // then.
    if (m_applyingSizes || !isVisible())
        return;
    const QList<int> main = m_mainSplitter->sizes();
    // Widths are only recorded while the panel is open and wider than the hot spot, so a closed
    // panel never overwrites the open width.
    if (!m_detailClosed && main.size() == 2 && main[1] > HotSpotWidth)
        m_detailWidth = main[1];
    const QList<int> detail = m_detailSplitter->sizes();
    if (!m_detailClosed && detail.size() == 2 && detail[0] > 0)
        m_itemDetailWidth = detail[0];
    const QList<int> history = m_historySplitter->sizes();
    if (!m_detailClosed && history.size() == 2) {
        // A chart dragged to zero height counts as closed. Its last open height stays stored for
        // when it is reopened.
        m_graphClosed = history[1] == 0;
        if (!m_graphClosed)
            m_graphHeight = history[1];
    }
}

bool TformChildListInventory::eventFilter(QObject *watched, QEvent *event)
{
    // Any resize of one of the three splitters restores the stored sizes, so the list alone
    // absorbs changes in the window's size.
    if (event->type() == QEvent::Resize
        && (watched == m_mainSplitter || watched == m_detailSplitter || watched == m_historySplitter))
        applyPanelSizes();
    return TformChildList::eventFilter(watched, event);
}

// ---- details ----

void TformChildListInventory::clearItemLabels()
{
    for (QLabel *label : { lbDescription, lbOnHand, lbOnOrder, lbReorder, lbPar, lbAlert, lbVendor, lbCaseCost })
        label->clear();
}

void TformChildListInventory::clearDetails()
{
    clearItemLabels();
    queryRecipes->removeRows(0, queryRecipes->rowCount());
    m_recipes.clear();
    queryHistory->clear();
    showChart();
}

void TformChildListInventory::RefreshItemDetails()
{
    // When the panel is closed, the list is not open or the list is empty, the details on screen
    // are left as they are.
    if (m_detailClosed || !queryList->isOpen() || queryList->rowCount() == 0)
        return;
    const QString key = KeyValue();
    bool numeric = false;
    // A key that is not a number clears the whole panel rather than showing the previous item.
    const qint64 number = key.toLongLong(&numeric);
    if (!numeric) {
        clearDetails();
        return;
    }
    ++m_refreshCount;
    try {
        // A new data object over the current connection is made for each refresh. The first
        // DbError from any read skips the reads after it and is shown as a message.
        const InventoryDetailsData data(DataConnection());
        m_recipes = data.relatedRecipes(number);
        // The recipe rows are rebuilt in m_recipes order, so that row numbers keep matching for
        // OpenRecipe.
        queryRecipes->removeRows(0, queryRecipes->rowCount());
        for (const RelatedRecipe &recipe : std::as_const(m_recipes)) {
            auto *cell = new QStandardItem(recipe.name);
            QFont link = cell->font();
            link.setUnderline(true);
            cell->setFont(link);
            cell->setForeground(QColor(0x00, 0x33, 0xCC));
            queryRecipes->appendRow(cell);
        }
        // The recipes and history are read before the item, so they are still shown when the item
        // row itself has gone.
        RunHistoryQuery(number);
        const std::optional<InventoryItem> item = data.item(number);
        if (!item) {
            // The item went away since the list was read.
            clearItemLabels();
            return;
        }
        // The vendor code comes from the item's own row and is passed on so the figures can look
        // up the vendor's name.
        const InventoryItemFigures figures = data.figures(number, item->vendor);
        lbOnHand->setText(InventoryOnHandText(*item, figures.onHand));
        lbOnOrder->setText(InventoryOnOrderText(*item, figures.onOrder));
        lbVendor->setText(figures.vendorName ? *figures.vendorName : QStringLiteral("(No Vendor)"));
        lbCaseCost->setText(InventoryCaseCostText(item->caseCost));
        lbReorder->setText(InventoryLevelText(item->reorderPoint, item->reorderUnit));
        lbAlert->setText(InventoryLevelText(item->alertValue, item->alertUnit));
        lbPar->setText(InventoryLevelText(item->parValue, item->parUnit));
        lbDescription->setText(item->description);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

void TformChildListInventory::OpenRecipe(int row)
{
    if (row < 0 || row >= m_recipes.size())
        return;
    // A recipe only opens when the context's callback grants the Recipes permission. A missing
    // callback counts as not granted.
    if (permission::refuseUnless(m_context.canUserDoOperation && m_context.canUserDoOperation(permission::Recipes)))
        return;
    if (m_context.recipeEntry)
        m_context.recipeEntry(this, m_recipes[row].number);
}

// ---- history ----

void TformChildListInventory::SetHistoryKind(InventoryHistoryKind kind)
{
    // A kind starts without the date range; the range comes back with the next change of a
    // date or of "Show all".
    m_historyKind = kind;
    // The kind is switched and the range cleared even when no item is shown, so the next refresh
    // reads the new kind.
    m_historyRange = {};
    // The history is only re-read when the list has a current row with a numeric key; otherwise
    // the grid keeps its rows.
    if (queryList->isOpen() && queryList->rowCount() > 0) {
        bool numeric = false;
        const qint64 number = KeyValue().toLongLong(&numeric);
        if (numeric) {
            try {
                RunHistoryQuery(number);
            } catch (const db::DbError &e) {
                Messages::error(e.message());
            }
        }
    }
    HistoryChart->setTitle(InventoryHistoryTitle(kind));
    actPurchases->setChecked(kind == InventoryHistoryKind::Purchases);
    actUsage->setChecked(kind == InventoryHistoryKind::Sales);
    actAdjustments->setChecked(kind == InventoryHistoryKind::Adjustments);
}

void TformChildListInventory::RunHistoryQuery(qint64 itemNumber)
{
    // The whole history is replaced, and then the columns are fitted and the chart redrawn from
    // it.
    queryHistory->setHistory(InventoryDetailsData(DataConnection()).history(itemNumber, m_historyKind, m_historyRange));
    SetHistoryColumns();
}

void TformChildListInventory::SetHistoryColumns()
{
    // Every column is wide enough for its title and its values (the first rows decide).
    const int least = HistoryColumnChars * gridHistory->fontMetrics().averageCharWidth() / 2;
    gridHistory->resizeColumnsToContents();
    for (int column = 0; column < queryHistory->columnCount(); ++column)
        gridHistory->setColumnWidth(column, std::max(gridHistory->columnWidth(column) + 12, least));
    showChart();
}

void TformChildListInventory::showChart()
{
    QList<QPointF> points;
    const QList<InventoryHistoryRow> &rows = queryHistory->history().rows;
    points.reserve(rows.size());
    double low = 0;
    double high = 0;
    QDateTime first;
    QDateTime last;
    for (const InventoryHistoryRow &row : rows) {
        // Rows without a valid date stay in the grid but have no point on the chart.
        if (!row.date.isValid())
            continue;
        const QDateTime at(row.date, QTime(0, 0));
        // The x value is milliseconds since the epoch at midnight, which is what the date-time
        // axis plots.
        points.append(QPointF(double(at.toMSecsSinceEpoch()), row.quantity));
        low = points.size() == 1 ? row.quantity : std::min(low, row.quantity);
        high = points.size() == 1 ? row.quantity : std::max(high, row.quantity);
        if (!first.isValid())
            first = at;
        last = at;
    }
    HistorySeries->replace(points);
    // With no points the axis shows the last 30 days, so an empty chart still has a date scale.
    if (points.isEmpty()) {
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        first = today.addDays(-30);
        last = today;
    } else if (first == last) {
        first = first.addDays(-1);
        last = last.addDays(1);
    }
    m_axisX->setRange(first, last);
    // The y axis always includes zero. Quantities 3 to 8 give the range 0 to 8.25 before nice
    // numbers. All zeros give high = 1, so the range is 0 to 1.05.
    low = std::min(low, 0.0);
    if (high <= low)
        high = low + 1;
    m_axisY->setRange(low, high + (high - low) * 0.05);
    m_axisY->applyNiceNumbers();
}

void TformChildListInventory::BuildHistoryDateFilter()
{
    // A blank picker gives a null date, which leaves that end of the range open.
    m_historyRange = { dtcStart->value(), dtcEnd->value() };
}

void TformChildListInventory::ShowAllClicked()
{
    const bool all = cbAll->isChecked();
    // Ticking clears both dates through setValue, which emits no valueEdited, then disables the
    // pickers. Unticking enables them again but leaves them blank.
    if (all) {
        dtcStart->clearValue();
        dtcEnd->clearValue();
    }
    for (OptionalDateEdit *picker : { dtcStart, dtcEnd }) {
        picker->setEnabled(!all);
        QPalette p = picker->palette();
        // Disabled pickers take the button colour as their background so they look inactive.
        // Enabled ones get the window's base colour back.
        p.setColor(QPalette::Base, all ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
        picker->setPalette(p);
    }
    BuildHistoryDateFilter();
    RefreshItemDetails();
}
