/*
 * Tests how ListQueryBuilder builds the select list, the find clauses and the order and paging of
 * the list, first on sample metadata and then against the Inventory table on each engine. The
 * select list comes from saved column lines ("name\twidth\ttitle") or from field metadata, with
 * required fields appended. Typed find text becomes a WHERE fragment with bound parameters, or a
 * refusal with a message, depending on the field's type. The ListQueryOnEngines fixture sets up
 * its builder in a fixed order: table, keys, table fields, tie column, field defs, then
 * BuildBaseSQL. Only then does it call statement(find) and run the result. Paged walks are checked
 * against the whole query row for row.
 */
#include "app/list/ListQueryBuilder.h"

#include "app/list/ListData.h"
#include "app/list/ListQueryModel.h"
#include "platform/db/SqlValues.h"
#include "tests/app/list/ListTestData.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Builds one metadata row whose alias defaults to its field name and which is always sortable.
// view makes it a default column; requires_ makes the query select it even when a layout leaves it
// out.
ListFieldMetadata meta(
    const char *name, const char *type, bool view, bool requires_, int width = 10, const char *alias = nullptr)
{
    ListFieldMetadata row;
    row.fieldName = QString::fromLatin1(name);
    row.fieldAlias = alias ? QString::fromLatin1(alias) : row.fieldName;
    row.fieldType = QString::fromLatin1(type);
    row.sortable = true;
    row.widthDefault = width;
    row.viewDefault = view;
    row.queryRequires = requires_;
    return row;
}

// Builds one saved-layout line whose title is the field itself, in the tab-separated form that
// ListColumns::fieldName reads back.
QString col(const char *field, int width = 10)
{
    return ListColumns::line(QString::fromLatin1(field), width, QString::fromLatin1(field));
}

// Number and Description are required, with Number hidden. Description, Category and Case Cost are
// default columns. The other rows give one field per remaining type name, and Location has width
// 0.
const QList<ListFieldMetadata> SampleMetadata {
    meta("Number", "dtInteger", false, true),
    meta("Description", "dtString", true, true, 30),
    meta("Category", "dtString", true, false),
    meta("Case Cost", "dtDouble", true, false),
    meta("Inactive", "dtBoolean", false, false),
    meta("Last Count Date", "dtDate", false, false),
    meta("Date Modified", "dtDateTime", false, false),
    meta("Note", "dtMemo", false, false),
    meta("Location", "dtString", false, false, 0),
};

// A value typed into the find box for a field, and the clause the builder must answer.
struct FindCase
{
    const char *field;
    QString text;
    // Added cases carry sql and params. Invalid and Unsearchable carry only a message, and None
    // carries nothing.
    FindClause::Status status;
    QString sql;
    QVariantList params;
    QString message;
};

// Checks every case on a builder over the sample fields; a failure names its case.
void expectFindClauses(const QList<FindCase> &cases)
{
    // A single builder answers every case, so each case also checks that earlier finds leave no
    // trace in later ones.
    ListQueryBuilder builder;
    builder.setFieldDefs(ListQueryBuilder::fieldDefsFrom(SampleMetadata));
    for (const FindCase &c : cases) {
        const FindClause clause = builder.findClause(c.text, QString::fromLatin1(c.field));
        SCOPED_TRACE(std::string(c.field) + " / " + c.text.toStdString());
        EXPECT_EQ(clause.status, c.status);
        EXPECT_EQ(clause.sql, c.sql);
        EXPECT_EQ(clause.message, c.message);
        // A size mismatch returns from the whole helper, so later cases in the list are not
        // checked.
        ASSERT_EQ(clause.params.size(), c.params.size());
        for (int i = 0; i < c.params.size(); ++i)
            EXPECT_EQ(clause.params[i].toString(), c.params[i].toString());
    }
}

} // namespace

