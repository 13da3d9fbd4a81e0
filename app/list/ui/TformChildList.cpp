/*
 * Implements the list window: a find panel above a stack that shows either the grid or a no-data
 * notice. The owner sets the properties first; setting the field table loads the system database's
 * field metadata into the query builder and the find combo. RunQuery then reads the table's shape
 * once, builds the base SQL, adds the find clause, opens the model and stands on a key, while
 * SetFieldList lays out the columns. Widths the user drags are written back into the column list,
 * which the destructor saves with the sort through the layout. Owner commands reach the list
 * through hidden actions that become visible once a hook is set.
 */
#include "app/list/ui/TformChildList.h"

#include "app/common/DatabaseErrorReport.h"
#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/GridEditing.h"
#include "app/list/ListData.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/TformCustomizeView.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlField>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// WindowColour also fills the column titles, and it is the find panel's colour whenever no find is
// in effect.
const QColor WindowColour(239, 234, 222);
const QColor AlternateRowColour(233, 234, 219);
const QColor FindInEffectColour(255, 253, 159);
// Pixels added to every column by charsToPixels and taken off again by pixelsToChars, so the two
// conversions match.
constexpr int CellPadding = 8;
} // namespace

// Both constructors build every widget at once, so the property setters (SetFieldTableName fills
// cbFields, SetNoDataMessage sets panelNoData) can run straight after construction.
TformChildList::TformChildList(QWidget *aOwner)
    : TChildForm(aOwner)
{
    build();
}

TformChildList::TformChildList(QWidget *aOwner, QWidget *aParent)
    : TChildForm(aOwner, aParent)
{
    build();
}

TformChildList::~TformChildList()
{
    // Only a list given a registry path saves anything: the current sort and the column list,
    // including widths the user dragged.
    if (m_layout.isSet())
        m_layout.save(m_query.sortField(), m_query.ascending(), m_columnList);
}

// The action stays hidden until setHook gives it a command; its shortcut works only while focus is
// inside this list.
QAction *TformChildList::hookAction(const QString &caption, const QKeySequence &shortcut, TActionProcedure &hook)
{
    auto *action = new QAction(caption, this);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setVisible(false);
    addAction(action);
    // The hook is captured by reference, so a command set later is the one that runs; a trigger
    // with no command set does nothing.
    connect(action, &QAction::triggered, this, [action, &hook] {
        if (hook)
            hook(action);
    });
    return action;
}

void TformChildList::build()
{
    setAutoFillBackground(true);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, WindowColour);
    setPalette(windowPalette);

    // F8, F7, F9 and Delete are the record shortcuts; the other hooks have none.
    actNew = hookAction(QStringLiteral("&New"), Qt::Key_F8, FNewActionProcedure);
    actCopyRecord = hookAction(QStringLiteral("C&opy"), Qt::Key_F7, FCopyActionProcedure);
    actEdit = hookAction(QStringLiteral("E&dit"), Qt::Key_F9, FEditActionProcedure);
    actDelete = hookAction(QStringLiteral("Delete"), Qt::Key_Delete, FDeleteActionProcedure);
    actViewRecord = hookAction(QStringLiteral("View"), {}, FViewActionProcedure);
    actPrint = hookAction(QStringLiteral("Print Report"), {}, FPrintActionProcedure);
    actPreview = hookAction(QStringLiteral("Preview Report"), {}, FPreviewActionProcedure);
    actMarkAsFavorite = hookAction(QStringLiteral("Mark As Favorite"), {}, FMarkFavoriteProcedure);
    actChangePassword = hookAction(QStringLiteral("Change Report Password..."), {}, FChangePasswordProcedure);
    // Not a hook: the column chooser is always wired to this list, and the context menu never
    // shows it.
    actCustomizeView = new QAction(QStringLiteral("Customize View..."), this);
    connect(actCustomizeView, &QAction::triggered, this, &TformChildList::actCustomizeViewExecute);

    buildFindPanel();
    buildGrid();
    buildNoDataPanel();

    // The panels must exist first; showNoData later picks which of the two pages is shown.
    m_gridStack = new QStackedWidget;
    m_gridStack->addWidget(gridList);
    m_gridStack->addWidget(panelNoData);

    m_bodyLayout = new QVBoxLayout(this);
    m_bodyLayout->setContentsMargins(1, 1, 1, 1);
    m_bodyLayout->setSpacing(0);
    m_bodyLayout->addWidget(panelFind);
    m_bodyLayout->addWidget(m_gridStack, 1);
    // Must come after setPalette and buildFindPanel, since it reads both this window's colour and
    // the panel's palette.
    setFindColour(false);
}

