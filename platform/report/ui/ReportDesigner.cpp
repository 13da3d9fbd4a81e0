/*
 * Hosts the report designer window: a Design tab with the band tree, property grid and band layout
 * picture, then Data, Criteria, Code and Preview tabs, all working on the template the
 * DesignTarget holds. Tree, grid and picture keep pointers to that template, so edits happen in
 * place and templateChanged then refreshes the views, with m_refreshing muting tree selection
 * signals during a rebuild. Field names of each view are looked up once and cached until the Data
 * tab reports a change. A copy of the template taken on opening or saving decides whether the
 * report counts as changed, and done asks to save before the window closes.
 */
#include "platform/report/ui/ReportDesigner.h"

#include "platform/report/TemplateEditing.h"
#include "platform/report/ui/BandLayoutView.h"
#include "platform/report/ui/CriteriaEditor.h"
#include "platform/report/ui/DataViewEditor.h"
#include "platform/report/ui/FieldPickerDialog.h"
#include "platform/report/ui/GroupDialog.h"
#include "platform/report/ui/PropertyDelegate.h"
#include "platform/report/ui/ReportPreview.h"
#include "platform/report/ui/ScriptEditor.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace report {

namespace {

// Where the window first opens, before the user placed it.
const QRect FirstPlace(100, 50, 600, 400);

// Every kind starts at the band's top-left corner, 30 by 5, and the switch changes only what
// differs. Example: a Memo becomes 60 by 10 with word wrap and stretch on, a Line is 50 wide and 0
// high, and a system variable shows page N of M in a box 40 wide and 5 high.
Element newElement(ElementKind kind)
{
    Element e;
    e.kind = kind;
    e.rect = QRectF(0, 0, 30, 5);
    switch (kind) {
    case ElementKind::Label:
        e.text = QStringLiteral("Label");
        break;
    case ElementKind::Memo:
        e.rect.setSize(QSizeF(60, 10));
        e.wordWrap = true;
        e.stretch = true;
        break;
    case ElementKind::Line:
        e.rect.setSize(QSizeF(50, 0));
        break;
    case ElementKind::Rectangle:
        e.rect.setSize(QSizeF(40, 10));
        e.lineWidth = 0.25;
        break;
    case ElementKind::Image:
        e.rect.setSize(QSizeF(20, 20));
        break;
    case ElementKind::SystemVariable:
        e.variable = SystemVariableKind::PageNOfM;
        e.rect.setWidth(40);
        break;
    case ElementKind::Chart:
        e.rect.setSize(QSizeF(120, 80));
        break;
    case ElementKind::Field:
    case ElementKind::Expression:
        break;
    }
    return e;
}

} // namespace

