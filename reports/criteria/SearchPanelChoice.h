#pragma once

#include "platform/report/SearchCriterion.h"

// The system's panels of the search-criteria dialog, and which one a criterion gets: dates and
// date-times pick from calendars, fields with a lookup from a list of an application table;
// everything else keeps the engine's own panel.
enum class SearchPanelChoice {
    EnginePanel,
    DateSimple, // TmyDateSimpleSearchPanel
    DateBetween, // TmyDateBetweenSearchPanel
    DateTimeBetween, // TmyDateTimeBetweenSearchPanel
    DateList, // TmyDateListSearchPanel
    LookupSimple, // TmyLUSimpleSearchPanel
    LookupBetween, // TmyLookupSearchBetweenSearchPanel
    LookupList, // TmyLookupListSearchPanel
};

SearchPanelChoice chooseSearchPanel(report::FieldType type, report::SearchOperator op, bool hasLookup);