TEST(ListFields, TypeNamesAreComparedExactly)
{
    // The names are matched case-sensitively: "dtstring" maps to None, and "dtCurrency" has no
    // mapping.
    EXPECT_EQ(FieldTypeFromName(QStringLiteral("dtString")), ListFieldType::Text);
    EXPECT_EQ(FieldTypeFromName(QStringLiteral("dtLongint")), ListFieldType::Integer);
    EXPECT_EQ(FieldTypeFromName(QStringLiteral("dtGraphic")), ListFieldType::Graphic);
    EXPECT_EQ(FieldTypeFromName(QStringLiteral("dtstring")), ListFieldType::None);
    EXPECT_EQ(FieldTypeFromName(QStringLiteral("dtCurrency")), ListFieldType::None);
    // The field name is the text before the first tab; a line with nothing before its tab, or with
    // no tab at all, gives an empty name.
    EXPECT_EQ(ListColumns::fieldName(QStringLiteral("Name\t10\tTitle")), QStringLiteral("Name"));
    EXPECT_EQ(ListColumns::fieldName(QStringLiteral("\t10\tTitle")), QString());
    EXPECT_EQ(ListColumns::fieldName(QStringLiteral("NoTab")), QString());
}

// The select list: from the saved columns, else from the metadata; then what is missing is added.
TEST(ListQueryBuilder, BaseSelectList)
{
    struct Case
    {
        const char *name;
        QStringList columns;
        QList<ListFieldMetadata> metadata;
        QString expected;
    };
    // Without a layout, metadata order holds and a field is selected if it is default or required,
    // so the hidden Number comes first. With a layout, its columns keep their order and only the
    // required fields it lacks are appended. With no metadata, a field such as Bin or Vendor is
    // selected unchecked.
    const QList<Case> cases {
        { "no layout: default and required fields", {}, SampleMetadata,
            R"(SELECT "Number", "Description", "Category", "Case Cost")" },
        { "no metadata, no layout: every column", {}, {}, "SELECT *" },
        { "saved layout: its columns, then the required ones", { col("Category"), col("Bin") }, SampleMetadata,
            R"(SELECT "Category", "Bin", "Number", "Description")" },
        { "saved layout without metadata", { col("Vendor") }, {}, R"(SELECT "Vendor")" },
        { "lines without a field name are skipped", { QStringLiteral("\t5\tx"), col("Vendor") }, SampleMetadata,
            R"(SELECT "Vendor", "Number", "Description")" },
    };
    for (const Case &c : cases) {
        ListQueryBuilder builder;
        builder.setFieldDefs(ListQueryBuilder::fieldDefsFrom(c.metadata));
        // Field defs must be set before BuildBaseSQL, as every test here does.
        builder.BuildBaseSQL(c.columns, c.metadata);
        EXPECT_EQ(builder.baseSelect(), c.expected) << c.name;
    }
}

TEST(ListQueryBuilder, ColumnsChosenLaterOnlyAddToTheSelectList)
{
    ListQueryBuilder builder;
    builder.setFieldDefs(ListQueryBuilder::fieldDefsFrom(SampleMetadata));
    // The first build reports FromMetadata. A later build reports Kept and only appends Location,
    // which was not yet selected; Category is already present and is not repeated.
    EXPECT_EQ(builder.BuildBaseSQL({}, SampleMetadata), ListQueryBuilder::BaseBuild::FromMetadata);
    EXPECT_EQ(
        builder.BuildBaseSQL({ col("Location"), col("Category") }, SampleMetadata), ListQueryBuilder::BaseBuild::Kept);
    EXPECT_EQ(builder.baseSelect(), R"(SELECT "Number", "Description", "Category", "Case Cost", "Location")");
    // A layout saved before a field went away names a column the table lacks.
    ListQueryBuilder stale;
    // Once table fields are known, a layout column the table lacks ("Gone") is dropped rather than
    // put in the SQL.
    stale.setTableFields({ QStringLiteral("Number"), QStringLiteral("Description") });
    stale.BuildBaseSQL({ col("Gone"), col("Description") }, {});
    EXPECT_EQ(stale.baseSelect(), R"(SELECT "Description")");
}

