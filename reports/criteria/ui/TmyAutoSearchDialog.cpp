/*
 * Picks the panel for each criterion in a report's search dialog. createPanel fills in a missing
 * field type from the data dictionary and finds the lookup row for the field's table and column.
 * It then lets chooseSearchPanel pick a date or lookup panel. Any other choice, or a database
 * error while building a panel, falls back to the engine's own panel. showMyAutoSearchDialog runs
 * the dialog modally and writes the criteria back only when it is accepted.
 */
#include "reports/criteria/ui/TmyAutoSearchDialog.h"

#include "app/common/Messages.h"
#include "reports/criteria/SearchPanelChoice.h"
#include "reports/criteria/ui/DateSearchPanels.h"
#include "reports/criteria/ui/LookupSearchPanels.h"

TmyAutoSearchDialog::TmyAutoSearchDialog(ReportsContext context, QWidget *parent)
    : SearchCriteriaDialogWindow(parent)
    , m_context(std::move(context))
    , tblLookupList(std::make_unique<ReportLookupData>(m_context.systemDatabase))
{
}

TmyAutoSearchDialog::~TmyAutoSearchDialog() = default;

report::FieldType TmyAutoSearchDialog::typeOf(const report::SearchCriterion &c)
{
    // A known type, or a criterion with no table to look it up in, is returned as it is.
    if (c.type != report::FieldType::Unknown || c.table.isEmpty())
        return c.type;
    // The dictionary is read the first time a type is missing, then reused for the rest of the
    // criteria.
    if (!m_dictionary)
        m_dictionary = std::make_unique<DataDictionary>(DataDictionary::readOrEmpty(m_context.systemDatabase));
    // When tableField is set, it names the table column; otherwise the criterion's field name is
    // used. A field that is not found gives Unknown.
    const DataDictionary::Field *f = m_dictionary->field(c.table, c.tableField.isEmpty() ? c.field : c.tableField);
    return f ? f->type() : report::FieldType::Unknown;
}

report::SearchPanel *TmyAutoSearchDialog::createPanel(const report::SearchCriterion &criterion, QWidget *parent)
{
    // The panel works on a copy, so the type filled in here reaches the panel without changing the
    // caller's criterion.
    report::SearchCriterion c = criterion;
    c.type = typeOf(criterion);
    try {
        std::optional<ReportLookupDefinition> lookup;
        if (!c.table.isEmpty())
            lookup = tblLookupList->find(c.table, c.tableField.isEmpty() ? c.field : c.tableField);
        // A lookup panel requires a row that exists and whose isLookup is true.
        const bool hasLookup = lookup && lookup->isLookup();
        switch (chooseSearchPanel(c.type, c.op, hasLookup)) {
        case SearchPanelChoice::DateSimple:
            return new TmyDateSimpleSearchPanel(c, parent);
        case SearchPanelChoice::DateBetween:
            return new TmyDateBetweenSearchPanel(c, parent);
        case SearchPanelChoice::DateTimeBetween:
            return new TmyDateTimeBetweenSearchPanel(c, parent);
        case SearchPanelChoice::DateList:
            return new TmyDateListSearchPanel(c, parent);
        case SearchPanelChoice::LookupSimple:
            return new TmyLUSimpleSearchPanel(c, m_context, *lookup, parent);
        case SearchPanelChoice::LookupBetween:
            return new TmyLookupSearchBetweenSearchPanel(c, m_context, *lookup, parent);
        case SearchPanelChoice::LookupList:
            return new TmyLookupListSearchPanel(c, m_context, *lookup, parent);
        case SearchPanelChoice::EnginePanel:
            break;
        }
    } catch (const db::DbError &e) {
        // A lookup naming a table or field that is not there: the database's words, and the
        // criterion is typed in the engine's own panel.
        Messages::error(e.message());
    }
    // This is reached for EnginePanel and after a caught DbError, and it uses the typed copy.
    return SearchCriteriaDialogWindow::createPanel(c, parent);
}

bool showMyAutoSearchDialog(const ReportsContext &context, QWidget *owner, const report::ReportTemplate &reportTemplate,
    QList<report::SearchCriterion> &criteria)
{
    TmyAutoSearchDialog dialog(context, owner);
    dialog.setCriteria(reportTemplate, criteria);
    // Cancelling leaves the caller's criteria untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    criteria = dialog.criteria();
    return true;
}