void TformChildList::buildFindPanel()
{
    panelFind = new QFrame;
    panelFind->setAutoFillBackground(true);
    panelFind->setFixedHeight(33);
    edFind = new QLineEdit;
    cbFields = new QComboBox;
    cbFields->setMaxVisibleItems(25);
    cbFields->setMinimumContentsLength(16);
    btnFindNow = new QPushButton(QStringLiteral("Find &Now"));
    btnCancelFind = new QPushButton(QStringLiteral("Cancel"));
    btnCancelFind->setToolTip(QStringLiteral("Cancel Find Results"));
    btnClose = new QPushButton(QStringLiteral("Cl&ose"));
    auto *findLabel = buddyLabel(QStringLiteral("&Find"), edFind);
    auto *inLabel = buddyLabel(QStringLiteral("&in"), cbFields);
    m_findLayout = new QHBoxLayout(panelFind);
    m_findLayout->setContentsMargins(6, 2, 6, 2);
    m_findLayout->addWidget(findLabel);
    m_findLayout->addWidget(edFind, 1);
    m_findLayout->addWidget(inLabel);
    m_findLayout->addWidget(cbFields);
    m_findLayout->addWidget(btnFindNow);
    m_findLayout->addWidget(btnCancelFind);
    m_findLayout->addWidget(btnClose);
    // The panel starts hidden; FindActive reports its visibility.
    panelFind->hide();

    // Return, Enter and Escape act only while focus is inside the find panel, so Return in the
    // grid does not start a find.
    actFindRecord = new QAction(QStringLiteral("Find &Now"), panelFind);
    actFindRecord->setShortcuts({ Qt::Key_Return, Qt::Key_Enter });
    actFindRecord->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    panelFind->addAction(actFindRecord);
    actCancelFind = new QAction(QStringLiteral("Cancel"), panelFind);
    actCancelFind->setToolTip(QStringLiteral("Cancel Find Results"));
    actCancelFind->setShortcut(Qt::Key_Escape);
    actCancelFind->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    panelFind->addAction(actCancelFind);
    connect(actFindRecord, &QAction::triggered, this, &TformChildList::FindNow);
    connect(actCancelFind, &QAction::triggered, this, &TformChildList::CancelFind);
    connect(btnFindNow, &QPushButton::clicked, this, &TformChildList::FindNow);
    connect(btnCancelFind, &QPushButton::clicked, this, &TformChildList::CancelFind);
    // Closing is not just hiding: SetFindActive(false) clears the text and runs the query, so any
    // find is dropped.
    connect(btnClose, &QPushButton::clicked, this, [this] { SetFindActive(false); });
}

