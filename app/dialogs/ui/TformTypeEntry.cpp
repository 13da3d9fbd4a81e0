/*
 * Implements the lookup-list editor over a TypeListTable, together with the typing mask of its
 * description box and the combo helpers around it. The dialog keeps its own copy of the rows in
 * m_rows with an index m_current and rebuilds the one-column grid model from them in showCurrent.
 * A user edit moves it from Browse to Edit, or to Insert for a pending row with id -1 at the end.
 * post writes that row and rereads the table, and cancelEdit discards it. Row changes, Add, OK and
 * closing all post or cancel first.
 */
#include "app/dialogs/ui/TformTypeEntry.h"

#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/ChoiceGrid.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString NewItem = QStringLiteral("New item");

bool isPictureSymbol(QChar c)
{
    // Blank and the punctuation the mask accepts besides letters and digits.
    return QStringLiteral(" .,;:[]()#&").contains(c);
}

} // namespace

TypeDescriptionMask::TypeDescriptionMask(QLineEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{
    // The mask is a child of the edit, so it is deleted with the edit and the dialog keeps no
    // pointer to it.
    edit->installEventFilter(this);
}

bool TypeDescriptionMask::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    // Only a single printable character typed without Ctrl, Alt or Meta is judged; navigation
    // keys, editing keys and shortcuts pass through untouched.
    if (typed.size() != 1 || !typed.at(0).isPrint()
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar c = typed.at(0);
    if (!c.isLetterOrNumber() && !isPictureSymbol(c))
        return true; // not part of the picture: swallowed
    // A lowercase letter that starts a word, at the start of the text or after a non-alphanumeric
    // character, is inserted as a capital: typing "g" after "Dry " gives "Dry G". With a
    // selection, the character before the selection is checked, and insert replaces the selection.
    if (c.isLetter() && !c.isUpper()) {
        const int start = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
        const QString text = m_edit->text();
        if (start == 0 || !text.at(start - 1).isLetterOrNumber()) {
            m_edit->insert(QString(c.toUpper()));
            return true;
        }
    }
    return false;
}

TformTypeEntry::TformTypeEntry(TypeListTable table, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_table(std::move(table))
    , m_edDescription(new QLineEdit(this))
    , m_grid(new QTableView(this))
    , m_model(new QStandardItemModel(0, 1, this))
    , m_btnOK(new QPushButton(QStringLiteral("OK"), this))
    , m_btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_btnAdd(new QPushButton(QStringLiteral("&Add Item"), this))
    , m_btnDelete(new QPushButton(QStringLiteral("Delete Item"), this))
    , m_popup(new QMenu(this))
{
    setWindowTitle(QStringLiteral("Type List"));
    resize(348, 276);

    auto *label = buddyLabel(QStringLiteral("&Selected Item"), m_edDescription, this);
    new TypeDescriptionMask(m_edDescription);

    m_model->setHorizontalHeaderLabels({ QStringLiteral("Description") });
    m_grid->setModel(m_model);
    setUpChoiceGrid(m_grid);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setTabKeyNavigation(false);

    m_btnOK->setDefault(true);
    for (QPushButton *b : { m_btnOK, m_btnCancel, m_btnAdd, m_btnDelete })
        b->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    buttons->addSpacing(12);
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnDelete);
    buttons->addStretch();
    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_edDescription, 1, 0);
    layout->addWidget(m_grid, 2, 0);
    layout->addLayout(buttons, 1, 1, 2, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
    setTabOrder(m_edDescription, m_grid);
    setTabOrder(m_grid, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);
    setTabOrder(m_btnCancel, m_btnAdd);
    setTabOrder(m_btnAdd, m_btnDelete);

    // F8 works anywhere in the window; the same action also appears in the grid's context menu.
    QAction *newAction = m_popup->addAction(QStringLiteral("New Item"));
    newAction->setShortcut(Qt::Key_F8);
    newAction->setShortcutContext(Qt::WindowShortcut);
    addAction(newAction);
    QAction *deleteAction = m_popup->addAction(QStringLiteral("Delete Item"));
    deleteAction->setShortcut(Qt::Key_Delete);
    // Del deletes a row only from the grid; in the description box it deletes characters.
    deleteAction->setShortcutContext(Qt::WidgetShortcut);
    m_grid->addAction(deleteAction);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { m_popup->popup(m_grid->viewport()->mapToGlobal(pos)); });

    connect(newAction, &QAction::triggered, this, &TformTypeEntry::addItem);
    connect(deleteAction, &QAction::triggered, this, &TformTypeEntry::deleteItem);
    connect(m_btnAdd, &QPushButton::clicked, this, &TformTypeEntry::addItem);
    connect(m_btnDelete, &QPushButton::clicked, this, &TformTypeEntry::deleteItem);
    connect(m_btnOK, &QPushButton::clicked, this, &TformTypeEntry::pressOk);
    connect(m_btnCancel, &QPushButton::clicked, this, &TformTypeEntry::pressCancel);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TformTypeEntry::pressOk);
    connect(m_edDescription, &QLineEdit::textEdited, this, &TformTypeEntry::descriptionEdited);
    // m_updating is set while the code moves the selection itself, so only the user's row changes
    // reach selectRow.
    connect(
        m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
            if (!m_updating && current.isValid())
                selectRow(current.row());
        });

    configure();
}