TEST(ListQueryBuilder, DefaultColumnsTakeWidthSixBelowOne)
{
    // The title is the alias "Item". Location's width 0 becomes 6, while 30 stays as it is.
    const QStringList lines = ListQueryBuilder::DefaultColumns(
        { meta("Description", "dtString", true, true, 30, "Item"), meta("Location", "dtString", true, false, 0) });
    EXPECT_EQ(
        lines, (QStringList { QStringLiteral("Description\t30\tItem"), QStringLiteral("Location\t6\tLocation") }));
}

// Every find value is a bound parameter, whatever it holds; values that do not fit the
// field's type are refused with a message instead of matching everything.
TEST(ListQueryBuilder, FindClausePerFieldType)
{
    using S = FindClause::Status;
    // Text is wrapped in % and both sides are upper-cased, so the match ignores case, and a quote
    // stays inside the parameter. Booleans take yes/False words, an integer takes only whole
    // numbers, and "12" binds as 12.0 for a double. A date binds as ISO text. A date-time with
    // only a day becomes the half-open range to the next midnight; one with a minute becomes a
    // one-minute range, 14:05 to 14:06. A memo field is refused as unsearchable, and an unknown
    // field or empty text adds nothing.
    expectFindClauses({
        { "Description", "flour", S::Added, R"(UPPER("Description") LIKE UPPER(?))", { QStringLiteral("%flour%") },
            {} },
        { "Description", "o'neil", S::Added, R"(UPPER("Description") LIKE UPPER(?))", { QStringLiteral("%o'neil%") },
            {} },
        { "Inactive", "yes", S::Added, R"("Inactive" = ?)", { true }, {} },
        { "Inactive", "False", S::Added, R"("Inactive" = ?)", { false }, {} },
        { "Inactive", "0 OR 1=1", S::Invalid, {}, {},
            QStringLiteral("\"0 OR 1=1\" is not Yes or No. Enter Yes or No to find in Inactive.") },
        { "Number", "42", S::Added, R"("Number" = ?)", { qint64(42) }, {} },
        { "Number", "4.2", S::Invalid, {}, {},
            QStringLiteral("\"4.2\" is not a whole number. Enter a whole number to find in Number.") },
        { "Case Cost", "1.5", S::Added, R"("Case Cost" = ?)", { 1.5 }, {} },
        { "Case Cost", "12", S::Added, R"("Case Cost" = ?)", { 12.0 }, {} },
        { "Case Cost", "1.5x", S::Invalid, {}, {},
            QStringLiteral("\"1.5x\" is not a number. Enter a number to find in Case Cost.") },
        { "Last Count Date", "2025-03-04", S::Added, R"("Last Count Date" = ?)", { QStringLiteral("2025-03-04") }, {} },
        { "Last Count Date", "soon", S::Invalid, {}, {},
            QStringLiteral("\"soon\" is not a date. Enter a date to find in Last Count Date.") },
        { "Date Modified", "2025-03-04", S::Added, R"("Date Modified" >= ? AND "Date Modified" < ?)",
            { QStringLiteral("2025-03-04 00:00:00.000"), QStringLiteral("2025-03-05 00:00:00.000") }, {} },
        { "Date Modified", "2025-03-04 14:05", S::Added, R"("Date Modified" >= ? AND "Date Modified" < ?)",
            { QStringLiteral("2025-03-04 14:05:00.000"), QStringLiteral("2025-03-04 14:06:00.000") }, {} },
        { "Note", "x", S::Unsearchable, {}, {}, QStringLiteral("Cannot search on field: Note") },
        { "Unknown", "x", S::None, {}, {}, {} },
        { "Description", "", S::None, {}, {}, {} },
    });
}

