/*
 * Runs the column chooser. Load fills the Selected list from the given column lines, in their
 * order, with each item remembering its line, and fills the Available list with the sortable
 * metadata fields not already in use. The arrow buttons and double-clicks move entries between the
 * lists through moveSelected, and Up and Down reorder the Selected list. Once the dialog is
 * accepted, ColumnList turns the Selected list back into column lines. ShowCustomizeView calls
 * these in the required order: construct, Load, exec, then ColumnList only on OK.
 */
#include "app/list/ui/TformCustomizeView.h"

#include "app/help/ui/HelpViewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A column whose field the chooser does not offer keeps its line as it was.
constexpr int LineRole = Qt::UserRole;

// Returns a button with no parent; it becomes the dialog's child when the layout holding it is
// installed on the dialog.
QPushButton *toolButton(const QString &text, const QString &hint)
{
    auto *button = new QPushButton(text);
    button->setToolTip(hint);
    return button;
}
} // namespace

TformCustomizeView::TformCustomizeView(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Customize List View"));
    auto *intro = new QLabel(
        QStringLiteral("Select from the list of available fields to control which columns display in the list."));
    intro->setWordWrap(true);
    lbAvailable = new QListWidget;
    // Sorting keeps Available alphabetical even when excluded entries are appended back to it;
    // Selected stays unsorted because its order is the column order.
    lbAvailable->setSortingEnabled(true);
    lbSelected = new QListWidget;
    for (QListWidget *list : { lbAvailable, lbSelected })
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnInclude = toolButton(QStringLiteral(">"), QStringLiteral("Include field"));
    btnIncludeAll = toolButton(QStringLiteral(">>"), QStringLiteral("Include all fields"));
    btnExclude = toolButton(QStringLiteral("<"), QStringLiteral("Exclude field"));
    btnExcludeAll = toolButton(QStringLiteral("<<"), QStringLiteral("Exclude All fields"));
    btnMoveUp = toolButton(QStringLiteral("Up"), QStringLiteral("Move field up"));
    btnMoveDown = toolButton(QStringLiteral("Down"), QStringLiteral("Move field down"));
    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"));

    auto *available = new QVBoxLayout;
    available->addWidget(new QLabel(QStringLiteral("Available Fields")));
    available->addWidget(lbAvailable);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *b : { btnInclude, btnIncludeAll, btnExclude, btnExcludeAll })
        moves->addWidget(b);
    moves->addStretch();
    auto *selected = new QVBoxLayout;
    selected->addWidget(new QLabel(QStringLiteral("Selected Fields")));
    selected->addWidget(lbSelected);
    auto *order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(btnMoveUp);
    order->addWidget(btnMoveDown);
    order->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addLayout(available, 1);
    lists->addLayout(moves);
    lists->addLayout(selected, 1);
    lists->addLayout(order);
    auto *note = new QLabel(
        QStringLiteral("Note: Making changes to fields will reset the column widths to their default width."));
    note->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(lists, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(btnInclude, &QPushButton::clicked, this, &TformCustomizeView::Include);
    connect(btnIncludeAll, &QPushButton::clicked, this, &TformCustomizeView::IncludeAll);
    connect(btnExclude, &QPushButton::clicked, this, &TformCustomizeView::Exclude);
    connect(btnExcludeAll, &QPushButton::clicked, this, &TformCustomizeView::ExcludeAll);
    connect(btnMoveUp, &QPushButton::clicked, this, &TformCustomizeView::MoveUp);
    connect(btnMoveDown, &QPushButton::clicked, this, &TformCustomizeView::MoveDown);
    // A double-click acts on the list's whole selection, as the arrow buttons do, because
    // moveSelected picks rows by their selection state.
    connect(lbAvailable, &QListWidget::itemDoubleClicked, this, &TformCustomizeView::Include);
    connect(lbSelected, &QListWidget::itemDoubleClicked, this, &TformCustomizeView::Exclude);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { HelpViewer::instance().DisplayHelpByContext(55); });
    updateButtons();
}

// Searches linearly for an exact name, so with duplicate names the first row wins. A field missing
// from the metadata yields nullptr, which ColumnList treats like a non-sortable field.
const ListFieldMetadata *TformCustomizeView::metadataOf(const QString &field) const
{
    for (const ListFieldMetadata &row : m_metadata)
        if (row.fieldName == field)
            return &row;
    return nullptr;
}