void TformTypeEntry::configure()
{
    const QString kind = m_table.kindName();
    if (kind == QStringLiteral("inventorycategory"))
        setWindowTitle(QStringLiteral("Inventory Categories"));
    else if (kind == QStringLiteral("recipecategory"))
        setWindowTitle(QStringLiteral("Recipe Categories"));
    m_edDescription->setMaxLength(TypeListTable::DescriptionLength);
}

void TformTypeEntry::open(const QString &startEntry)
{
    // Reads the rows fresh. With no case-insensitive match for startEntry ("meat" finds "Meat")
    // the first row is current, and an empty table leaves m_current at -1.
    m_rows = m_table.rows();
    m_current = m_rows.isEmpty() ? -1 : 0;
    if (!startEntry.isEmpty()) {
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].description.compare(startEntry, Qt::CaseInsensitive) == 0) {
                m_current = i;
                break;
            }
        }
    }
    m_state = State::Browse;
    showCurrent();
}

void TformTypeEntry::setCancelVisible(bool visible)
{
    m_btnCancel->setVisible(visible);
}

int TformTypeEntry::savedRowCount() const
{
    // The pending insert row is not in the table yet: with an empty table and one typed row,
    // m_rows has 1 entry but the count is 0, which disables Delete.
    return int(m_rows.size()) - (m_state == State::Insert ? 1 : 0);
}

void TformTypeEntry::showCurrent()
{
    // Guards the currentRowChanged handler while the selection is set below, so rebuilding the
    // grid never calls selectRow.
    m_updating = true;
    m_model->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i)
        m_model->setItem(i, 0, new QStandardItem(m_rows[i].description));
    if (m_current >= 0) {
        const QModelIndex index = m_model->index(m_current, 0);
        m_grid->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_grid->scrollTo(index);
    } else {
        m_grid->selectionModel()->clear();
    }
    // setText does not emit textEdited, so showing a row here never moves the state to Edit.
    m_edDescription->setText(m_current >= 0 ? m_rows[m_current].description : QString());
    m_btnDelete->setEnabled(savedRowCount() > 0);
    m_updating = false;
}

void TformTypeEntry::reload(qint64 currentId)
{
    m_rows = m_table.rows();
    showRow(currentId);
}

void TformTypeEntry::showRow(qint64 currentId)
{
    // An id that is not found, such as -1, falls back to the first row.
    m_current = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == currentId) {
            m_current = i;
            break;
        }
    }
    m_state = State::Browse;
    showCurrent();
}