void TformChildList::buildGrid()
{
    queryList = new ListQueryModel(this);
    // Queued, so the message box opens later from the event loop rather than inside the model call
    // that was fetching the page.
    connect(
        queryList, &ListQueryModel::pageFailed, this,
        [this](const QString &message) {
            Messages::error(DatabaseErrorReport::text(
                QStringLiteral("reading more rows of the list \"%1\"").arg(m_caption), message));
        },
        Qt::QueuedConnection);
    gridList = new QTableView;
    gridList->setModel(queryList);
    gridList->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridList->setAlternatingRowColors(true);
    gridList->setWordWrap(true);
    gridList->verticalHeader()->hide();
    gridList->verticalHeader()->setDefaultSectionSize(gridList->fontMetrics().height() + 6);
    gridList->horizontalHeader()->setSectionsClickable(true);
    gridList->horizontalHeader()->setHighlightSections(false);
    // showSortIndicator turns the indicator on only when the sort field is a shown column.
    gridList->horizontalHeader()->setSortIndicatorShown(false);
    gridList->setContextMenuPolicy(Qt::DefaultContextMenu);
    QPalette gridPalette = gridList->palette();
    gridPalette.setColor(QPalette::AlternateBase, AlternateRowColour);
    gridList->setPalette(gridPalette);
    QPalette titlePalette = gridList->horizontalHeader()->palette();
    titlePalette.setColor(QPalette::Button, WindowColour);
    gridList->horizontalHeader()->setPalette(titlePalette);
    connect(gridList->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // A section outside the model's column list is ignored.
        if (section >= 0 && section < queryList->columns().size())
            SortByTitle(queryList->columns()[section].field);
    });
    // Resizes feed rememberWidth, which ignores the ones applyColumns makes itself.
    connect(gridList->horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int section, int, int newSize) { rememberWidth(section, newSize); });
    connect(gridList, &QTableView::doubleClicked, this, [this] { gridDoubleClicked(); });
}

// The notice that stands in for the grid when there are no rows.
void TformChildList::buildNoDataPanel()
{
    panelNoData = new QLabel;
    panelNoData->setText(
        QStringLiteral("There is no data found.  To add a record click the \"New\" button on the upper left "
                       "side of this window."));
    panelNoData->setWordWrap(true);
    panelNoData->setAlignment(Qt::AlignCenter);
    panelNoData->setAutoFillBackground(true);
    QPalette white = panelNoData->palette();
    white.setColor(QPalette::Window, Qt::white);
    panelNoData->setPalette(white);
}

// ---- properties ----

void TformChildList::SetListCaption(const QString &value)
{
    // The caption is also the key of the layout built by SetListRegistryPath and names the list in
    // error messages, so it must be set first.
    m_caption = value;
    setWindowTitle(value);
}

void TformChildList::SetListRegistryPath(const QString &value)
{
    // The layout is keyed by the path and the caption as they stand now; a later caption change
    // does not move it.
    m_layout = ListLayout(value, m_caption);
}

void TformChildList::SetPrimaryKeyField(const QString &value)
{
    m_primaryKeyField = value;
    m_query.setPrimaryKeyField(value);
}

void TformChildList::SetCenterNameField(const QString &value)
{
    m_centerNameField = value;
    m_query.setCenterNameField(value);
}

void TformChildList::SetFieldTableName(const QString &value)
{
    // A new table clears m_shapeRead so the next RunQuery reads its shape; the metadata is read at
    // once, so the system connection must already be set.
    m_findTableName = value;
    m_query.setTable(value);
    m_shapeRead = false;
    LoadFieldInfo();
}

void TformChildList::SetNoDataMessage(const QString &value)
{
    panelNoData->setText(value);
}

QString TformChildList::FindText() const
{
    return edFind->text();
}

void TformChildList::SetFindText(const QString &value)
{
    edFind->setText(value);
}

QString TformChildList::FindField() const
{
    return cbFields->currentText();
}

void TformChildList::SetFindField(const QString &value)
{
    selectComboEntry(value);
}

bool TformChildList::FindActive() const
{
    // isHidden rather than isVisible: the answer is right even before the window itself is shown.
    return !panelFind->isHidden();
}

void TformChildList::SetFindActive(bool value)
{
    // Showing the panel only focuses the edit; no query runs until the user finds.
    if (value) {
        panelFind->show();
        edFind->setFocus();
        return;
    }
    // Hiding clears the text and runs the query again, so the list goes back to every row.
    panelFind->hide();
    edFind->clear();
    FindNow();
}

// ---- field information ----