// m_saved starts as a copy of the template, so isModified reports false until something is edited.
ReportDesigner::ReportDesigner(DesignTarget &target, QWidget *parent)
    : QDialog(parent)
    , m_target(target)
    , m_saved(target.reportTemplate())
{
    setWindowTitle(QStringLiteral("Report Designer"));
    setObjectName(QStringLiteral("RepDesigner"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    // buildTabs must run before buildMenu, which attaches its actions to the tree and layout
    // picture built here. Both come after the dialog's layout exists, since buildMenu sets the
    // menu bar on it.
    buildTabs();
    buildMenu();
    layout->addWidget(m_tabs, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("labStatus"));
    layout->addWidget(m_status);
    // Restored after every splitter exists, since restoreLayout finds them by object name.
    restoreLayout();

    m_tree->expandAll();
    const int detail = reportTemplate().findBand(BandKind::Detail);
    // The detail band is selected first when there is one, otherwise the page.
    select(detail >= 0 ? DesignNode::ofBand(detail) : DesignNode::page());
    updateStatus();
}

ReportDesigner::~ReportDesigner() = default;

QAction *ReportDesigner::menuAction(
    QMenu *menu, const QString &objectName, const QString &text, const QKeySequence &shortcut)
{
    auto *action = menu->addAction(text);
    action->setObjectName(objectName);
    // Actions are looked up later by object name, through action() and in the context menu, so
    // each needs a distinct name.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

QAction *ReportDesigner::action(const QString &objectName) const
{
    // Returns null when no child action has that name.
    return findChild<QAction *>(objectName);
}

void ReportDesigner::buildMenu()
{
    auto *bar = new QMenuBar(this);
    layout()->setMenuBar(bar);

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    connect(menuAction(file, QStringLiteral("actSave"), QStringLiteral("&Save"), QKeySequence::Save),
        &QAction::triggered, this, &ReportDesigner::save);
    connect(menuAction(file, QStringLiteral("actSaveAs"), QStringLiteral("Save &As...")), &QAction::triggered, this,
        &ReportDesigner::saveAs);
    file->addSeparator();
    connect(menuAction(file, QStringLiteral("actReportProperties"), QStringLiteral("Report Properties...")),
        &QAction::triggered, this, &ReportDesigner::showReportProperties);
    connect(menuAction(file, QStringLiteral("actPreview"), QStringLiteral("Pre&view"), QKeySequence(Qt::Key_F9)),
        &QAction::triggered, this, [this] { m_tabs->setCurrentIndex(PreviewTab); });
    file->addSeparator();
    connect(menuAction(file, QStringLiteral("actClose"), QStringLiteral("&Close")), &QAction::triggered, this,
        &QDialog::close);

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    QAction *remove = menuAction(edit, QStringLiteral("actDelete"), QStringLiteral("&Delete"), QKeySequence::Delete);
    // With this context the shortcut works only while focus is inside a widget that carries the
    // action.
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(remove, &QAction::triggered, this, &ReportDesigner::deleteSelected);
    edit->addSeparator();
    struct Nudge
    {
        const char *name, *text;
        QKeySequence key;
        double dx, dy;
    };
    // Each press moves the chosen element one unit along one axis.
    const Nudge nudges[] = {
        { "actMoveLeft", "Move &Left", QKeySequence(Qt::CTRL | Qt::Key_Left), -1, 0 },
        { "actMoveRight", "Move &Right", QKeySequence(Qt::CTRL | Qt::Key_Right), 1, 0 },
        { "actMoveUp", "Move &Up", QKeySequence(Qt::CTRL | Qt::Key_Up), 0, -1 },
        { "actMoveDown", "Move Do&wn", QKeySequence(Qt::CTRL | Qt::Key_Down), 0, 1 },
    };
    QList<QAction *> treeActions { remove };
    for (const Nudge &n : nudges) {
        QAction *a = menuAction(edit, QString::fromLatin1(n.name), QString::fromLatin1(n.text), n.key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Copied so the lambda captures plain values, since the nudges array ends when buildMenu
        // returns.
        const double dx = n.dx, dy = n.dy;
        connect(a, &QAction::triggered, this, [this, dx, dy] { nudge(dx, dy); });
        treeActions.append(a);
    }
    // Delete and the moves act on what is chosen in the tree or the picture, not on the text
    // being typed elsewhere.
    m_tree->addActions(treeActions);
    m_layout->addActions(treeActions);

    QMenu *reportMenu = bar->addMenu(QStringLiteral("&Report"));
    QMenu *bands = reportMenu->addMenu(QStringLiteral("Add &Band"));
    const QList<QPair<BandKind, const char *>> bandKinds { { BandKind::Title, "&Title" },
        { BandKind::PageHeader, "Page &Header" }, { BandKind::Detail, "&Detail" }, { BandKind::Summary, "&Summary" },
        { BandKind::PageFooter, "Page &Footer" } };
    for (const auto &[kind, text] : bandKinds) {
        const BandKind k = kind;
        // Object names append the enum's int value, giving one distinct name per kind.
        connect(menuAction(bands, QStringLiteral("actAddBand") + QString::number(int(k)), QString::fromLatin1(text)),
            &QAction::triggered, this, [this, k] { addBand(k); });
    }
    connect(menuAction(reportMenu, QStringLiteral("actAddGroup"), QStringLiteral("Add &Group...")), &QAction::triggered,
        this, &ReportDesigner::addGroupWithDialog);
    QMenu *elements = reportMenu->addMenu(QStringLiteral("Add &Element"));
    const QList<QPair<ElementKind, const char *>> elementKinds { { ElementKind::Label, "&Label" },
        { ElementKind::Field, "&Field..." }, { ElementKind::Expression, "E&xpression" }, { ElementKind::Memo, "&Memo" },
        { ElementKind::Line, "L&ine" }, { ElementKind::Rectangle, "&Rectangle" }, { ElementKind::Image, "Ima&ge" },
        { ElementKind::SystemVariable, "&System Variable" } };
    for (const auto &[kind, text] : elementKinds) {
        const ElementKind k = kind;
        connect(
            menuAction(elements, QStringLiteral("actAddElement") + QString::number(int(k)), QString::fromLatin1(text)),
            &QAction::triggered, this, [this, k] { addElementWithDialog(k); });
    }

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    menuAction(help, QStringLiteral("actHelpTopics"), QStringLiteral("Help &Topics"));
    connect(menuAction(help, QStringLiteral("actAbout"), QStringLiteral("&About")), &QAction::triggered, this,
        [this] { m_target.showAbout(this); });

    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The context menu reuses the menu bar's submenus and actions instead of creating new ones.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this, bands, elements, remove](const QPoint &at) {
        QMenu menu;
        menu.addMenu(elements);
        menu.addMenu(bands);
        menu.addAction(action(QStringLiteral("actAddGroup")));
        menu.addSeparator();
        menu.addAction(remove);
        // Mapped through the viewport, because the signal reports the point in viewport
        // coordinates.
        menu.exec(m_tree->viewport()->mapToGlobal(at));
    });
}

QWidget *ReportDesigner::buildDesignTab()
{
    m_designSplitter = new QSplitter(Qt::Horizontal);
    m_designSplitter->setObjectName(QStringLiteral("DesignSplitter"));
    m_treeSplitter = new QSplitter(Qt::Vertical, m_designSplitter);
    m_treeSplitter->setObjectName(QStringLiteral("TreeSplitter"));

    // Tree and property models hold a pointer to the live template, not a copy, so they must be
    // refreshed after the template changes.
    m_treeModel = new DesignTreeModel(&reportTemplate(), this);
    m_tree = new QTreeView(m_treeSplitter);
    m_tree->setObjectName(QStringLiteral("tvReport"));
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);

    m_propertyModel = new PropertyModel(&reportTemplate(), this);
    // Field names for the grid's drop-down lists go through the designer's cache.
    m_propertyModel->setFieldNames([this](const QString &view) { return fieldNames(view); });
    m_propertyGrid = new QTableView(m_treeSplitter);
    m_propertyGrid->setObjectName(QStringLiteral("grdProperties"));
    m_propertyGrid->setModel(m_propertyModel);
    auto *delegate = new PropertyDelegate(m_propertyGrid);
    m_propertyGrid->setItemDelegate(delegate);
    // A refused entry is reported in the status line by the property's display name.
    connect(delegate, &PropertyDelegate::valueRefused, this, [this](int row) {
        m_status->setText(QStringLiteral("%1 cannot take that value.")
                              .arg(PropertyModel::displayName(m_propertyModel->propertyName(row))));
    });
    m_propertyGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_propertyGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_propertyGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_propertyGrid->verticalHeader()->hide();
    // Rows are 8 pixels taller than a line of text to leave room for the editors.
    m_propertyGrid->verticalHeader()->setDefaultSectionSize(m_propertyGrid->fontMetrics().height() + 8);
    m_propertyGrid->horizontalHeader()->setStretchLastSection(true);
    m_propertyGrid->setColumnWidth(PropertyModel::NameColumn, 170);
    m_treeSplitter->addWidget(m_tree);
    m_treeSplitter->addWidget(m_propertyGrid);

    m_layout = new BandLayoutView(&reportTemplate());
    auto *scroll = new QScrollArea(m_designSplitter);
    scroll->setWidget(m_layout);
    // The picture keeps its own size, and the scroll area scrolls it.
    scroll->setWidgetResizable(false);
    m_layout->templateChanged();
    m_designSplitter->addWidget(m_treeSplitter);
    m_designSplitter->addWidget(scroll);
    m_designSplitter->setStretchFactor(1, 1);
    // Room for the property names and values until the user moves the dividers.
    m_designSplitter->setSizes({ 420, 780 });
    m_treeSplitter->setSizes({ 320, 400 });

    // A choice in the tree drives the grid and the picture. A click in the picture selects through
    // the tree, so both paths end in nodeChosen.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &ReportDesigner::nodeChosen);
    connect(m_layout, &BandLayoutView::nodeClicked, this, &ReportDesigner::select);
    // A property edit changes values but not the tree's shape, so only captions, picture and
    // status are refreshed, with no tree rebuild.
    connect(m_propertyModel, &PropertyModel::changed, this, [this] {
        m_treeModel->captionsChanged();
        m_layout->templateChanged();
        updateStatus();
    });
    return m_designSplitter;
}

void ReportDesigner::buildTabs()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabDesigner"));
    m_tabs->addTab(buildDesignTab(), QStringLiteral("Design"));

    m_data = new DataViewEditor(m_target, m_tabs);
    m_tabs->addTab(m_data, QStringLiteral("Data"));
    const auto names = [this](const QString &view) { return fieldNames(view); };
    m_criteria = new CriteriaEditor(&reportTemplate(), names, m_tabs);
    m_tabs->addTab(m_criteria, QStringLiteral("Criteria"));
    m_script = new ScriptEditor(&reportTemplate(), m_target.scriptFunctions(), m_tabs);
    m_tabs->addTab(m_script, QStringLiteral("Code"));
    m_preview = new ReportPreview(m_tabs);
    m_preview->setPrintOutput(m_target.printOutput());
    m_tabs->addTab(m_preview, QStringLiteral("Preview"));

    connect(m_data, &DataViewEditor::changed, this, &ReportDesigner::updateStatus);
    // On a change to the views, the cache is dropped, the criteria are relisted and the template
    // is treated as structurally changed.
    connect(m_data, &DataViewEditor::viewsChanged, this, [this] {
        m_fieldCache.clear();
        m_criteria->refresh();
        templateChanged(true);
    });
    // A changed query affects only the columns, so only the cache is dropped.
    connect(m_data, &DataViewEditor::sqlChanged, this, [this] { m_fieldCache.clear(); });
    connect(m_criteria, &CriteriaEditor::changed, this, &ReportDesigner::updateStatus);
    connect(m_script, &ScriptEditor::changed, this, &ReportDesigner::updateStatus);
    connect(m_preview, &ReportPreview::closeRequested, this, [this] { m_tabs->setCurrentIndex(DesignTab); });
    connect(m_tabs, &QTabWidget::currentChanged, this, &ReportDesigner::tabChosen);
}