void TformTypeEntry::descriptionEdited(const QString &text)
{
    // Only the first edit changes the state; later keystrokes stay in Edit or Insert.
    if (m_state == State::Browse) {
        if (m_current < 0) {
            // Typing into an empty list starts a new row.
            m_rows.append({ -1, QString() });
            m_current = int(m_rows.size()) - 1;
            m_state = State::Insert;
        } else {
            m_state = State::Edit;
        }
    }
    m_rows[m_current].description = text;
    m_updating = true;
    // A fresh pending row is not in the model yet, so the model grows by one row before its item
    // is set.
    if (m_model->rowCount() <= m_current)
        m_model->setRowCount(m_current + 1);
    m_model->setItem(m_current, 0, new QStandardItem(text));
    m_grid->selectionModel()->setCurrentIndex(
        m_model->index(m_current, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_updating = false;
}

bool TformTypeEntry::post()
{
    if (m_state == State::Browse)
        return true;
    const QString text = m_edDescription->text();
    if (text.isEmpty()) {
        // A blank description is no category: the change is dropped rather than stored.
        cancelEdit();
        return true;
    }
    try {
        // For an insert the id is -1 until append returns the stored row's id, which reload then
        // uses to stay on that row.
        qint64 id = m_rows[m_current].id;
        if (m_state == State::Insert)
            id = m_table.append(text);
        else
            m_table.rename(id, text);
        reload(id);
        return true;
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
}

void TformTypeEntry::cancelEdit()
{
    if (m_state == State::Browse)
        return;
    // In Edit, reload rereads the table and restores the stored description of the same row. A
    // dropped insert has no id, so the old position is clamped instead: with 3 stored rows and the
    // pending row at index 3, index 2 becomes current.
    const qint64 id = m_state == State::Edit ? m_rows[m_current].id : -1;
    const int position = m_current;
    if (id >= 0) {
        reload(id);
        return;
    }
    m_rows = m_table.rows();
    m_state = State::Browse;
    m_current = m_rows.isEmpty() ? -1 : qMin(position, int(m_rows.size()) - 1);
    showCurrent();
}

bool TformTypeEntry::selectRow(int row)
{
    // Reselecting the current row or an index outside m_rows changes nothing and reports success.
    if (row == m_current || row < 0 || row >= m_rows.size())
        return true;
    const bool pendingRowSelected = m_state == State::Insert && row == m_rows.size() - 1;
    // The id is taken before post, which rereads m_rows and may put the rows at other indices.
    const qint64 id = m_rows[row].id;
    if (pendingRowSelected)
        return true;
    if (m_state == State::Browse) {
        m_current = row;
        showCurrent();
        return true;
    }
    if (!post()) {
        // A failed post leaves the edited row current, so the grid's selection is put back on it.
        showCurrent();
        return false;
    }
    // The post read the rows back; only the clicked row is still to be shown.
    showRow(id);
    return true;
}

QString TformTypeEntry::currentDescription() const
{
    return m_current >= 0 ? m_rows[m_current].description : QString();
}

QStringList TformTypeEntry::gridTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_model->rowCount(); ++i)
        texts.append(m_model->index(i, 0).data().toString());
    return texts;
}

void TformTypeEntry::addItem()
{
    // Posts the row being edited first; if that fails, the add is abandoned.
    if (!post())
        return;
    try {
        // Refuses when a row called "New item" is already stored, showing the error and adding
        // nothing.
        if (m_table.contains(NewItem)) {
            Messages::error(QStringLiteral("The item \"%1\" already exists.").arg(NewItem));
            return;
        }
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    m_rows.append({ -1, NewItem });
    m_current = int(m_rows.size()) - 1;
    m_state = State::Insert;
    showCurrent();
    m_edDescription->setFocus();
    // Selecting the whole text lets the first keystroke replace "New item".
    m_edDescription->selectAll();
}

void TformTypeEntry::deleteItem()
{
    if (savedRowCount() == 0 || m_current < 0)
        return;
    const QString description = m_edDescription->text();
    if (!Messages::confirm(QStringLiteral("Are you sure you want to delete \"%1\"?").arg(description)))
        return;
    if (m_state == State::Insert) {
        // Deleting the row being added only drops it.
        cancelEdit();
        return;
    }
    const qint64 id = m_rows[m_current].id;
    const int position = m_current;
    try {
        m_table.remove(id);
        // Read back inside the guard: an error must reach the user, not leave the button's slot.
        m_rows = m_table.rows();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    m_state = State::Browse;
    // The next row moves up into the deleted row's place: deleting the last of 4 rows (index 3)
    // makes index 2 current. Unsaved edits are lost with the reread.
    m_current = m_rows.isEmpty() ? -1 : qMin(position, int(m_rows.size()) - 1);
    showCurrent();
}

void TformTypeEntry::pressOk()
{
    // Set before posting, and cleared again only when the post fails.
    m_okPressed = true;
    if (m_state != State::Browse) {
        if (m_edDescription->text().isEmpty()) {
            cancelEdit();
        } else if (!post()) {
            // The error was shown; the window stays open with the user's text.
            m_okPressed = false;
            return;
        }
    }
    // Taken after the post, which repositions on the saved row, so the returned text is what was
    // stored.
    m_returnCode = currentDescription();
    accept();
}

void TformTypeEntry::pressCancel()
{
    cancelEdit();
    m_okPressed = false;
    m_returnCode.clear();
    // Calls the base reject, because the override below calls pressCancel and would loop.
    QDialog::reject();
}

void TformTypeEntry::reject()
{
    // Escape answers Cancel only where Cancel is offered.
    if (m_btnCancel->isVisibleTo(this))
        pressCancel();
}

void TformTypeEntry::closeEvent(QCloseEvent *event)
{
    // The title bar's close button does what the window's way out does: Cancel where it is
    // offered, else OK, which keeps the row being edited.
    if (!isVisible() || m_btnCancel->isVisibleTo(this)) {
        QDialog::closeEvent(event);
        return;
    }
    // pressOk closes the window through accept only when the post succeeds, so a window that is
    // still visible means the post failed.
    pressOk();
    if (isVisible())
        event->ignore(); // the row could not be saved: the error was shown, the window stays
    else
        event->accept();
}

void LoadTypeListCombo(QComboBox *combo, const TypeListTable &lookup)
{
    if (combo == nullptr)
        return;
    const QString text = combo->currentText();
    // Blocks the combo's signals while it is cleared and refilled, so no handler sees the passing
    // indexes.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(lookup.descriptions());
    const int index = combo->findText(text);
    // findText gives -1 for text that is not in the list, which leaves nothing selected; an
    // editable combo then gets its typed text back.
    combo->setCurrentIndex(index);
    if (combo->isEditable())
        combo->setEditText(text);
}

bool EditTypeList(QWidget *owner, QComboBox *combo, const std::function<void(const QString &)> &recordField,
    const TypeListTable &lookup)
{
    TformTypeEntry form(lookup, owner);
    form.setCancelVisible(combo != nullptr);
    form.open(combo != nullptr ? combo->currentText() : QString());
    form.exec();
    // Refilled even after Cancel, since rows may have been added, renamed or deleted while the
    // dialog was open.
    LoadTypeListCombo(combo, lookup);
    if (!form.okPressed())
        return false;
    const QString description = form.returnCode();
    if (combo != nullptr) {
        const int index = combo->findText(description);
        combo->setCurrentIndex(index);
        if (combo->isEditable())
            combo->setEditText(description);
        if (recordField)
            recordField(description);
    }
    return true;
}

void AddTypeListItem(QObject *, const TypeListTable &lookup, const QString &newText, bool &accept)
{
    if (!Messages::confirm(QStringLiteral("Do you want to add \"%1\"?").arg(newText))) {
        accept = false;
        return;
    }
    try {
        lookup.append(newText);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        accept = false;
    }
}