void TformChildList::selectComboEntry(const QString &aliasOrField)
{
    // The alias shown is tried first, then the field name kept as item data; with no match the
    // selection is left as it was.
    int index = cbFields->findText(aliasOrField, Qt::MatchExactly);
    if (index < 0)
        index = cbFields->findData(aliasOrField, Qt::UserRole, Qt::MatchExactly);
    if (index >= 0)
        cbFields->setCurrentIndex(index);
}

QString TformChildList::comboField() const
{
    // No selection gives an empty field, which findClause receives as such.
    return cbFields->currentIndex() < 0 ? QString() : cbFields->currentData().toString();
}

QString TformChildList::findFieldToKeep() const
{
    // The alias selected now is kept; on the first fill the combo is empty, so the name field is
    // chosen, else the key field.
    const QString current = cbFields->currentText();
    if (!current.isEmpty())
        return current;
    return !m_centerNameField.isEmpty() ? m_centerNameField : m_primaryKeyField;
}

void TformChildList::restoreFindField(const QString &remembered)
{
    // Cleared first so the result depends only on `remembered`: its match, else the first entry,
    // else nothing for an empty combo.
    cbFields->setCurrentIndex(-1);
    selectComboEntry(remembered);
    if (cbFields->currentIndex() < 0 && cbFields->count() > 0)
        cbFields->setCurrentIndex(0);
}

void TformChildList::LoadFieldInfo()
{
    const QString remembered = findFieldToKeep();
    cbFields->clear();
    m_metadata = ListData::LoadFieldMetadata(m_systemDataConnection, m_findTableName);
    // Empty metadata means no field info: SetFieldList then takes the find fields from the query's
    // own columns.
    m_haveFieldInfo = !m_metadata.isEmpty();
    const QList<ListFieldDef> defs = ListQueryBuilder::fieldDefsFrom(m_metadata);
    m_query.setFieldDefs(defs);
    for (const ListFieldDef &def : defs) {
        // Memo, blob and graphic fields keep their definitions for the query but are left out of
        // the find combo.
        if (def.type == ListFieldType::Memo || def.type == ListFieldType::Blob || def.type == ListFieldType::Graphic)
            continue;
        // The combo shows the alias; the find clause searches the field it stands for.
        cbFields->addItem(def.alias, def.name);
    }
    restoreFindField(remembered);
}

void TformChildList::readTableShape()
{
    // Read at most once per table and only with a valid data connection; after a failure
    // m_shapeRead stays false, so the next run tries again.
    if (m_shapeRead || !m_dataConnection.isValid())
        return;
    try {
        const ListData::TableShape shape
            = ListData::ReadTableShape(m_dataConnection, m_findTableName, m_primaryKeyField);
        m_query.setTableFields(shape.fields);
        m_query.setTieColumn(shape.tieColumn);
        m_moneyFields = shape.moneyFields;
        m_shapeRead = true;
    } catch (const db::DbError &) {
        // The table cannot be read: the list's own query fails the same way and shows no rows.
    }
}

void TformChildList::BuildBaseSQL()
{
    // The saved sort and columns are read only while the column list is empty, so after the first
    // run the list in memory, with the user's changes, wins.
    if (m_columnList.isEmpty() && m_layout.isSet()) {
        const ListLayout::Sort sort = m_layout.loadSort();
        if (sort.field)
            m_query.setSortField(*sort.field);
        if (sort.ascending)
            m_query.setAscending(*sort.ascending);
        m_columnList = m_layout.loadColumns();
    }
    m_query.BuildBaseSQL(m_columnList, m_metadata);
}

// ---- running the query ----

