// Which panel a criterion gets, and how a lookup's "Selected Fields" become columns.
#include "reports/criteria/SearchPanelChoice.h"

#include "reports/criteria/ReportLookup.h"

#include <gtest/gtest.h>

using report::FieldType;
using report::SearchOperator;
using P = SearchPanelChoice;

// Date and DateTime fields pick a date panel by operator, whether or not there is a lookup; Date
// with NotBetween and a lookup still gets DateBetween. Other types get a lookup panel only when
// there is a lookup, and otherwise get EnginePanel.
TEST(SearchPanelChoice, ByTypeOperatorAndLookup)
{
    struct Case
    {
        FieldType type;
        SearchOperator op;
        bool lookup;
        P panel;
    };
    // DateTime shares the date list and simple panels and differs only for Between. Unknown with a
    // lookup still gets LookupSimple.
    const QList<Case> cases {
        { FieldType::Date, SearchOperator::Between, false, P::DateBetween },
        { FieldType::Date, SearchOperator::NotBetween, true, P::DateBetween },
        { FieldType::Date, SearchOperator::InList, false, P::DateList },
        { FieldType::Date, SearchOperator::NotInList, false, P::DateList },
        { FieldType::Date, SearchOperator::Equal, false, P::DateSimple },
        { FieldType::Date, SearchOperator::Blank, false, P::DateSimple },
        { FieldType::DateTime, SearchOperator::Between, false, P::DateTimeBetween },
        { FieldType::DateTime, SearchOperator::NotInList, false, P::DateList },
        { FieldType::DateTime, SearchOperator::LessThan, false, P::DateSimple },
        { FieldType::String, SearchOperator::Between, true, P::LookupBetween },
        { FieldType::Integer, SearchOperator::InList, true, P::LookupList },
        { FieldType::String, SearchOperator::Like, true, P::LookupSimple },
        { FieldType::Unknown, SearchOperator::Equal, true, P::LookupSimple },
        { FieldType::String, SearchOperator::Between, false, P::EnginePanel },
        { FieldType::Currency, SearchOperator::Equal, false, P::EnginePanel },
    };
    // The failure message names the type and operator so a failing row can be found in the table.
    for (const Case &c : cases)
        EXPECT_EQ(chooseSearchPanel(c.type, c.op, c.lookup), c.panel)
            << report::fieldTypeName(c.type).toStdString() << " " << report::searchOperatorText(c.op).toStdString();
}

// Selected Fields is a list of "name,width" pairs separated by ";". The final ";" is optional, and
// each column's third member repeats its name.
TEST(SearchPanelChoice, SelectedFieldsBecomeColumns)
{
    struct Case
    {
        const char *text;
        QList<LookupColumn> columns;
    };
    // Parsing stops at the first bad pair but keeps the columns before it: "Name,30;,10;Code,10;"
    // yields only Name. Empty text yields no columns.
    const QList<Case> cases {
        { "Description,30;Code,10;", { { "Description", 30, "Description" }, { "Code", 10, "Code" } } },
        { "Name,30;Code,10", { { "Name", 30, "Name" }, { "Code", 10, "Code" } } },
        { "Name,30;,10;Code,10;", { { "Name", 30, "Name" } } }, // a pair starting with a comma ends the list
        { "Name;Code,10;", {} }, // so does one without a comma
        { "", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseSelectedFields(QString::fromLatin1(c.text)), c.columns) << c.text;
}
