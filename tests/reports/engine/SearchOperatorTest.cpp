// Every search operator on text, number, money, date and date-time fields of a table with NULL
// and empty rows, on both engines; values reach the database bound, never as SQL text.
#include "platform/db/Schema.h"
#include "platform/db/SqlValues.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/ReportGenerator.h"
#include "reports/engine/DatabaseDataSource.h"
#include "tests/support/TestDatabase.h"

#include <QSet>

using namespace report;

namespace {

// Six columns, one for each kind of field the operators are tried on: a whole-number key, text,
// whole number, money, date and date-time.
db::TableLayout itemsTable()
{
    using namespace db::layout;
    return { QStringLiteral("Items"),
        { integer("Id"), string("Name", 20), integer("Qty"), currency("Price"), date("Day"), dateTime("Stamp") }, {} };
}

QList<QVariantList> itemsRows()
{
    // Every date and date-time falls in January 2025, so each case below differs only in day and
    // time.
    const auto day = [](int d) { return db::dateValue(QDate(2025, 1, d)); };
    // Row 2's stamp is 23:59:59.500 on the 6th and row 3's is midnight on the 7th, so they test
    // where a date alone begins and ends.
    const auto stamp = [](int d, int h, int m, int s, int ms) {
        return db::dateTimeValue(QDateTime(QDate(2025, 1, d), QTime(h, m, s, ms)));
    };
    // A default QVariant is the NULL value in these rows.
    const QVariant null;
    // Row 4 holds an empty name and NULLs elsewhere, row 5 a NULL name with real values, and row 3
    // a Qty of 0, so blank, empty and zero can be told apart.
    return {
        { 1, QStringLiteral("Apple"), 5, 1.5, day(5), stamp(5, 8, 30, 0, 0) },
        { 2, QStringLiteral("apricot"), 10, 2.0, day(6), stamp(6, 23, 59, 59, 500) },
        { 3, QStringLiteral("Banana"), 0, 0.25, day(7), stamp(7, 0, 0, 0, 0) },
        { 4, QString(""), null, null, null, null },
        { 5, null, 7, 3.0, day(6), null },
    };
}

class SearchOperatorTest : public testsupport::TableTest
{
protected:
    // TableTest is handed the layout and rows, and the tests reach that table through its db
    // member.
    SearchOperatorTest()
        : TableTest(itemsTable(), itemsRows())
    {
    }

    // The ids of the rows a criterion leaves, as the report prints them.
    QSet<int> ids(const QString &field, SearchOperator op, const QString &values, FieldType type = FieldType::Unknown)
    {
        // The template needs just one data view and one detail band printing Id, so each text on a
        // page is the id of a row that passed the criterion.
        ReportTemplate t;
        t.dataViews = { { QStringLiteral("Items"), QStringLiteral(R"(SELECT * FROM "Items")"), { QStringLiteral("Id") },
            {}, {}, {}, {} } };
        t.mainView = QStringLiteral("Items");
        Element id;
        id.kind = ElementKind::Field;
        id.field = QStringLiteral("Id");
        id.rect = QRectF(0, 0, 20, 5);
        t.addElement(t.addBand(BandKind::Detail), id);

        // Only one criterion is set; an empty values string leaves every row in, as the last check
        // of the first test shows.
        SearchCriterion c;
        c.field = field;
        c.op = op;
        c.values = values;
        c.type = type;
        DatabaseDataSource source(db);
        GenerateOptions options;
        options.criteria = { c };
        const Document doc = ReportGenerator(t, source).generate(options);
        QSet<int> found;
        // Every page is read, so rows that spill onto later pages are still counted.
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const QString &text : doc.pageTexts(p))
                found.insert(text.toInt());
        return found;
    }
};