FindClause TformChildList::AddFindClause()
{
    // The combo's item data (the field name, not its alias) goes to the clause.
    const FindClause clause = m_query.findClause(edFind->text(), comboField());
    switch (clause.status) {
    case FindClause::Status::Added:
        setFindColour(true);
        break;
    case FindClause::Status::Invalid:
        // The typed value stays for the user to correct; the list shows every row meanwhile.
        setFindColour(false);
        Messages::warning(clause.message);
        break;
    case FindClause::Status::Unsearchable:
        setFindColour(false);
        Messages::warning(clause.message);
        edFind->clear();
        break;
    case FindClause::Status::None:
        setFindColour(false);
        edFind->clear();
        break;
    }
    return clause;
}

void TformChildList::openAndLocate(const ListStatement &statement, const QString &key, bool report)
{
    // Cleared on every run; showNoData reads it to tell a failed read from an empty one.
    m_queryFailed = false;
    try {
        queryList->open(m_dataConnection, statement);
    } catch (const db::DbError &error) {
        m_queryFailed = true;
        // With `report` (RefreshTheQuery) the error reaches the caller and nothing below runs;
        // otherwise it is shown and the window carries on with no rows.
        if (report)
            throw;
        // A list that cannot be read is not an empty one: the user sees why, not the notice.
        DatabaseErrorReport::show(QStringLiteral("reading the list \"%1\"").arg(m_caption), error);
    }
    // Runs even after a failed open, so the columns and find combo stay laid out.
    SetFieldList();
    try {
        // An error while locating the key is dropped unless reporting; the fallback below still
        // picks a row.
        const int row = key.isEmpty() ? -1 : queryList->locate(m_primaryKeyField, key);
        if (row >= 0)
            gridList->setCurrentIndex(queryList->index(row, 0));
    } catch (const db::DbError &) {
        if (report)
            throw;
    }
    // Key empty or not found: stand on the first row, which needs at least one row and one column
    // for a valid index.
    if (!gridList->currentIndex().isValid() && queryList->rowCount() > 0 && queryList->columnCount() > 0)
        gridList->setCurrentIndex(queryList->index(0, 0));
    showNoData();
}

void TformChildList::RunQuery(const QString &sFindValue)
{
    readTableShape();
    BuildBaseSQL();
    // The key is read before close(), while the current row still exists.
    const QString key = sFindValue.isEmpty() ? KeyValue() : sFindValue;
    queryList->close();
    const FindClause find = AddFindClause();
    openAndLocate(m_query.statement(find), key, false);
}

void TformChildList::RefreshTheQuery(const QString &sFindValue)
{
    // Reopens the last statement as it is: sort, find and column changes made since the last
    // RunQuery are not picked up, and errors reach the caller.
    const QString key = sFindValue.isEmpty() ? KeyValue() : sFindValue;
    const ListStatement statement = queryList->statement();
    queryList->close();
    openAndLocate(statement, key, true);
}

void TformChildList::SetFieldList()
{
    // With no saved or chosen columns, the defaults come from the metadata.
    if (m_columnList.isEmpty())
        m_columnList = ListQueryBuilder::DefaultColumns(m_metadata);
    // Without metadata the open query's record supplies the field definitions; fields of type None
    // are defined but not offered in the combo.
    if (!m_haveFieldInfo && queryList->isOpen()) {
        // Without metadata the query's own columns are the find fields.
        const QString remembered = findFieldToKeep();
        QList<ListFieldDef> defs;
        cbFields->clear();
        const QSqlRecord record = queryList->record();
        for (int i = 0; i < record.count(); ++i) {
            const ListFieldType type = ListData::FieldTypeOf(record.field(i));
            defs.append({ record.fieldName(i), record.fieldName(i), type, false });
            if (type != ListFieldType::None)
                cbFields->addItem(record.fieldName(i), record.fieldName(i));
        }
        m_query.setFieldDefs(defs);
        restoreFindField(remembered);
        if (m_columnList.isEmpty())
            for (const QString &field : queryList->fieldNames())
                m_columnList.append(ListColumns::line(field, 10, field));
    }
    applyColumns();
}