void ReportDesigner::restoreLayout()
{
    const QByteArray geometry = m_target.setting(QStringLiteral("Geometry")).toByteArray();
    // With no stored geometry, or one that restoreGeometry rejects, the window gets FirstPlace as
    // its normal size and place and opens maximized.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        resize(FirstPlace.size());
        move(FirstPlace.topLeft());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // Each named splitter's state is stored under its object name. Unnamed splitters are skipped,
    // both here and in saveLayout.
    for (QSplitter *s : findChildren<QSplitter *>()) {
        if (s->objectName().isEmpty())
            continue;
        const QByteArray state = m_target.setting(s->objectName()).toByteArray();
        if (!state.isEmpty())
            s->restoreState(state);
    }
}

void ReportDesigner::saveLayout()
{
    m_target.setSetting(QStringLiteral("Geometry"), saveGeometry());
    for (QSplitter *s : findChildren<QSplitter *>())
        if (!s->objectName().isEmpty())
            m_target.setSetting(s->objectName(), s->saveState());
}

bool ReportDesigner::isModified() const
{
    // Report properties are edited through the target and are not part of the comparison with
    // m_saved, so a separate flag records them.
    return m_propertiesChanged || reportTemplate() != m_saved;
}

void ReportDesigner::updateStatus()
{
    m_status->setText(
        QStringLiteral("Report: %1%2")
            .arg(m_target.reportName(), isModified() ? QStringLiteral("  (changed, not saved)") : QString()));
}

