/*
 * Builds the three lookup panels on top of LookupPanelParts. Each panel owns one model over the
 * lookup table and builds one or two LookupCombo boxes that share it. Each box's
 * popupSearchRequested is routed to popupSearch. initialize fills the boxes from the saved values.
 * Unless show-all is ticked, validate refuses a value missing from the list with a "not in the
 * list" message; otherwise it passes the boxes' texts to finishValidation. The list panel checks
 * each value when Add is clicked instead.
 */
#include "reports/criteria/ui/LookupSearchPanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

LookupPanelParts::LookupPanelParts(const ProgramContext &context, const ReportLookupDefinition &d, QObject *owner)
    : FSearchFieldName(d.lookupField)
    , FSearchTableName(d.lookupTable)
    , FLookupTbl(new LookupTableModel(context.database, d, owner))
    , definition(d)
    , m_popupSearch(context.popupSearch)
{
    // The rows are loaded once, before any combo is built over this model.
    FLookupTbl->load();
}

LookupCombo *LookupPanelParts::makeCombo(QWidget *parent, const QString &name) const
{
    // All combos of a panel share FLookupTbl, so the between panel's "begin" and "end" list the
    // same rows.
    auto *combo = new LookupCombo(FLookupTbl, definition, parent);
    combo->setObjectName(name);
    return combo;
}

void LookupPanelParts::popupSearch(report::SearchPanel *panel, LookupCombo *combo, QCheckBox *showAll) const
{
    // Without a launcher in the context, F6 and the search button do nothing.
    if (!m_popupSearch)
        return;
    // The launcher gets the table, the field and the box's current text; an empty optional means
    // nothing was chosen.
    const std::optional<QString> chosen = m_popupSearch(panel, { FSearchTableName, FSearchFieldName, combo->text() });
    if (!chosen)
        return;
    combo->setText(*chosen);
    // A hidden show-all box is left alone, and a visible one ends up ticked only when the combo
    // text is empty after setText.
    if (showAll && !showAll->isHidden())
        showAll->setChecked(combo->text().isEmpty());
}

namespace {
QString notListed(const QString &value, const report::SearchCriterion &c)
{
    // The message quotes the rejected text and names the criterion by its display name.
    return QStringLiteral("\"%1\" is not in the list of %2.").arg(value, c.displayName());
}
} // namespace

// ------------------------------------------------------------------------------------ simple

TmyLUSimpleSearchPanel::TmyLUSimpleSearchPanel(const report::SearchCriterion &criterion, const ProgramContext &context,
    const ReportLookupDefinition &definition, QWidget *parent)
    : SearchPanel(Kind::Simple, criterion, parent)
    , LookupPanelParts(context, definition, this)
    , FLookupCtrl(makeCombo(this, QStringLiteral("FLookupCtrl")))
{
    replaceEdits(FLookupCtrl);
    connect(FLookupCtrl, &LookupCombo::popupSearchRequested, this,
        [this] { popupSearch(this, FLookupCtrl, showAllBox()); });
}

void TmyLUSimpleSearchPanel::initialize()
{
    // value(0) gives an empty string when nothing was saved, so the box opens empty.
    FLookupCtrl->setText(m_criterion.valueList().value(0));
    if (showAllBox()) {
        showAllBox()->setChecked(m_criterion.showAllValues);
        showAllChanged(m_criterion.showAllValues);
    }
}

bool TmyLUSimpleSearchPanel::validate()
{
    // Because of short-circuiting, holdsListedValue, which may rewrite the box text, runs only
    // when show-all is not ticked.
    if (!showAllTicked() && !FLookupCtrl->holdsListedValue()) {
        setMessage(notListed(FLookupCtrl->text(), m_criterion));
        return false;
    }
    return finishValidation({ FLookupCtrl->text() });
}

// ------------------------------------------------------------------------------------ between

TmyLookupSearchBetweenSearchPanel::TmyLookupSearchBetweenSearchPanel(const report::SearchCriterion &criterion,
    const ProgramContext &context, const ReportLookupDefinition &definition, QWidget *parent)
    : SearchPanel(Kind::Between, criterion, parent)
    , LookupPanelParts(context, definition, this)
    , FLookupCtrl(makeCombo(this, QStringLiteral("begin")))
    , FLookupCtrl2(makeCombo(this, QStringLiteral("end")))
{
    replaceEdits(FLookupCtrl, FLookupCtrl2);
    connect(FLookupCtrl, &LookupCombo::popupSearchRequested, this,
        [this] { popupSearch(this, FLookupCtrl, showAllBox()); });
    connect(FLookupCtrl2, &LookupCombo::popupSearchRequested, this,
        [this] { popupSearch(this, FLookupCtrl2, showAllBox()); });
}

void TmyLookupSearchBetweenSearchPanel::initialize()
{
    const QStringList values = m_criterion.valueList();
    FLookupCtrl->setText(values.value(0));
    FLookupCtrl2->setText(values.value(1));
    if (showAllBox()) {
        showAllBox()->setChecked(m_criterion.showAllValues);
        showAllChanged(m_criterion.showAllValues);
    }
}

bool TmyLookupSearchBetweenSearchPanel::validate()
{
    if (!showAllTicked()) {
        // "begin" is checked before "end", and the message names the first box that fails; two
        // empty boxes both pass.
        for (LookupCombo *combo : { FLookupCtrl, FLookupCtrl2 }) {
            if (!combo->holdsListedValue()) {
                setMessage(notListed(combo->text(), m_criterion));
                return false;
            }
        }
    }
    return finishValidation({ FLookupCtrl->text(), FLookupCtrl2->text() });
}

// ------------------------------------------------------------------------------------ list

TmyLookupListSearchPanel::TmyLookupListSearchPanel(const report::SearchCriterion &criterion,
    const ProgramContext &context, const ReportLookupDefinition &definition, QWidget *parent)
    : SearchPanel(Kind::List, criterion, parent)
    , LookupPanelParts(context, definition, this)
    , FLookupCtrl(makeCombo(this, QStringLiteral("FLookupCtrl")))
{
    replaceEdits(FLookupCtrl);
    // The base Add handler is dropped. A value must be in the list before it is added, though an
    // empty box passes that check. The box is cleared only when addToList returns true.
    addButton()->disconnect();
    connect(addButton(), &QPushButton::clicked, this, [this] {
        if (!FLookupCtrl->holdsListedValue()) {
            setMessage(notListed(FLookupCtrl->text(), m_criterion));
            return;
        }
        if (addToList(FLookupCtrl->text()))
            FLookupCtrl->clear();
    });
    connect(FLookupCtrl, &LookupCombo::popupSearchRequested, this,
        [this] { popupSearch(this, FLookupCtrl, showAllBox()); });
}

bool TmyLookupListSearchPanel::validate()
{
    // Only the base checks run here, since each value was checked against the list when it was
    // added.
    return SearchPanel::validate();
}