// Values no column can hold are refused like any other bad value, before any SQL; dates stay
// within the years both engines keep, and the last day's bound does not run past them.
TEST(ListQueryBuilder, FindValuesBeyondWhatColumnsHoldAreRefused)
{
    // The US locale makes "1/5/24" read as month/day/year, giving 2024-01-05. A NUL in the value
    // is shown in the message as a visible symbol and refused for every type. nan and ±inf are
    // refused for a double, and negative years are refused for both date kinds.
    const testsupport::LocaleScope english(QLocale::English, QLocale::UnitedStates);
    using S = FindClause::Status;
    const QString nul(QChar(0));
    expectFindClauses({
        { "Description", QStringLiteral("fl") + nul + QStringLiteral("our"), S::Invalid, {}, {},
            QStringLiteral("\"fl\u2400our\" is not a text. Enter a text to find in Description.") },
        { "Number", QStringLiteral("12") + nul, S::Invalid, {}, {},
            QStringLiteral("\"12\u2400\" is not a whole number. Enter a whole number to find in Number.") },
        { "Case Cost", QStringLiteral("nan"), S::Invalid, {}, {},
            QStringLiteral("\"nan\" is not a number. Enter a number to find in Case Cost.") },
        { "Case Cost", QStringLiteral("inf"), S::Invalid, {}, {},
            QStringLiteral("\"inf\" is not a number. Enter a number to find in Case Cost.") },
        { "Case Cost", QStringLiteral("-inf"), S::Invalid, {}, {},
            QStringLiteral("\"-inf\" is not a number. Enter a number to find in Case Cost.") },
        { "Last Count Date", QStringLiteral("-0001-01-01"), S::Invalid, {}, {},
            QStringLiteral("\"-0001-01-01\" is not a date. Enter a date to find in Last Count Date.") },
        { "Date Modified", QStringLiteral("1/5/-100"), S::Invalid, {}, {},
            QStringLiteral("\"1/5/-100\" is not a date. Enter a date to find in Date Modified.") },
        { "Last Count Date", QStringLiteral("1/5/24"), S::Added, R"("Last Count Date" = ?)",
            { QStringLiteral("2024-01-05") }, {} },
        { "Date Modified", QStringLiteral("9999-12-31"), S::Added, R"("Date Modified" >= ? AND "Date Modified" <= ?)",
            { QStringLiteral("9999-12-31 00:00:00.000"), QStringLiteral("9999-12-31 23:59:59.999") }, {} },
        { "Date Modified", QStringLiteral("12/31/9999 23:59"), S::Added,
            R"("Date Modified" >= ? AND "Date Modified" <= ?)",
            { QStringLiteral("9999-12-31 23:59:00.000"), QStringLiteral("9999-12-31 23:59:59.999") }, {} },
    });
}

TEST(ListQueryBuilder, LastNameWithTwoWordsSearchesTheFirstNameToo)
{
    ListQueryBuilder builder;
    // Only these two fields are defined, so Last Name has a First Name to spread into.
    builder.setFieldDefs({ { QStringLiteral("Last Name"), QStringLiteral("Last Name"), ListFieldType::Text, false },
        { QStringLiteral("First Name"), QStringLiteral("First Name"), ListFieldType::Text, false } });
    // "Moss Ad" splits into two LIKE terms, the first word on Last Name and the second on First
    // Name.
    const FindClause both = builder.findClause(QStringLiteral("Moss Ad"), QStringLiteral("Last Name"));
    EXPECT_EQ(both.sql, R"(UPPER("Last Name") LIKE UPPER(?)) AND (UPPER("First Name") LIKE UPPER(?))");
    EXPECT_EQ(both.params, (QVariantList { QStringLiteral("%Moss%"), QStringLiteral("%Ad%") }));
    // With a one-letter first word ("M Ad") the text stays whole on Last Name, and a find typed in
    // First Name is never split.
    const FindClause single = builder.findClause(QStringLiteral("M Ad"), QStringLiteral("Last Name"));
    EXPECT_EQ(single.params, (QVariantList { QStringLiteral("%M Ad%") }));
    const FindClause other = builder.findClause(QStringLiteral("Moss Ad"), QStringLiteral("First Name"));
    EXPECT_EQ(other.params, (QVariantList { QStringLiteral("%Moss Ad%") }));
}