void ReportDesigner::markSaved()
{
    // The snapshot is replaced, so later comparisons are against what was just saved.
    m_saved = reportTemplate();
    m_propertiesChanged = false;
    updateStatus();
}

void ReportDesigner::select(const DesignNode &node)
{
    const QModelIndex at = m_treeModel->indexOf(node);
    if (!at.isValid())
        return;
    // Making the index current emits currentChanged, which reaches nodeChosen.
    m_tree->setCurrentIndex(at);
    m_tree->scrollTo(at);
}

DesignNode ReportDesigner::selectedNode() const
{
    return m_treeModel->nodeAt(m_tree->currentIndex());
}

void ReportDesigner::nodeChosen()
{
    // Ignored while templateChanged rebuilds the tree, when current-index changes pass through
    // nodes that are not the final choice.
    if (m_refreshing)
        return;
    const DesignNode node = selectedNode();
    // The grid is reset only for a different node, which avoids reloading it when the same node is
    // chosen again.
    if (!(node == m_propertyModel->node()))
        m_propertyModel->setNode(node);
    m_layout->setSelected(node);
}

void ReportDesigner::templateChanged(bool structure)
{
    if (structure) {
        // The node is read before the refresh, which may invalidate the tree's indexes.
        DesignNode node = selectedNode();
        m_refreshing = true;
        m_treeModel->refresh();
        m_tree->expandAll();
        m_refreshing = false;
        // Fallback when the node is gone: an element falls back to its band, then anything falls
        // back to the page. Example: deleting the only element of band 3 leaves element (3, 0)
        // missing, so band 3 is selected; if band 3 is gone too, the page is selected.
        if (!m_treeModel->indexOf(node).isValid())
            node = node.kind == DesignNode::Kind::Element ? DesignNode::ofBand(node.band) : DesignNode::page();
        if (!m_treeModel->indexOf(node).isValid())
            node = DesignNode::page();
        select(node);
        // The node's place may hold another thing now: show its properties afresh.
        m_propertyModel->setNode(node);
        m_layout->setSelected(node);
    }
    // Runs whether or not the structure changed, so plain value edits also redraw the picture and
    // status.
    m_layout->templateChanged();
    updateStatus();
}