void TformChildList::applyColumns()
{
    QList<ListQueryModel::Column> columns;
    for (const QString &line : m_columnList) {
        const QString field = ListColumns::fieldName(line);
        if (field.isEmpty())
            continue;
        const ListFieldDef *def = m_query.fieldDef(field);
        columns.append({ field, ListColumns::title(line), def ? def->type : ListFieldType::None,
            m_moneyFields.contains(field, Qt::CaseInsensitive) });
    }
    // setColumns and setColumnWidth raise sectionResized; the flag keeps rememberWidth from
    // rewriting the list meanwhile.
    m_applyingColumns = true;
    queryList->setColumns(columns);
    // Widths are set only when the column list changed since it was last applied or the header's
    // count differs, so rerunning a sort or find keeps the widths on screen.
    if (m_appliedColumns != m_columnList || gridList->horizontalHeader()->count() != columns.size()) {
        // A column is never laid out narrower than its title.
        int section = 0;
        for (const QString &line : m_columnList)
            if (!ListColumns::fieldName(line).isEmpty()) {
                // Sections count only lines that name a field, the same lines the columns list
                // above was built from.
                const int least = grid::columnTitleWidth(gridList->horizontalHeader(), section);
                gridList->setColumnWidth(section, std::max(charsToPixels(ListColumns::width(line)), least));
                ++section;
            }
        m_appliedColumns = m_columnList;
    }
    m_applyingColumns = false;
    showSortIndicator();
}

void TformChildList::showSortIndicator()
{
    QHeaderView *header = gridList->horizontalHeader();
    const QString sort = m_query.effectiveSortField();
    const QList<ListQueryModel::Column> &columns = queryList->columns();
    // The indicator goes on the column that shows the effective sort field; when no shown column
    // holds it, the indicator is hidden.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field == sort) {
            header->setSortIndicatorShown(true);
            header->setSortIndicator(i, m_query.ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
            return;
        }
    header->setSortIndicatorShown(false);
}

// A column's width in characters: the first dozen characters are as wide as a digit, since codes
// and numbers fill the short columns to their length; the rest of a long text column counts the
// font's average character.
namespace {
// Example with a digit 7 pixels wide and an average character of 6: 10 chars is 10*7+8 = 78
// pixels; 20 chars is 12*7 + 8*6 + 8 = 140.
constexpr int DigitWideCharacters = 12;
}

int TformChildList::charsToPixels(int chars) const
{
    const QFontMetrics metrics = gridList->fontMetrics();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    const int average = metrics.averageCharWidth();
    // Zero or negative widths count as one character.
    const int count = std::max(chars, 1);
    return std::min(count, DigitWideCharacters) * digit + std::max(0, count - DigitWideCharacters) * average
        + CellPadding;
}

int TformChildList::pixelsToChars(int pixels) const
{
    const QFontMetrics metrics = gridList->fontMetrics();
    // Clamped to 1 so a font with zero metrics cannot divide by zero.
    const int digit = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    const int average = std::max(1, metrics.averageCharWidth());
    const int text = pixels - CellPadding;
    // The inverse of charsToPixels with the same metrics: 78 pixels gives round(70/7) = 10; 140
    // gives 12 + round((132-84)/6) = 20.
    if (text <= DigitWideCharacters * digit)
        return std::max(1, int(std::lround(double(text) / digit)));
    return DigitWideCharacters + int(std::lround(double(text - DigitWideCharacters * digit) / average));
}

// A width the user drags is kept in the column list, which the layout saves.
void TformChildList::rememberWidth(int section, int newSize)
{
    // Resizes made by applyColumns are not the user's.
    if (m_applyingColumns)
        return;
    int seen = 0;
    for (QString &line : m_columnList) {
        if (ListColumns::fieldName(line).isEmpty())
            continue;
        if (seen++ == section) {
            line = ListColumns::line(ListColumns::fieldName(line), pixelsToChars(newSize), ListColumns::title(line));
            break;
        }
    }
    // Marks the dragged widths as applied, so the next applyColumns does not set them back.
    m_appliedColumns = m_columnList;
}