TEST(ListQueryBuilder, SortTogglesAndOrdersTiesByRowNumber)
{
    ListQueryBuilder builder;
    builder.setTable(QStringLiteral("Inventory"));
    builder.setPrimaryKeyField(QStringLiteral("Number"));
    builder.setCenterNameField(QStringLiteral("Description"));
    builder.setTieColumn(QStringLiteral("RecordID"));
    builder.BuildBaseSQL({ col("Description") }, {});
    // With no sort chosen, the center name field orders the list ascending with NULLs first. The
    // tie column always follows ascending, so rows with equal names keep a fixed order.
    EXPECT_EQ(builder.statement({}).orderBy(), R"(ORDER BY "Description" ASC NULLS FIRST, "RecordID" ASC)");
    // The name column orders the list until another is chosen: its title reverses it.
    builder.sortByTitle(QStringLiteral("Description"));
    EXPECT_FALSE(builder.ascending());
    // A new title starts ascending; clicking the same title again reverses it, and descending puts
    // NULLs last.
    builder.sortByTitle(QStringLiteral("Category"));
    EXPECT_EQ(builder.statement({}).orderBy(), R"(ORDER BY "Category" ASC NULLS FIRST, "RecordID" ASC)");
    builder.sortByTitle(QStringLiteral("Category"));
    EXPECT_FALSE(builder.ascending());
    EXPECT_EQ(builder.statement({}).orderBy(), R"(ORDER BY "Category" DESC NULLS LAST, "RecordID" ASC)");
    EXPECT_EQ(builder.lastSortField(), QStringLiteral("Category"));
    // Choosing another title resets the direction to ascending.
    builder.sortByTitle(QStringLiteral("Bin"));
    EXPECT_TRUE(builder.ascending());
    // With neither a sort field nor a center name, the effective sort falls back to the primary
    // key.
    builder.setSortField({});
    builder.setCenterNameField({});
    EXPECT_EQ(builder.effectiveSortField(), QStringLiteral("Number"));
}

// ---- the built statements on both engines ----

class ListQueryOnEngines : public listtest::ListDatabaseTest
{
protected:
    // Fields and the tie column come from the live table's shape, and metadata is read under the
    // lower-case key "inventory". An empty columns list makes the select list come from metadata.
    ListQueryBuilder inventoryBuilder(const QStringList &columns = {})
    {
        ListQueryBuilder builder;
        builder.setTable(QStringLiteral("Inventory"));
        builder.setPrimaryKeyField(QStringLiteral("Number"));
        builder.setCenterNameField(QStringLiteral("Description"));
        const auto shape = ListData::ReadTableShape(db, QStringLiteral("Inventory"), QStringLiteral("Number"));
        builder.setTableFields(shape.fields);
        builder.setTieColumn(shape.tieColumn);
        const auto metadata = ListData::LoadFieldMetadata(db, QStringLiteral("inventory"));
        builder.setFieldDefs(ListQueryBuilder::fieldDefsFrom(metadata));
        builder.BuildBaseSQL(columns, metadata);
        return builder;
    }

    // Runs a built statement with its bound params and returns each row's Description in query
    // order.
    QStringList descriptions(const SqlText &text)
    {
        QStringList out;
        QSqlQuery q = db.exec(text.sql, text.params);
        while (q.next())
            out.append(q.value(QStringLiteral("Description")).toString());
        return out;
    }

    // Walks the statement a page at a time, as the list model does.
    QStringList paged(const ListStatement &st, int limit)
    {
        QStringList out;
        // Each row ends with the hidden sort and tie values. The last row of a page seeds
        // pageAfter, and when the list sorts by the tie alone, the tie stands for both.
        SqlText page = st.firstPage(limit);
        for (;;) {
            QSqlQuery q = db.exec(page.sql, page.params);
            int n = 0;
            QVariant sort, tie;
            while (q.next()) {
                ++n;
                out.append(q.value(QStringLiteral("Description")).toString());
                const int width = q.record().count();
                tie = q.value(width - 1);
                sort = st.sortsByTieOnly() ? tie : q.value(width - 2);
            }
            // A short page ends the walk. A full last page costs one more query that returns no
            // rows.
            if (n < limit)
                return out;
            page = st.pageAfter(limit, sort, tie);
        }
    }