int ReportDesigner::targetBand() const
{
    const DesignNode node = selectedNode();
    // An element or band chosen in the tree targets its band. Anything else targets the detail
    // band, and callers treat a negative result as no band to place into.
    if (node.kind == DesignNode::Kind::Band || node.kind == DesignNode::Kind::Element)
        return node.band;
    return reportTemplate().findBand(BandKind::Detail);
}

QStringList ReportDesigner::fieldNames(const QString &view)
{
    const DataView *v = reportTemplate().findView(view);
    if (!v)
        return {};
    // Cached by lower-cased name, so view names that differ only in case share one entry.
    const QString key = v->name.toLower();
    if (const auto it = m_fieldCache.constFind(key); it != m_fieldCache.constEnd())
        return *it;
    QStringList names;
    // Columns come from a test run of the view's SQL when it has any and the run succeeds.
    // Declared fields not already among them are appended, ignoring case. Example: run columns ID
    // and Name with fields name and Total give ID, Name, Total.
    if (!v->sql.trimmed().isEmpty()) {
        const ViewTestRun run = m_target.testRun(*v, 0);
        if (!run.failed())
            names = run.columns;
    }
    for (const ViewField &f : v->fields)
        if (!names.contains(f.name, Qt::CaseInsensitive))
            names.append(f.name);
    // A failed run is cached too, and the entry stays until the Data tab clears the cache.
    m_fieldCache.insert(key, names);
    return names;
}

int ReportDesigner::addBand(BandKind kind)
{
    // The tree is rebuilt before selecting, so the new band has an index to select. setNode is
    // then called even if that node was already current, so the grid shows the new band.
    const int band = reportTemplate().addBand(kind);
    templateChanged(true);
    select(DesignNode::ofBand(band));
    m_propertyModel->setNode(DesignNode::ofBand(band));
    return band;
}