void TformChildList::showNoData()
{
    // The notice shows only when it is enabled, the query did not fail and no row was read.
    const bool noData = m_noDataPanelUsed && !m_queryFailed && queryList->rowCount() == 0;
    m_gridStack->setCurrentWidget(noData ? static_cast<QWidget *>(panelNoData) : gridList);
}

QWidget *TformChildList::ListArea() const
{
    return m_gridStack;
}

void TformChildList::SetNoDataPanelUsed(bool value)
{
    m_noDataPanelUsed = value;
    showNoData();
}

void TformChildList::setFindColour(bool findInEffect)
{
    m_findInEffect = findInEffect;
    QPalette p = panelFind->palette();
    // With no find in effect the panel takes this window's own colour.
    p.setColor(QPalette::Window, findInEffect ? FindInEffectColour : palette().color(QPalette::Window));
    panelFind->setPalette(p);
}

// ---- rows ----

QString TformChildList::GetKeyValue() const
{
    // No key field or a closed query gives an empty key rather than a lookup.
    if (m_primaryKeyField.isEmpty() || !queryList->isOpen())
        return {};
    return queryList->text(gridList->currentIndex().row(), m_primaryKeyField);
}

QString TformChildList::GetFieldValue(const QString &sFieldName) const
{
    if (sFieldName.isEmpty())
        return {};
    // An empty name gives an empty value; a name the query lacks is an error, not an empty value.
    if (queryList->fieldIndex(sFieldName) < 0)
        throw db::DbError(QStringLiteral("Field '%1' not found.").arg(sFieldName));
    return queryList->text(gridList->currentIndex().row(), sFieldName);
}

void TformChildList::GetSelectedList(QStringList &slList)
{
    const QModelIndexList rows = gridList->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows)
        slList.append(queryList->text(row.row(), m_primaryKeyField));
    if (!rows.isEmpty())
        gridList->selectionModel()->setCurrentIndex(rows.constLast(), QItemSelectionModel::NoUpdate);
}

void TformChildList::SelectKeys(const QStringList &keys)
{
    QItemSelection selection;
    QModelIndex first;
    for (const QString &key : keys) {
        int row = -1;
        try {
            // A key whose lookup fails or that the list does not hold is passed over.
            row = queryList->locate(m_primaryKeyField, key);
        } catch (const db::DbError &) {
            continue;
        }
        if (row < 0)
            continue;
        const QModelIndex index = queryList->index(row, 0);
        // The whole row is selected, from its first column to its last.
        selection.select(index, queryList->index(row, queryList->columnCount() - 1));
        if (!first.isValid())
            first = index;
    }
    // When no key was found, the selection and current row are left as they were.
    if (!first.isValid())
        return;
    gridList->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    // ClearAndSelect replaces any earlier selection with exactly these rows.
    gridList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The list has usually just been read again; its rows are laid out before it scrolls to them.
    gridList->doItemsLayout();
    gridList->scrollTo(first);
}

void TformChildList::GoToLast()
{
    // Every page is fetched first, so the last row is the table's last, not the last one read so
    // far.
    queryList->fetchAll();
    if (queryList->rowCount() > 0)
        gridList->setCurrentIndex(queryList->index(queryList->rowCount() - 1, 0));
}

// ---- find panel and sorting ----

void TformChildList::PassFindInfo(const QString &sFindValue, const QString &sFindField, bool boShowPanel)
{
    // An empty value changes nothing, not even the panel's visibility.
    if (sFindValue.isEmpty())
        return;
    // With boShowPanel false the panel is hidden, yet the text still filters the next run.
    panelFind->setVisible(boShowPanel);
    edFind->setText(sFindValue);
    selectComboEntry(sFindField);
}

void TformChildList::FindNow()
{
    RunQuery(QString());
    gridList->setFocus();
}