    void seed()
    {
        const QDateTime t(QDate(2025, 3, 4), QTime(14, 5, 30));
        // Five items whose last value is what the Bin find matches (Milk has 3). Date Modified is
        // 14:05:30 on March 4 for bread and Eggs, one minute later for cake, and on later days for
        // Milk and the sauce.
        listtest::addItem(db,
            { QStringLiteral("Flour, bread"), QStringLiteral("Dry"), QStringLiteral("ACME"), 1.5, false,
                QDate(2025, 3, 4), t, 1 });
        listtest::addItem(db,
            { QStringLiteral("Flour, cake"), QStringLiteral("Dry"), QStringLiteral("ACME"), 12, true, QDate(2025, 3, 5),
                t.addSecs(60), 2 });
        listtest::addItem(
            db, { QStringLiteral("Milk"), QString(), QStringLiteral("DAIRY"), 3.25, false, QDate(), t.addDays(1), 3 });
        listtest::addItem(db,
            { QStringLiteral("O'Neil's Sauce"), QStringLiteral("Sauce"), QStringLiteral("ACME"), 12, false,
                QDate(2025, 3, 4), t.addDays(2), 4 });
        listtest::addItem(db, { QStringLiteral("Eggs"), QStringLiteral("Dairy"), QString(), 0, false, QDate(), t, 5 });
    }
};

TEST_P(ListQueryOnEngines, FindValuesSelectTheSameRowsOnBothEngines)
{
    seed();
    struct Case
    {
        const char *field;
        const char *text;
        QStringList expected;
    };
    // Results come back by Description ascending. The quoted OR text is bound as one LIKE value
    // and matches no description. "2025-03-04" on Date Modified takes the whole day, so Eggs and
    // both flours match; "14:06" takes only cake's 14:06:30.
    const QList<Case> cases {
        { "Description", "flour", { "Flour, bread", "Flour, cake" } },
        { "Description", "o'neil", { "O'Neil's Sauce" } },
        { "Description", "' OR '1'='1", {} },
        { "Inactive", "yes", { "Flour, cake" } },
        { "Case Cost", "1.5", { "Flour, bread" } },
        { "Case Cost", "12", { "Flour, cake", "O'Neil's Sauce" } },
        { "Bin", "3", { "Milk" } },
        { "Last Count Date", "2025-03-04", { "Flour, bread", "O'Neil's Sauce" } },
        { "Date Modified", "2025-03-04", { "Eggs", "Flour, bread", "Flour, cake" } },
        { "Date Modified", "2025-03-04 14:06", { "Flour, cake" } },
    };
    for (const Case &c : cases) {
        ListQueryBuilder builder = inventoryBuilder();
        const FindClause find = builder.findClause(QString::fromUtf8(c.text), QString::fromLatin1(c.field));
        // A refused value stops this test, since its statement would list every row.
        ASSERT_NE(find.status, FindClause::Status::Invalid) << c.field;
        EXPECT_EQ(descriptions(builder.statement(find).all()), c.expected) << c.field << " / " << c.text;
    }
}

