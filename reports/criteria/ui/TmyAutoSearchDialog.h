#pragma once

#include "platform/report/ui/SearchCriteriaDialog.h"
#include "reports/criteria/ReportLookup.h"
#include "reports/host/ReportsContext.h"
#include "reports/store/DataDictionary.h"

#include <memory>

// The system's search-criteria dialog: dates and date-times get calendar panels, fields with
// a lookup row in "ReportLookup" drop-down lists of an application table (with the pop-up
// search on F6), every other field the engine's panel.
class TmyAutoSearchDialog : public report::SearchCriteriaDialogWindow
{
    Q_OBJECT
public:
    explicit TmyAutoSearchDialog(ReportsContext context, QWidget *parent = nullptr);
    ~TmyAutoSearchDialog() override;

protected:
    report::SearchPanel *createPanel(const report::SearchCriterion &criterion, QWidget *parent) override;

private:
    report::FieldType typeOf(const report::SearchCriterion &criterion);

    ReportsContext m_context;
    std::unique_ptr<ReportLookupData> tblLookupList;
    std::unique_ptr<DataDictionary> m_dictionary;
};

// Shows the dialog over the context for a report's criteria (ReportsContext::criteriaDialog).
bool showMyAutoSearchDialog(const ReportsContext &context, QWidget *owner, const report::ReportTemplate &reportTemplate,
    QList<report::SearchCriterion> &criteria);