int ReportDesigner::addGroup(const QString &name, const QString &field, bool newPage)
{
    // A blank field adds nothing and returns -1. The name falls back to the trimmed field.
    if (field.trimmed().isEmpty())
        return -1;
    Group group;
    group.name = name.trimmed().isEmpty() ? field.trimmed() : name.trimmed();
    group.field = field.trimmed();
    group.newPage = newPage;
    const int index = reportTemplate().addGroup(group);
    templateChanged(true);
    // The group's header band is found by the new group's index and selected.
    const DesignNode header = DesignNode::ofBand(reportTemplate().findBand(BandKind::GroupHeader, index));
    select(header);
    m_propertyModel->setNode(header);
    return index;
}

int ReportDesigner::addElement(ElementKind kind)
{
    const int band = targetBand();
    if (band < 0)
        return -1;
    const int element = placeElement(reportTemplate(), band, newElement(kind));
    templateChanged(true);
    select(DesignNode::ofElement(band, element));
    m_propertyModel->setNode(DesignNode::ofElement(band, element));
    return element;
}

int ReportDesigner::addField(const QString &view, const QString &field)
{
    const int band = targetBand();
    // Returns -1 when there is no band to place into or the field is blank.
    if (band < 0 || field.trimmed().isEmpty())
        return -1;
    const int element = placeElement(reportTemplate(), band, fieldElement(reportTemplate(), band, view, field));
    templateChanged(true);
    select(DesignNode::ofElement(band, element));
    m_propertyModel->setNode(DesignNode::ofElement(band, element));
    return element;
}

void ReportDesigner::addElementWithDialog(ElementKind kind)
{
    if (targetBand() < 0) {
        m_target.showError(QStringLiteral("Choose the band the element goes in."));
        return;
    }
    if (kind != ElementKind::Field) {
        addElement(kind);
        return;
    }
    // The picker starts on the view bandView gives for the target band.
    QString view = reportTemplate().bandView(reportTemplate().bands[targetBand()]);
    QString field;
    if (pickField(
            this, reportTemplate(), [this](const QString &v) { return fieldNames(v); }, view, field))
        addField(view, field);
}

void ReportDesigner::addGroupWithDialog()
{
    // The group dialog lists the main view's fields, so it is not shown without a main view.
    if (!reportTemplate().findView(reportTemplate().mainView)) {
        m_target.showError(QStringLiteral("Groups break on a field of the main data view: give the report one on the "
                                          "Data tab first."));
        return;
    }
    QString name, field;
    bool newPage = false;
    if (askNewGroup(this, fieldNames(reportTemplate().mainView), name, field, newPage))
        addGroup(name, field, newPage);
}

void ReportDesigner::deleteSelected()
{
    ReportTemplate &t = reportTemplate();
    const DesignNode node = selectedNode();
    // An element is removed without asking.
    if (node.kind == DesignNode::Kind::Element) {
        t.removeElement(node.band, node.element);
        templateChanged(true);
        return;
    }
    // Only elements and bands can be deleted. The page and other nodes are ignored.
    if (node.kind != DesignNode::Kind::Band)
        return;
    const Band &band = t.bands[node.band];
    // A group header or footer with a valid group index removes the whole group after
    // confirmation.
    if ((band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter) && band.group >= 0
        && band.group < t.groups.size()) {
        const Group &g = t.groups[band.group];
        if (!m_target.confirm(QStringLiteral("Delete the group \"%1\" with its header and footer?")
                                  .arg(g.name.isEmpty() ? g.field : g.name)))
            return;
        t.removeGroup(band.group);
    } else {
        // Any other band asks only when it holds elements. An empty band is removed at once.
        if (!band.elements.isEmpty()
            && !m_target.confirm(QStringLiteral("Delete the band \"%1\" with what it prints?")
                                     .arg(DesignTreeModel::bandCaption(t, band))))
            return;
        t.removeBand(node.band);
    }
    templateChanged(true);
}