void TformCustomizeView::Load(const QStringList &columnList, const QList<ListFieldMetadata> &metadata)
{
    m_metadata = metadata;
    lbAvailable->clear();
    lbSelected->clear();
    // Gathered before the loop so that any metadata field already in use stays out of Available.
    QStringList fields = ListColumns::fieldNames(columnList);
    for (const QString &line : columnList) {
        const QString field = ListColumns::fieldName(line);
        // A line with no field name is dropped from the chooser, and so from the list ColumnList
        // returns.
        if (field.isEmpty())
            continue;
        auto *item = new QListWidgetItem(field, lbSelected);
        // The untouched line stays with the item, even across moves, so ColumnList can fall back
        // on it.
        item->setData(LineRole, line);
    }
    for (const ListFieldMetadata &row : metadata)
        if (row.sortable && !fields.contains(row.fieldName))
            lbAvailable->addItem(row.fieldName);
    updateButtons();
}

// Example: Selected holds a sortable field A and a field B that the metadata does not know. A is
// rebuilt from its metadata width and title, while B comes back as its stored line. An entry that
// began in Available has no stored line; it was added because its metadata row is sortable.
QStringList TformCustomizeView::ColumnList() const
{
    QStringList lines;
    for (int i = 0; i < lbSelected->count(); ++i) {
        const QString field = lbSelected->item(i)->text();
        const ListFieldMetadata *row = metadataOf(field);
        if (row && row->sortable)
            lines.append(ListColumns::line(field, row->columnWidth(), row->title()));
        else
            lines.append(lbSelected->item(i)->data(LineRole).toString());
    }
    return lines;
}

// Selected entries go from the last to the first onto the end of the other list; the source
// list then selects the entry at the first moved position.
void TformCustomizeView::moveSelected(QListWidget *from, QListWidget *to, bool all)
{
    // Rows are collected in ascending order, so rows.first() is the topmost moved position used
    // below.
    QList<int> rows;
    for (int i = 0; i < from->count(); ++i)
        if (all || from->item(i)->isSelected())
            rows.append(i);
    if (rows.isEmpty())
        return;
    QList<QListWidgetItem *> taken;
    // The items are gathered first and then taken by their current row, because taking them by
    // fixed indices would skip the ones that shift up. They land in their original order.
    if (all) {
        for (int i = 0; i < from->count(); ++i)
            taken.append(from->item(i));
        for (QListWidgetItem *item : taken)
            from->takeItem(from->row(item));
    } else {
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            taken.append(from->takeItem(*it));
    }
    for (QListWidgetItem *item : taken) {
        item->setSelected(false);
        to->addItem(item);
    }
    from->setFocus();
    from->clearSelection();
    if (from->count() > 0) {
        // Example: moving rows 1 and 3 of five leaves three entries, and min(1, 2) selects the
        // entry now at row 1, the one that followed the first moved row. When the last row moves,
        // the selection clamps to the new last row.
        const int at = std::min(rows.first(), from->count() - 1);
        from->setCurrentRow(at);
        from->item(at)->setSelected(true);
    }
    updateButtons();
}

void TformCustomizeView::Include()
{
    moveSelected(lbAvailable, lbSelected, false);
}
void TformCustomizeView::IncludeAll()
{
    moveSelected(lbAvailable, lbSelected, true);
}
void TformCustomizeView::Exclude()
{
    moveSelected(lbSelected, lbAvailable, false);
}
void TformCustomizeView::ExcludeAll()
{
    moveSelected(lbSelected, lbAvailable, true);
}

// Works on the current row rather than the selection, so only one entry moves. The top row and "no
// current row" (-1) are both no-ops; MoveDown likewise stops at the last row.
void TformCustomizeView::MoveUp()
{
    const int row = lbSelected->currentRow();
    if (row <= 0)
        return;
    QListWidgetItem *item = lbSelected->takeItem(row);
    lbSelected->insertItem(row - 1, item);
    lbSelected->setCurrentRow(row - 1);
}

void TformCustomizeView::MoveDown()
{
    const int row = lbSelected->currentRow();
    if (row < 0 || row >= lbSelected->count() - 1)
        return;
    QListWidgetItem *item = lbSelected->takeItem(row);
    lbSelected->insertItem(row + 1, item);
    lbSelected->setCurrentRow(row + 1);
}

void TformCustomizeView::updateButtons()
{
    btnInclude->setEnabled(lbAvailable->count() > 0);
    btnIncludeAll->setEnabled(lbAvailable->count() > 0);
    btnExclude->setEnabled(lbSelected->count() > 0);
    btnExcludeAll->setEnabled(lbSelected->count() > 0);
}

bool ShowCustomizeView(
    QWidget *owner, const QString &tableName, QStringList &columnList, const QList<ListFieldMetadata> &metadata)
{
    Q_UNUSED(tableName);
    TformCustomizeView form(owner);
    form.Load(columnList, metadata);
    if (form.exec() != QDialog::Accepted)
        return false;
    columnList = form.ColumnList();
    return true;
}
