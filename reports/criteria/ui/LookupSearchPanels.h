#pragma once

#include "app/services/ProgramContext.h"
#include "platform/report/ui/SearchPanel.h"
#include "reports/criteria/ReportLookup.h"
#include "reports/criteria/ui/LookupCombo.h"

// What the three lookup panels share: the lookup row of their field, a cursor of their own on
// the lookup table of the context's application database and the context's pop-up search.
// Making one throws db::DbError (with the database's words) when the
// lookup table or one of its fields does not exist.
class LookupPanelParts
{
public:
    LookupPanelParts(const ProgramContext &context, const ReportLookupDefinition &definition, QObject *owner);

    QString FSearchFieldName;
    QString FSearchTableName;
    LookupTableModel *FLookupTbl;
    ReportLookupDefinition definition;

    LookupCombo *makeCombo(QWidget *parent, const QString &name) const;
    // The pop-up search for a combo: a chosen key goes into the combo; a visible show-all box
    // is then ticked exactly when the combo is empty. Nothing happens when the search does
    // not serve the table or the user cancelled.
    void popupSearch(report::SearchPanel *panel, LookupCombo *combo, QCheckBox *showAll) const;

private:
    PopupSearchLauncher m_popupSearch;
};

// A looked-up criterion with one value: one drop-down list.
class TmyLUSimpleSearchPanel : public report::SearchPanel, public LookupPanelParts
{
    Q_OBJECT
public:
    TmyLUSimpleSearchPanel(const report::SearchCriterion &criterion, const ProgramContext &context,
        const ReportLookupDefinition &definition, QWidget *parent = nullptr);
    void initialize() override;
    bool validate() override;
    LookupCombo *FLookupCtrl;
};

// A looked-up criterion between two values: the lists "begin" and "end".
class TmyLookupSearchBetweenSearchPanel : public report::SearchPanel, public LookupPanelParts
{
    Q_OBJECT
public:
    TmyLookupSearchBetweenSearchPanel(const report::SearchCriterion &criterion, const ProgramContext &context,
        const ReportLookupDefinition &definition, QWidget *parent = nullptr);
    void initialize() override;
    bool validate() override;
    LookupCombo *FLookupCtrl;
    LookupCombo *FLookupCtrl2;
};

// A looked-up criterion with a list of values: a drop-down list whose value Add puts into the list.
class TmyLookupListSearchPanel : public report::SearchPanel, public LookupPanelParts
{
    Q_OBJECT
public:
    TmyLookupListSearchPanel(const report::SearchCriterion &criterion, const ProgramContext &context,
        const ReportLookupDefinition &definition, QWidget *parent = nullptr);
    bool validate() override;
    LookupCombo *FLookupCtrl;
};
