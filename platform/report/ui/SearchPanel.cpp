/*
 * Builds one criterion's row in the search dialog and turns the entry back into the criterion. The
 * constructor lays out the caption, the value row for the kind, the list for a list panel and a
 * show-all box when the criterion is not mandatory. m_first and m_second follow whichever controls
 * hold values, so replaceEdits lets a subclass swap its own in. initialize fills the controls,
 * validate gathers the strings by kind, and finishValidation checks them, writes the criterion and
 * leaves message() set on refusal.
 */
#include "platform/report/ui/SearchPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

SearchPanel::Kind SearchPanel::kindFor(SearchOperator op)
{
    if (isRangeOperator(op))
        return Kind::Between;
    if (isListOperator(op))
        return Kind::List;
    return Kind::Simple;
}

SearchPanel::SearchPanel(Kind kind, const SearchCriterion &criterion, QWidget *parent)
    : QWidget(parent)
    , m_criterion(criterion)
    , m_kind(kind)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    m_caption
        = new QLabel(QStringLiteral("%1 %2").arg(criterion.displayName(), searchOperatorText(criterion.op)), this);
    m_caption->setObjectName(QStringLiteral("labCaption"));
    column->addWidget(m_caption);

    m_row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edValue"));
    m_edit->setMinimumWidth(160);
    m_row->addWidget(m_edit);
    // m_first starts as the edit box and follows any replacement; showAllChanged enables and
    // focuses through it.
    m_first = m_edit;
    if (kind == Kind::Between) {
        m_and = new QLabel(QStringLiteral("and"), this);
        m_edit2 = new QLineEdit(this);
        m_edit2->setObjectName(QStringLiteral("edValue2"));
        m_edit2->setMinimumWidth(160);
        m_row->addWidget(m_and);
        m_row->addWidget(m_edit2);
        m_second = m_edit2;
    }
    if (kind == Kind::List) {
        m_add = new QPushButton(QStringLiteral("Add"), this);
        m_add->setObjectName(QStringLiteral("btnAdd"));
        m_row->addWidget(m_add);
        connect(m_add, &QPushButton::clicked, this, [this] {
            if (addToList(m_edit->text().trimmed()))
                m_edit->clear();
        });
        connect(m_edit, &QLineEdit::returnPressed, m_add, &QPushButton::click);
    }
    m_row->addStretch(1);
    column->addLayout(m_row);
    if (kind == Kind::List) {
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("lbValues"));
        m_list->setMaximumHeight(90);
        m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        column->addWidget(m_list);
    }
    if (!criterion.mandatory) {
        m_showAll = new QCheckBox(QStringLiteral("Show all values"), this);
        m_showAll->setObjectName(QStringLiteral("cbShowAll"));
        column->addWidget(m_showAll);
        connect(m_showAll, &QCheckBox::toggled, this, &SearchPanel::showAllChanged);
    }
    // Operators without a value keep the caption and show-all box but hide the first value box.
    if (takesNoValue(criterion.op))
        m_edit->hide();
}

void SearchPanel::replaceEdits(QWidget *first, QWidget *second)
{
    if (first) {
        m_row->replaceWidget(m_edit, first);
        m_edit->hide();
        m_first = first;
    }
    if (second && m_edit2) {
        m_row->replaceWidget(m_edit2, second);
        m_edit2->hide();
        m_second = second;
    }
}

QList<QWidget *> SearchPanel::valueControls() const
{
    QList<QWidget *> list { m_first };
    if (m_second)
        list.append(m_second);
    if (m_list)
        list.append(m_list);
    if (m_add)
        list.append(m_add);
    return list;
}

bool SearchPanel::showAllTicked() const
{
    return m_showAll && m_showAll->isChecked();
}