TEST_P(SearchOperatorTest, EveryOperatorOnEveryKindOfField)
{
    using Op = SearchOperator;
    struct Case
    {
        const char *field;
        Op op;
        const char *values;
        QSet<int> expected;
    };
    // Negative operators keep NULL rows: NotEqual "Apple" keeps row 5 and NotBetween 5,7 keeps row
    // 4. Like "ap" finds both "Apple" and "apricot", so case is ignored.
    const QList<Case> cases {
        // text, with a NULL row (5) and an empty row (4)
        { "Name", Op::Equal, "Apple", { 1 } },
        { "Name", Op::NotEqual, "Apple", { 2, 3, 4, 5 } },
        { "Name", Op::Like, "ap", { 1, 2 } },
        { "Name", Op::Like, "*an*", { 3 } },
        { "Name", Op::Like, "B?nana", { 3 } },
        { "Name", Op::NotLike, "ap", { 3, 4, 5 } },
        { "Name", Op::InList, "Apple,Banana", { 1, 3 } },
        { "Name", Op::NotInList, "Apple, Banana", { 2, 4, 5 } },
        { "Name", Op::Blank, "", { 4, 5 } },
        { "Name", Op::NotBlank, "", { 1, 2, 3 } },
        // whole numbers: 0 is a value, NULL is blank
        { "Qty", Op::Equal, "0", { 3 } },
        { "Qty", Op::LessThan, "5", { 3 } },
        { "Qty", Op::LessThanOrEqualTo, "5", { 1, 3 } },
        { "Qty", Op::GreaterThan, "5", { 2, 5 } },
        { "Qty", Op::GreaterThanOrEqualTo, "7", { 2, 5 } },
        { "Qty", Op::Between, "5,7", { 1, 5 } },
        { "Qty", Op::NotBetween, "5,7", { 2, 3, 4 } },
        { "Qty", Op::NotEqual, "10", { 1, 3, 4, 5 } },
        { "Qty", Op::Blank, "", { 4 } },
        { "Qty", Op::NotBlank, "", { 1, 2, 3, 5 } },
        // money
        { "Price", Op::Between, "1,2", { 1, 2 } },
        { "Price", Op::GreaterThan, "2", { 5 } },
        { "Price", Op::InList, "0.25,3", { 3, 5 } },
        // dates, also as people type them
        { "Day", Op::Equal, "2025-01-06", { 2, 5 } },
        { "Day", Op::Equal, "1/6/2025", { 2, 5 } },
        { "Day", Op::LessThan, "2025-01-06", { 1 } },
        { "Day", Op::Between, "2025-01-05,2025-01-06", { 1, 2, 5 } },
        { "Day", Op::InList, "2025-01-05,2025-01-07", { 1, 3 } },
        { "Day", Op::NotInList, "2025-01-05,2025-01-07", { 2, 4, 5 } },
        // date-times: a date alone stands for the whole day
        { "Stamp", Op::Equal, "2025-01-06", { 2 } },
        { "Stamp", Op::NotEqual, "2025-01-06", { 1, 3, 4, 5 } },
        { "Stamp", Op::LessThanOrEqualTo, "2025-01-06", { 1, 2 } },
        { "Stamp", Op::LessThan, "2025-01-06", { 1 } },
        { "Stamp", Op::GreaterThan, "2025-01-06", { 3 } },
        { "Stamp", Op::GreaterThanOrEqualTo, "2025-01-07", { 3 } },
        { "Stamp", Op::Between, "2025-01-05,2025-01-06", { 1, 2 } },
        { "Stamp", Op::NotBetween, "2025-01-05,2025-01-06", { 3, 4, 5 } },
        { "Stamp", Op::Equal, "2025-01-05 08:30:00", { 1 } },
        // values that would break a statement built as text
        { "Name", Op::Equal, "x' OR '1'='1", {} },
        { "Name", Op::Like, "%'; DELETE FROM \"Items\"; --", {} },
    };
    // Each failure message names the field, operator and values, so one bad case can be found in
    // the long list.
    for (const Case &c : cases)
        EXPECT_EQ(ids(QString::fromLatin1(c.field), c.op, QString::fromLatin1(c.values)), c.expected)
            << c.field << " " << searchOperatorText(c.op).toStdString() << " " << c.values;
    // Five rows remain after every case, so the DELETE-shaped value removed nothing.
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "Items")")).toInt(), 5);

    // A declared type is used as declared, without looking at the data.
    EXPECT_EQ(
        ids(QStringLiteral("Stamp"), Op::Equal, QStringLiteral("2025-01-06"), FieldType::DateTime), (QSet<int> { 2 }));
    // Show-all restricts nothing.
    EXPECT_EQ(ids(QStringLiteral("Qty"), Op::Equal, QString()), (QSet<int> { 1, 2, 3, 4, 5 }));
}

// Values that cannot be read as the field's type, or the wrong number of values, make generation
// throw a ReportError with a readable message.
TEST_P(SearchOperatorTest, RefusesValuesThatDoNotFitTheField)
{
    struct Case
    {
        const char *field;
        SearchOperator op;
        const char *values;
        const char *says;
    };
    const QList<Case> cases {
        { "Qty", SearchOperator::Equal, "12a", "The value \"12a\" for Qty is not a whole number." },
        { "Day", SearchOperator::GreaterThan, "tomorrow", "The value \"tomorrow\" for Day is not a date." },
        { "Qty", SearchOperator::Between, "5", "Qty needs 2 values for \"between\"." },
    };
    for (const Case &c : cases) {
        try {
            ids(QString::fromLatin1(c.field), c.op, QString::fromLatin1(c.values));
            // Getting here means the bad value was taken without an error.
            ADD_FAILURE() << c.values << " was taken";
        } catch (const ReportError &e) {
            // The whole message is compared, so changing its wording breaks this test.
            EXPECT_EQ(e.message(), QString::fromLatin1(c.says));
        }
    }
}

// Runs every test in this fixture once on each database engine.
TALVENMARK_ON_BOTH_ENGINES(SearchOperatorTest);

} // namespace