// The first and last days both engines hold, and a two-digit year: the same rows on both.
TEST_P(ListQueryOnEngines, FindValuesAtTheEdgesOfTheYearsSelectTheSameRowsOnBothEngines)
{
    const testsupport::LocaleScope english(QLocale::English, QLocale::UnitedStates);
    const QDate last(9999, 12, 31);
    // Last minute at 23:59:30.500 is found only because the last day's upper bound is inclusive at
    // 23:59:59.999.
    listtest::addItem(db, { QStringLiteral("Last morning"), {}, {}, 0, false, last, QDateTime(last, QTime(10, 0)), 1 });
    listtest::addItem(
        db, { QStringLiteral("Last minute"), {}, {}, 0, false, {}, QDateTime(last, QTime(23, 59, 30, 500)), 2 });
    listtest::addItem(db,
        { QStringLiteral("First day"), {}, {}, 0, false, QDate(1, 1, 1), QDateTime(QDate(1, 1, 1), QTime(0, 0)), 3 });
    listtest::addItem(db,
        { QStringLiteral("Last year"), {}, {}, 0, false, QDate(2024, 1, 5), QDateTime(QDate(2024, 1, 5), QTime(9, 0)),
            4 });
    struct Case
    {
        const char *field;
        const char *text;
        QStringList expected;
    };
    const QList<Case> cases {
        { "Date Modified", "9999-12-31", { "Last minute", "Last morning" } },
        { "Date Modified", "12/31/9999 23:59", { "Last minute" } },
        { "Last Count Date", "12/31/9999", { "Last morning" } },
        { "Date Modified", "0001-01-01", { "First day" } },
        { "Last Count Date", "1/1/0001", { "First day" } },
        { "Last Count Date", "1/5/24", { "Last year" } },
        { "Date Modified", "1/5/24 9:00", { "Last year" } },
    };
    for (const Case &c : cases) {
        ListQueryBuilder builder = inventoryBuilder();
        const FindClause find = builder.findClause(QString::fromUtf8(c.text), QString::fromLatin1(c.field));
        ASSERT_EQ(find.status, FindClause::Status::Added) << c.field << " / " << c.text;
        EXPECT_EQ(descriptions(builder.statement(find).all()), c.expected) << c.field << " / " << c.text;
    }
}

// A key with a NUL matches no row; it never reaches PostgreSQL, which would refuse it.
TEST_P(ListQueryOnEngines, AKeyWithANulIsNotFound)
{
    // Ten rows past one page, so the model holds more rows than a single page.
    listtest::fillInventory(db, ListQueryModel::PageSize + 10);
    ListQueryBuilder builder = inventoryBuilder();
    ListQueryModel model;
    model.open(db, builder.statement({}));
    ASSERT_FALSE(model.atEnd());
    int row = 0;
    // The NUL key must neither throw nor match the row that has the same text without the NUL; -1
    // means no row.
    EXPECT_NO_THROW(row = model.locate(QStringLiteral("Description"), QStringLiteral("Item 00205") + QChar(0)));
    EXPECT_EQ(row, -1);
    EXPECT_GT(model.locate(QStringLiteral("Description"), QStringLiteral("Item 00205")), 0);
}

