/*
 * Holds one report template with the caller's added criteria and turns them into a generated
 * document. askCriteria() may show the dialog and writes the answers back into the template's
 * auto-search criteria. generate() resolves every template criterion and added criterion against
 * the template's views, puts them ahead of the options' own criteria and hands template and data
 * source to a ReportGenerator. Adding a criterion switches the dialog off until a new template is
 * set or the flag is set again.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/ReportErrors.h"

namespace report {

void ReportEngine::setTemplate(const ReportTemplate &reportTemplate)
{
    m_template = reportTemplate;
    m_added.clear();
    m_dialogEnabled = true;
}

void ReportEngine::reset()
{
    setTemplate(ReportTemplate());
}

void ReportEngine::addCriterion(const SearchCriterion &criterion)
{
    SearchCriterion c = criterion;
    c.autoSearch = false;
    m_added.append(c);
    m_dialogEnabled = false;
}

SearchCriterion ReportEngine::resolved(const ReportTemplate &t, const SearchCriterion &criterion)
{
    SearchCriterion c = criterion;
    // A criterion without a data view belongs to the main view, and an unknown view leaves the
    // criterion unchanged. Only parts left empty or Unknown are filled, so values the caller set
    // win over the view's.
    const DataView *view = t.findView(c.dataView.isEmpty() ? t.mainView : c.dataView);
    if (!view)
        return c;
    if (const ViewField *f = view->findField(c.field)) {
        if (c.type == FieldType::Unknown)
            c.type = f->type;
        if (c.table.isEmpty())
            c.table = f->table;
        if (c.tableField.isEmpty())
            c.tableField = f->tableField.isEmpty() ? f->name : f->tableField;
        if (c.alias.isEmpty())
            c.alias = f->alias;
    }
    return c;
}

QList<SearchCriterion> ReportEngine::autoSearchCriteria() const
{
    QList<SearchCriterion> list;
    for (const SearchCriterion &c : m_template.criteria)
        if (c.autoSearch)
            list.append(resolved(m_template, c));
    return list;
}

bool ReportEngine::askCriteria(QWidget *owner)
{
    if (!m_dialogEnabled)
        return true;
    QList<SearchCriterion> asked = autoSearchCriteria();
    if (asked.isEmpty())
        return true;
    if (!m_criteriaDialog)
        return true;
    if (!m_criteriaDialog(owner, m_template, asked))
        return false;
    // The answers go back into the template's criteria, in the same order.
    int next = 0;
    // Walks the criteria with the same auto-search filter as autoSearchCriteria(), so the n-th
    // auto-search criterion takes the n-th answer.
    for (SearchCriterion &c : m_template.criteria) {
        if (!c.autoSearch)
            continue;
        const SearchCriterion &answer = asked[next++];
        c.values = answer.values;
        c.showAllValues = answer.showAllValues;
        c.op = answer.op;
    }
    return true;
}

QList<SearchCriterion> ReportEngine::effectiveCriteria() const
{
    QList<SearchCriterion> list;
    for (const SearchCriterion &c : m_template.criteria)
        list.append(resolved(m_template, c));
    for (const SearchCriterion &c : m_added)
        list.append(resolved(m_template, c));
    return list;
}

Document ReportEngine::generate(GenerateOptions options)
{
    if (!m_source)
        throw ReportError(QStringLiteral("The report has no data to read."));
    // The engine's own criteria come first and the caller's option criteria after them.
    options.criteria = effectiveCriteria() + options.criteria;
    ReportGenerator generator(m_template, *m_source);
    return generator.generate(options);
}

} // namespace report
