#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/DisplayList.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/ReportTemplate.h"

#include <functional>

class QWidget;

namespace report {

// Shows the search-criteria dialog for the criteria of a report and writes the user's values
// into them; false when the user cancelled. The program hands its dialog to each engine.
using SearchCriteriaDialog
    = std::function<bool(QWidget *owner, const ReportTemplate &reportTemplate, QList<SearchCriterion> &criteria)>;

// One report engine: a template, where its data comes from, and the criteria of the next run.
// Criteria that a caller adds switch the search-criteria dialog off for the run (the caller
// has said what to print); otherwise the template's auto-search criteria are asked for.
class ReportEngine
{
public:
    ReportEngine() = default;
    explicit ReportEngine(DataSource *source)
        : m_source(source)
    {
    }

    void setDataSource(DataSource *source) { m_source = source; }
    DataSource *dataSource() const { return m_source; }

    const ReportTemplate &reportTemplate() const { return m_template; }
    ReportTemplate &reportTemplate() { return m_template; }
    void setTemplate(const ReportTemplate &reportTemplate);
    // Forgets the template and every added criterion: an empty new template.
    void reset();

    // A caller's criterion; it turns the dialog off.
    void addCriterion(const SearchCriterion &criterion);
    const QList<SearchCriterion> &addedCriteria() const { return m_added; }

    bool searchDialogEnabled() const { return m_dialogEnabled; }
    void setSearchDialogEnabled(bool on) { m_dialogEnabled = on; }
    // The dialog that asks the criteria; without one they are not asked.
    void setSearchCriteriaDialog(SearchCriteriaDialog dialog) { m_criteriaDialog = std::move(dialog); }
    // The template's criteria that the dialog asks for.
    QList<SearchCriterion> autoSearchCriteria() const;
    // Shows the dialog when it is on and the template has auto-search criteria; false when
    // the user cancelled. The values given stay with the engine's template for later runs.
    bool askCriteria(QWidget *owner);

    // Every criterion of the next run, with types and dictionary names filled from the views.
    QList<SearchCriterion> effectiveCriteria() const;
    // Lays the report out; throws MissingFieldError or ReportError.
    Document generate(GenerateOptions options = {});

    // Fills a criterion's type, table and table field from the view's field list.
    static SearchCriterion resolved(const ReportTemplate &reportTemplate, const SearchCriterion &criterion);

private:
    DataSource *m_source = nullptr;
    ReportTemplate m_template;
    QList<SearchCriterion> m_added;
    bool m_dialogEnabled = true;
    SearchCriteriaDialog m_criteriaDialog;
};

} // namespace report