// A find typed with a NUL, in a field of any type, is refused in plain words before it becomes
// SQL (PostgreSQL would refuse the value with its own words), and the list reads every row.
TEST_P(ListQueryOnEngines, AFindWithANulIsRefusedInEveryFieldAndTheListStillReads)
{
    // Five rows, so a refused find that still reads the whole list gives exactly 5.
    listtest::fillInventory(db, 5);
    const QString nul(QChar(0));
    const struct
    {
        const char *field;
        QString typed;
        const char *message;
    } cases[] = {
        { "Description", QStringLiteral("Item") + nul,
            "\"Item\u2400\" is not a text. Enter a text to find in Description." },
        { "Description", nul, "\"\u2400\" is not a text. Enter a text to find in Description." },
        { "Number", QStringLiteral("1") + nul,
            "\"1\u2400\" is not a whole number. Enter a whole number to find in Number." },
        { "Case Cost", nul + QStringLiteral("1.5"),
            "\"\u24001.5\" is not a number. Enter a number to find in Case Cost." },
        { "Inactive", QStringLiteral("Y") + nul, "\"Y\u2400\" is not Yes or No. Enter Yes or No to find in Inactive." },
        { "Last Count Date", QStringLiteral("2025-03-04") + nul,
            "\"2025-03-04\u2400\" is not a date. Enter a date to find in Last Count Date." },
        { "Date Modified", QStringLiteral("2025-03-04 14") + nul + QStringLiteral(":05"),
            "\"2025-03-04 14\u2400:05\" is not a date. Enter a date to find in Date Modified." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        ListQueryBuilder builder = inventoryBuilder();
        const FindClause find = builder.findClause(c.typed, QString::fromLatin1(c.field));
        EXPECT_EQ(find.status, FindClause::Status::Invalid);
        EXPECT_EQ(find.message.toStdString(), c.message);
        EXPECT_TRUE(find.params.isEmpty());
        QStringList listed;
        // A statement built from an Invalid clause runs without a filter.
        EXPECT_NO_THROW(listed = descriptions(builder.statement(find).all()));
        EXPECT_EQ(listed.size(), 5);
    }
}

TEST_P(ListQueryOnEngines, SelectListRunsFromMetadataAndFromColumns)
{
    seed();
    ListQueryBuilder fromMetadata = inventoryBuilder();
    QSqlQuery q = db.exec(fromMetadata.statement({}).all().sql);
    ASSERT_TRUE(q.next());
    // The default columns, then the key, then the hidden sort and tie columns.
    EXPECT_EQ(q.record().count(), 8 + 2);
    // The layout's columns come first, then the required Number and Description.
    ListQueryBuilder fromColumns = inventoryBuilder({ col("Vendor"), col("Bin") });
    EXPECT_EQ(fromColumns.baseSelect(), R"(SELECT "Vendor", "Bin", "Number", "Description")");
    EXPECT_EQ(descriptions(fromColumns.statement({}).all()).size(), 5);
    // A table with no metadata rows selects every column.
    ListQueryBuilder bare;
    // This table has no metadata rows of its own, so the select list is every column, and its key
    // also serves as the tie.
    bare.setTable(QStringLiteral("MDTableInventory"));
    bare.setPrimaryKeyField(QStringLiteral("Table Name"));
    bare.setTieColumn(QStringLiteral("Table Name"));
    bare.BuildBaseSQL({}, ListData::LoadFieldMetadata(db, QStringLiteral("MDTableInventory")));
    EXPECT_EQ(bare.baseSelect(), QStringLiteral("SELECT *"));
    EXPECT_NO_THROW(db.exec(bare.statement({}).all().sql));
}

// Pages continue after the last row read; with ties and NULLs in the sort column they must
// give every row exactly once, in the order of the whole query, both directions.
TEST_P(ListQueryOnEngines, PagesWalkTheWholeListInOrder)
{
    const QDateTime t(QDate(2025, 1, 1), QTime(8, 0));
    // In the 23 rows, Category is empty for every fourth i and otherwise C0–C2. Case Cost is i %
    // 5, and every even i is inactive, so each sort column has many ties.
    for (int i = 0; i < 23; ++i)
        listtest::addItem(db,
            { QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')),
                i % 4 == 0 ? QString() : QStringLiteral("C%1").arg(i % 3), QString(), double(i % 5), i % 2 == 0,
                QDate(), t, i });
    // Turns the stored empty categories into real NULLs, so both NULL placements are walked.
    db.exec(R"(UPDATE "Inventory" SET "Category" = NULL WHERE "Category" = '')");
    for (const char *field : { "Category", "Case Cost", "Inactive", "Description", "Number" }) {
        for (bool ascending : { true, false }) {
            ListQueryBuilder builder = inventoryBuilder();
            builder.setSortField(QString::fromLatin1(field));
            builder.setAscending(ascending);
            const ListStatement st = builder.statement({});
            const QStringList whole = descriptions(st.all());
            ASSERT_EQ(whole.size(), 23);
            // Pages of 4 give five full pages and one of 3.
            EXPECT_EQ(paged(st, 4), whole) << field << (ascending ? " ascending" : " descending");
        }
    }
    // With a find clause too.
    ListQueryBuilder builder = inventoryBuilder();
    builder.setSortField(QStringLiteral("Category"));
    // "no" keeps the odd i from 1 to 21, which makes 11 rows, so pages of 3 end with a page of 2.
    const ListStatement st = builder.statement(builder.findClause(QStringLiteral("no"), QStringLiteral("Inactive")));
    EXPECT_EQ(paged(st, 3), descriptions(st.all()));
    EXPECT_EQ(paged(st, 3).size(), 11);
}

// Runs each TEST_P of this fixture on each database engine.
TALVENMARK_ON_BOTH_ENGINES(ListQueryOnEngines);
