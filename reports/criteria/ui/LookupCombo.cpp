/*
 * Wraps an editable combo box over a lookup table model, plus an optional search button. The popup
 * is a grid with one column per model column, while the edit box shows the model's value column.
 * setText goes through the model's rowOf and valueAt to select a matching row. holdsListedValue is
 * the check the panels run before accepting a value. An F6 release in the edit box and a click on
 * the button both emit popupSearchRequested.
 */
#include "reports/criteria/ui/LookupCombo.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

LookupCombo::LookupCombo(LookupTableModel *model, const ReportLookupDefinition &definition, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // NoInsert keeps typed text out of the model, so the list shows only the table's rows.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMaxVisibleItems(20);
    m_combo->setMinimumWidth(160);
    auto *view = new QTableView(m_combo);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(true);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setVisible(true);
    m_combo->setView(view);
    m_combo->setModel(model);
    m_combo->setModelColumn(model->valueColumn());
    const int charWidth = m_combo->fontMetrics().averageCharWidth();
    int total = 0;
    for (int c = 0; c < model->columns().size(); ++c) {
        // Each column gets its width in characters, at least 6, times the average character width,
        // plus 12. For example, width 10 with 7-pixel characters gives 82 pixels; the popup then
        // needs the total plus 24.
        const int width = qMax(6, model->columns()[c].width) * charWidth + 12;
        view->setColumnWidth(c, width);
        total += width;
    }
    view->setMinimumWidth(total + 24);
    m_combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    if (!definition.mask.isEmpty())
        m_combo->lineEdit()->setInputMask(definition.mask);
    // No row is selected at the start, so the box opens empty instead of showing the first row.
    m_combo->setCurrentIndex(-1);
    // The filter sits on the line edit because that is where key events go while typing.
    m_combo->lineEdit()->installEventFilter(this);
    row->addWidget(m_combo, 1);

    if (definition.showButton) {
        m_button = new QToolButton(this);
        m_button->setObjectName(QStringLiteral("sbSearch"));
        m_button->setAutoRaise(true);
        m_button->setFixedSize(22, 22);
        m_button->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
        // When the theme has no "edit-find" icon, the button shows "..." instead.
        if (m_button->icon().isNull())
            m_button->setText(QStringLiteral("..."));
        m_button->setToolTip(QStringLiteral("Search (F6)"));
        row->addWidget(m_button);
        connect(m_button, &QToolButton::clicked, this, &LookupCombo::popupSearchRequested);
    }
    // Focusing the LookupCombo as a whole lands in the combo box.
    setFocusProxy(m_combo);
}

bool LookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release of F6 is handled, and it is consumed; every other event goes on to the
    // default filter.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F6) {
        emit popupSearchRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString LookupCombo::text() const
{
    return m_combo->currentText().trimmed();
}

void LookupCombo::setText(const QString &text)
{
    const int row = m_model->rowOf(text);
    m_combo->setCurrentIndex(row);
    // A text the model finds selects its row and shows the model's value. Otherwise no row is
    // selected (-1) and the text is shown as given.
    m_combo->setEditText(row >= 0 ? m_model->valueAt(row) : text);
}

bool LookupCombo::holdsListedValue()
{
    const QString typed = text();
    // An empty box is accepted and means no value was chosen.
    if (typed.isEmpty())
        return true;
    const int row = m_model->rowOf(typed);
    if (row < 0)
        return false;
    // Setting the text again replaces the typed spelling with the list's own spelling.
    setText(m_model->valueAt(row));
    return true;
}
