/*
 * Edits the report's stored search criteria in a grid backed by a CriteriaModel, with Add, Remove,
 * Move Up and Move Down buttons beside it. The model writes into the template it was given, and
 * its changed signal is passed on as this widget's changed. Cells whose index carries a choices
 * list, and every field cell, are edited through a drop-down built by the local delegate. Adding
 * goes through the field picker, which starts on the main view and may change both the view and
 * the field; the new criterion's row is then selected.
 */
#include "platform/report/ui/CriteriaEditor.h"

#include "platform/report/ui/FieldPickerDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace report {

namespace {

// Drop-down lists for the cells that offer choices: fixed ones for the view and the operator,
// an editable one for the field.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The field column always gets a combo box, even with no choices, because it is editable and a
    // field name can be typed in; other columns get one only when the model offers choices.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList choices = index.data(CriteriaModel::ChoicesRole).toStringList();
        if (choices.isEmpty() && index.column() != CriteriaModel::FieldColumn)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setEditable(index.column() == CriteriaModel::FieldColumn);
        box->addItems(choices);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QComboBox *>(editor);
        if (!box) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        const QString value = index.data(Qt::DisplayRole).toString();
        // MatchFixedString compares without case, so a stored value that differs from a choice
        // only in case still selects that choice.
        const int at = box->findText(value, Qt::MatchFixedString);
        if (at >= 0)
            box->setCurrentIndex(at);
        // For the editable field box the stored text is put back as typed, so a name not among the
        // choices is kept rather than replaced by the first entry.
        if (box->isEditable())
            box->setEditText(value);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The box's current text is what gets stored, so in the field column a typed name that is
        // not in the list is saved as it stands.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

CriteriaEditor::CriteriaEditor(
    ReportTemplate *reportTemplate, std::function<QStringList(const QString &view)> fieldNames, QWidget *parent)
    : QWidget(parent)
    , m_template(reportTemplate)
    , m_fieldNames(std::move(fieldNames))
{
    auto *layout = new QHBoxLayout(this);
    m_model = new CriteriaModel(reportTemplate, this);
    m_model->setFieldNames(m_fieldNames);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdCriteria"));
    m_grid->setModel(m_model);
    // The delegate is parented to the grid and is deleted with it.
    m_grid->setItemDelegate(new ChoiceDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing in a selected cell start editing straight away.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Values take up the spare width; the three flag columns below are sized to their contents.
    m_grid->horizontalHeader()->setSectionResizeMode(CriteriaModel::ValuesColumn, QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setColumnWidth(CriteriaModel::ViewColumn, 130);
    m_grid->setColumnWidth(CriteriaModel::FieldColumn, 130);
    m_grid->setColumnWidth(CriteriaModel::AliasColumn, 130);
    m_grid->setColumnWidth(CriteriaModel::OperatorColumn, 150);
    for (int column : { CriteriaModel::MandatoryColumn, CriteriaModel::AskColumn, CriteriaModel::ShowAllColumn })
        m_grid->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral("&Add..."), this);
    add->setObjectName(QStringLiteral("btnAddCriterion"));
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("btnRemoveCriterion"));
    m_up = new QPushButton(QStringLiteral("Move &Up"), this);
    m_down = new QPushButton(QStringLiteral("Move &Down"), this);
    for (QPushButton *b : { add, m_remove, m_up, m_down })
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &CriteriaEditor::addWithPicker);
    connect(m_remove, &QPushButton::clicked, this, &CriteriaEditor::removeCurrent);
    connect(m_up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    // Every change the model reports is passed on, so the designer learns of edits made in the
    // grid as well as through the buttons.
    connect(m_model, &CriteriaModel::changed, this, &CriteriaEditor::changed);
}

void CriteriaEditor::refresh()
{
    m_model->refresh();
}

int CriteriaEditor::addCriterion(const QString &view, const QString &field)
{
    SearchCriterion c;
    // When the view is not found, dataView stays empty (the criterion follows the main view) and
    // no alias is looked up.
    const DataView *v = m_template->findView(view);
    // The main view's criteria name no view: they follow the main view.
    if (v && v->name.compare(m_template->mainView, Qt::CaseInsensitive) != 0)
        c.dataView = v->name;
    c.field = field;
    // The label starts as the field's alias in that view, if the view knows the field.
    if (const ViewField *f = v ? v->findField(field) : nullptr)
        c.alias = f->alias;
    c.showAllValues = true;
    const int row = m_model->addCriterion(c);
    m_grid->selectRow(row);
    return row;
}

void CriteriaEditor::addWithPicker()
{
    // pickField fills view and field through its reference arguments; if it answers false, nothing
    // is added.
    QString view = m_template->mainView;
    QString field;
    if (pickField(this, *m_template, m_fieldNames, view, field))
        addCriterion(view, field);
}

void CriteriaEditor::removeCurrent()
{
    // With no current cell the row is -1 and nothing is removed.
    const int row = m_grid->currentIndex().row();
    if (row >= 0)
        m_model->removeCriterion(row);
}

void CriteriaEditor::moveCurrent(int step)
{
    const int row = m_grid->currentIndex().row();
    // The model decides whether the move can happen; the selection follows the row only when it
    // did, e.g. moving row 2 with step -1 selects row 1.
    if (m_model->moveCriterion(row, step))
        m_grid->selectRow(row + step);
}

} // namespace report