void ReportDesigner::nudge(double dx, double dy)
{
    const DesignNode node = selectedNode();
    // Only an element can be nudged.
    if (node.kind != DesignNode::Kind::Element)
        return;
    const QRectF r = reportTemplate().bands[node.band].elements[node.element].rect;
    // Elements stay inside their band's left and top edges.
    m_propertyModel->setValue(QStringLiteral("x"), qMax(0.0, r.x() + dx));
    // Example: y 0.4 moved up by 1 becomes 0, not -0.6.
    m_propertyModel->setValue(QStringLiteral("y"), qMax(0.0, r.y() + dy));
}

void ReportDesigner::tabChosen(int tab)
{
    if (tab == PreviewTab) {
        // A failed preview returns to the last tab with signals blocked, so this slot is not
        // re-entered. m_lastTab is never set to the preview tab.
        if (!showPreview()) {
            const QSignalBlocker blocker(m_tabs);
            m_tabs->setCurrentIndex(m_lastTab);
        }
        return;
    }
    // Other tabs reload from the template when entered, since design edits may have changed it.
    if (tab == CriteriaTab)
        m_criteria->refresh();
    if (tab == DataTab)
        m_data->refresh();
    if (tab == CodeTab)
        m_script->refresh();
    m_lastTab = tab;
}

bool ReportDesigner::showPreview()
{
    // All template problems are shown at once, and nothing is laid out.
    const QStringList problems = reportTemplate().problems();
    if (!problems.isEmpty()) {
        m_target.showError(QStringLiteral("The report cannot be laid out:\n\n") + problems.join(QLatin1Char('\n')));
        return false;
    }
    // While the report is laid out the preview's Cancel stops it; nothing else of the window
    // is to be used meanwhile.
    std::shared_ptr<Document> document;
    m_tabs->tabBar()->setEnabled(false);
    layout()->menuBar()->setEnabled(false);
    // document is captured by reference and filled by the target's preview. A null result counts
    // as no document.
    m_preview->runBusy([&](const ReportPreview::Progress &progress) {
        document = m_target.preview(this, progress);
        return document != nullptr;
    });
    // Re-enabled whether or not the run produced a document.
    m_tabs->tabBar()->setEnabled(true);
    layout()->menuBar()->setEnabled(true);
    if (!document)
        return false;
    m_preview->setDocument(document);
    // Switching with signals blocked keeps tabChosen from starting another preview.
    if (m_tabs->currentIndex() != PreviewTab) {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(PreviewTab);
    }
    return true;
}

bool ReportDesigner::save()
{
    // A report that was never stored has no place to save to, so Save acts as Save As.
    if (!m_target.isStored())
        return saveAs();
    if (!m_target.save(this))
        return false;
    // Only a successful save resets the changed state.
    markSaved();
    return true;
}

bool ReportDesigner::saveAs()
{
    if (!m_target.saveAs(this))
        return false;
    markSaved();
    return true;
}

void ReportDesigner::showReportProperties()
{
    if (m_target.showProperties(this)) {
        // Flagged because report properties are outside the template comparison in isModified.
        m_propertiesChanged = true;
        updateStatus();
    }
}

bool ReportDesigner::mayClose()
{
    if (!isModified())
        return true;
    // Yes closes only if the save succeeds, No closes without saving, and Cancel keeps the window
    // open.
    switch (m_target.ask(QStringLiteral("Save the changes to the report \"%1\"?").arg(m_target.reportName()))) {
    case DesignTarget::Reply::Yes:
        return save();
    case DesignTarget::Reply::No:
        return true;
    case DesignTarget::Reply::Cancel:
        break;
    }
    return false;
}

void ReportDesigner::done(int result)
{
    // Closing by the menu, the window's close button or Escape reaches done through reject, so
    // unsaved changes are checked first. The window layout is stored only when closing goes ahead.
    if (!mayClose())
        return;
    saveLayout();
    QDialog::done(result);
}

void showReportDesigner(QWidget *owner, DesignTarget &target)
{
    ReportDesigner designer(target, owner);
    // Runs modally. The result is not used, since saving happens inside the designer.
    designer.exec();
}

} // namespace report
