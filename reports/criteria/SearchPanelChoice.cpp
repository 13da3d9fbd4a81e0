/*
 * Date and date-time fields get a calendar panel by operator kind, a range before a list, whether
 * or not they have a lookup; other fields get a lookup panel only when they have a lookup, and the
 * engine's panel otherwise.
 */
#include "reports/criteria/SearchPanelChoice.h"

SearchPanelChoice chooseSearchPanel(report::FieldType type, report::SearchOperator op, bool hasLookup)
{
    const bool range = report::isRangeOperator(op);
    const bool list = report::isListOperator(op);
    if (type == report::FieldType::Date || type == report::FieldType::DateTime) {
        if (range)
            return type == report::FieldType::Date ? SearchPanelChoice::DateBetween
                                                   : SearchPanelChoice::DateTimeBetween;
        return list ? SearchPanelChoice::DateList : SearchPanelChoice::DateSimple;
    }
    if (!hasLookup)
        return SearchPanelChoice::EnginePanel;
    if (range)
        return SearchPanelChoice::LookupBetween;
    return list ? SearchPanelChoice::LookupList : SearchPanelChoice::LookupSimple;
}