void SearchPanel::initialize()
{
    const QStringList values = m_criterion.valueList();
    switch (m_kind) {
    case Kind::Simple:
        m_edit->setText(m_criterion.values.trimmed());
        break;
    case Kind::Between:
        // QStringList::value answers an empty string past the end, so a criterion with fewer than
        // two values leaves the missing boxes empty.
        m_edit->setText(values.value(0));
        m_edit2->setText(values.value(1));
        break;
    case Kind::List:
        m_list->addItems(values);
        break;
    }
    if (m_showAll) {
        m_showAll->setChecked(m_criterion.showAllValues);
        // Called directly because setChecked emits toggled only on a change, so an unticked
        // criterion would otherwise never run showAllChanged.
        showAllChanged(m_criterion.showAllValues);
    }
}

void SearchPanel::showAllChanged(bool showAll)
{
    for (QWidget *w : valueControls())
        w->setEnabled(!showAll);
    // Focus goes to the first value control only while it is shown, which leaves out the hidden
    // box of an operator without a value.
    if (!showAll && m_first->isVisible())
        m_first->setFocus();
}

bool SearchPanel::addToList(const QString &text)
{
    if (!m_list || text.isEmpty())
        return false;
    // A duplicate is not added again but is still made current and reported as added, so the Add
    // button clears the box either way.
    if (m_list->findItems(text, Qt::MatchExactly).isEmpty())
        m_list->addItem(text);
    const QList<QListWidgetItem *> found = m_list->findItems(text, Qt::MatchExactly);
    m_list->clearSelection();
    if (!found.isEmpty())
        m_list->setCurrentItem(found.first());
    m_first->setFocus();
    return true;
}

bool SearchPanel::validate()
{
    QStringList values;
    switch (m_kind) {
    case Kind::Simple:
        values = { m_edit->text().trimmed() };
        break;
    case Kind::Between:
        values = { m_edit->text().trimmed(), m_edit2->text().trimmed() };
        break;
    case Kind::List:
        for (int i = 0; i < m_list->count(); ++i)
            values.append(m_list->item(i)->text());
        break;
    }
    return finishValidation(values);
}

bool SearchPanel::finishValidation(const QStringList &given)
{
    m_message.clear();
    const QString name = m_criterion.displayName();
    // The flag and the cleared values are written before any check, so even a refused entry leaves
    // the criterion without its old values.
    m_criterion.showAllValues = showAllTicked();
    m_criterion.values.clear();
    if (m_criterion.showAllValues)
        return true;
    if (takesNoValue(m_criterion.op))
        return true;

    QStringList values = given;
    // Blanks are dropped. A between panel with one value left is refused, while one with both
    // blank falls through to the blank handling at the end.
    values.removeAll(QString());
    if (m_kind == Kind::Between && values.size() == 1) {
        m_message = QStringLiteral("Enter both values of %1.").arg(name);
        return false;
    }
    const FieldType type = m_criterion.type;
    for (const QString &v : values) {
        if (type != FieldType::Unknown && !parseSearchValue(v, type).isValid()) {
            m_message = QStringLiteral("\"%1\" is not a valid value for %2.").arg(v, name);
            return false;
        }
    }
    if (m_kind == Kind::Between && values.size() == 2) {
        const QVariant lo = type == FieldType::Unknown ? QVariant(values[0]) : parseSearchValue(values[0], type);
        const QVariant hi = type == FieldType::Unknown ? QVariant(values[1]) : parseSearchValue(values[1], type);
        // Texts compare without regard to case, other values by QVariant ordering. E.g. with an
        // Unknown type, "b" then "A" is refused since "b" > "a", while "10" then "9" passes
        // because "1" sorts before "9".
        const bool textual = lo.metaType().id() == QMetaType::QString;
        const bool reversed = textual ? lo.toString().compare(hi.toString(), Qt::CaseInsensitive) > 0
                                      : QVariant::compare(lo, hi) == QPartialOrdering::Greater;
        if (reversed) {
            m_message = QStringLiteral("The first value of %1 is greater than the second.").arg(name);
            return false;
        }
    }
    m_criterion.setValueList(values);
    // When the values come out empty, a mandatory criterion is refused and any other becomes
    // show-all, so it restricts nothing.
    if (m_criterion.values.isEmpty()) {
        if (m_criterion.mandatory) {
            m_message = QStringLiteral("%1 cannot be left blank").arg(name);
            return false;
        }
        m_criterion.showAllValues = true;
    }
    return true;
}

} // namespace report