void TformChildList::CancelFind()
{
    // Does nothing while the panel is hidden; the query runs again only if a find was in effect,
    // and focus returns to the edit.
    if (panelFind->isHidden())
        return;
    edFind->clear();
    if (m_findInEffect)
        FindNow();
    setFindColour(false);
    edFind->setFocus();
}

void TformChildList::SortByTitle(const QString &field)
{
    m_query.sortByTitle(field);
    // With no find text the combo follows the sorted column, so typing next searches it.
    if (edFind->text().isEmpty())
        selectComboEntry(field);
    RunQuery(QString());
}

// ---- hooks ----

void TformChildList::setHook(TActionProcedure &hook, QAction *action, TActionProcedure anAction)
{
    hook = std::move(anAction);
    // A set command makes its action visible, which puts it in the context menu.
    action->setVisible(true);
}

void TformChildList::SetNewAction(TActionProcedure a)
{
    setHook(FNewActionProcedure, actNew, std::move(a));
}
void TformChildList::SetCopyAction(TActionProcedure a)
{
    setHook(FCopyActionProcedure, actCopyRecord, std::move(a));
}
void TformChildList::SetEditAction(TActionProcedure a)
{
    setHook(FEditActionProcedure, actEdit, std::move(a));
}
void TformChildList::SetDeleteAction(TActionProcedure a)
{
    setHook(FDeleteActionProcedure, actDelete, std::move(a));
}
void TformChildList::SetViewAction(TActionProcedure a)
{
    setHook(FViewActionProcedure, actViewRecord, std::move(a));
}
void TformChildList::SetPrintAction(TActionProcedure a)
{
    setHook(FPrintActionProcedure, actPrint, std::move(a));
}
void TformChildList::SetMarkFavoriteAction(TActionProcedure a)
{
    setHook(FMarkFavoriteProcedure, actMarkAsFavorite, std::move(a));
}
void TformChildList::SetChangePasswordAction(TActionProcedure a)
{
    setHook(FChangePasswordProcedure, actChangePassword, std::move(a));
}
void TformChildList::SetPreviewAction(TActionProcedure a)
{
    setHook(FPreviewActionProcedure, actPreview, std::move(a));
}

void TformChildList::gridDoubleClicked()
{
    // A double-click runs the first command set of Preview, Edit and View, in that order; with
    // none set it does nothing.
    if (FPreviewActionProcedure)
        actPreview->trigger();
    else if (FEditActionProcedure)
        actEdit->trigger();
    else if (FViewActionProcedure)
        actViewRecord->trigger();
}

void TformChildList::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // The menu is rebuilt on each request from the actions visible now.
    auto add = [&menu](QAction *action) {
        if (action->isVisible())
            menu.addAction(action);
    };
    add(actNew);
    add(actCopyRecord);
    add(actEdit);
    add(actViewRecord);
    menu.addSeparator();
    add(actDelete);
    menu.addSeparator();
    add(actPreview);
    add(actPrint);
    if (actMarkAsFavorite->isVisible())
        menu.addAction(QStringLiteral("Mark/Unmark As Favorite"), actMarkAsFavorite, &QAction::trigger);
    add(actChangePassword);
    // A list with no commands shows no menu at all.
    if (!menu.actions().isEmpty())
        menu.exec(event->globalPos());
}

// ---- look ----

void TformChildList::SetPopupSearchMode()
{
    // The find panel is always shown and cannot be closed, since Close is hidden.
    gridList->setAlternatingRowColors(false);
    panelFind->show();
    btnClose->hide();
}

void TformChildList::SetCustomPanel(QWidget *aPanel)
{
    // The owner's panel is added at the end of the find row, after Close.
    m_findLayout->addWidget(aPanel);
}

void TformChildList::actCustomizeViewExecute()
{
    QStringList columns = m_columnList;
    // The chooser edits a copy: on Cancel the list is untouched; on OK the query runs again and
    // applyColumns relays the widths, since the list changed.
    if (ShowCustomizeView(this, m_findTableName, columns, m_metadata)) {
        m_columnList = columns;
        RunQuery(QString());
    }
}
