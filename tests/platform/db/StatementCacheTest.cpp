/*
 * Runs statements through db::StatementCache beside the same statements run directly on the
 * fixture's connection, on both engines, and compares the two. Both paths share one connection, so
 * rows written either way are seen by both. exec answers a reference to the cache's CachedRows for
 * that statement text, and running the same text again answers the same object, restarted from its
 * first row. rowsWritten counts only rows the cache's own statements wrote. The checks cover
 * returned numbers, forward reading, failures worded as Database::exec words them, closing the
 * connection when the cache goes, and bound values read back with identical type and bits.
 */
#include "platform/db/StatementCache.h"

#include "platform/db/Schema.h"
#include "platform/db/SqlValues.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <bit>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The unique index on Name makes a second insert of the same name fail, which the failure tests
// rely on.
db::TableLayout linesTable()
{
    using namespace db::layout;
    return { QStringLiteral("Lines"), { autoInc("Number"), string("Name", 20) },
        { index("By Name", { "Name" }, db::IndexOption::Unique) } };
}

// TableTest builds the table from the layout before each test; the engine parameter comes from the
// instantiation at the end of this part.
class StatementCacheTest : public testsupport::TableTest
{
protected:
    StatementCacheTest()
        : TableTest(linesTable())
    {
    }

    // One fixed text, so every insert through the cache reuses a single cached statement.
    static QString insertLine() { return QStringLiteral(R"(INSERT INTO "Lines" ("Name") VALUES (?))"); }
};

// The same statement runs again and again with other values, and each insert answers the
// number the row got, as Database::insert does.
TEST_P(StatementCacheTest, RerunsItsStatementsAndAnswersTheNewNumbers)
{
    db::StatementCache cache(db);
    QList<qint64> numbers;
    // Each cache insert answers the Number of its new row. The direct insert of "Yeast" then must
    // answer a larger number, so both paths draw from one counter.
    for (const char *name : { "Oil", "Salt", "Flour" })
        numbers << cache.insert(insertLine(), { QString::fromLatin1(name) }, QStringLiteral("Number"));
    numbers << db.insert(insertLine(), { QStringLiteral("Yeast") }, QStringLiteral("Number"));
    for (qsizetype i = 1; i < numbers.size(); ++i)
        EXPECT_GT(numbers[i], numbers[i - 1]);

    db::CachedRows &query
        = cache.exec(QStringLiteral(R"(SELECT "Name" FROM "Lines" WHERE "Number" = ?)"), { numbers[1] });
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("Salt"));
    // Rows numbered up to the third are Oil, Salt and Flour, so three rows change and Yeast does
    // not. Yeast was inserted directly, so the cache counts its own three inserts plus the three
    // updates: 6.
    cache.exec(QStringLiteral(R"(UPDATE "Lines" SET "Name" = "Name" || '!' WHERE "Number" <= ?)"), { numbers[2] });
    // Three inserts and three updated rows, on either engine.
    EXPECT_EQ(cache.rowsWritten(), 3 + 3);
}

TEST_P(StatementCacheTest, FailuresNameTheStatementAndEngineLikeTheDatabasesOwn)
{
    db::StatementCache cache(db);
    cache.insert(insertLine(), { QStringLiteral("Oil") }, QStringLiteral("Number"));
    // Turns a DbError into its what() text, or an empty text when run succeeds.
    const auto failure = [&](const std::function<void()> &run) {
        try {
            run();
        } catch (const db::DbError &error) {
            return QString::fromStdString(error.what());
        }
        return QString();
    };
    const QString unknown = failure([&] { cache.exec(QStringLiteral(R"(SELECT * FROM "Missing")")); });
    EXPECT_TRUE(unknown.contains(QStringLiteral("Missing"))) << unknown.toStdString();
    EXPECT_TRUE(unknown.contains(db::engineName(engine()))) << unknown.toStdString();

    // A second "Oil" breaks the unique index, and the failure must quote the start of the
    // statement.
    const QString twice
        = failure([&] { cache.insert(insertLine(), { QStringLiteral("Oil") }, QStringLiteral("Number")); });
    EXPECT_TRUE(twice.contains(QStringLiteral("INSERT INTO"))) << twice.toStdString();
    // The failed statement stays usable.
    EXPECT_GT(cache.insert(insertLine(), { QStringLiteral("Salt") }, QStringLiteral("Number")), 0);
}

// Rows are read forward once; a statement run again starts from its first row, also when its
// last run was left in the middle.
TEST_P(StatementCacheTest, ReadsRowsForwardAndStartsAgainOnEveryRun)
{
    db::StatementCache cache(db);
    for (const char *name : { "Oil", "Salt", "Flour" })
        cache.insert(insertLine(), { QString::fromLatin1(name) }, QStringLiteral("Number"));
    const QString fromName = QStringLiteral(R"(SELECT "Name" FROM "Lines" WHERE "Name" >= ? ORDER BY "Name")");
    // Names from "A" in order are Flour, Oil and Salt. Only two are read, so the statement is left
    // with Salt unread.
    db::CachedRows &rows = cache.exec(fromName, { QStringLiteral("A") });
    // Before the first next, value answers an invalid QVariant rather than a row's value.
    EXPECT_FALSE(rows.value(0).isValid()) << "a value before the first row";
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("Flour"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("Oil"));

    // The same text answers the same object, restarted with the new value. From "P" on, only Salt
    // matches.
    db::CachedRows &again = cache.exec(fromName, { QStringLiteral("P") });
    EXPECT_EQ(&again, &rows);
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.value(0).toString(), QStringLiteral("Salt"));
    // Past the last row, next stays false and value stays invalid, however often it is asked.
    EXPECT_FALSE(again.next());
    EXPECT_FALSE(again.value(0).isValid()) << "a value after the last row";
    EXPECT_FALSE(again.next());

    // A query writes nothing; an update that meets no row neither; a delete what it removed.
    const qint64 inserted = cache.rowsWritten();
    // The three inserts, and nothing for the two reads.
    EXPECT_EQ(inserted, 3);
    // This update meets no row and adds 0. The delete below removes Flour and Salt, which adds 2.
    cache.exec(QStringLiteral(R"(UPDATE "Lines" SET "Name" = ? WHERE "Name" = ?)"),
        { QStringLiteral("Sugar"), QStringLiteral("Missing") });
    cache.exec(QStringLiteral(R"(DELETE FROM "Lines" WHERE "Name" <> ?)"), { QStringLiteral("Oil") });
    EXPECT_EQ(cache.rowsWritten(), inserted + 2);
}

// A statement fails through the cache as through Database::exec: with the engine's code, the
// same plain sentence where the failure has one, the engine's words and the statement named.
TEST_P(StatementCacheTest, FailsWithTheCodeAndWordsOfDatabaseExec)
{
    // An existing "Oil" so that the unique case fails, and a NOT NULL column for the null case.
    db.exec(insertLine(), { QStringLiteral("Oil") });
    db.exec(R"(CREATE TABLE "Strict" ("N" INTEGER NOT NULL))");
    const bool sqlite = db.isSqlite();
    // name labels the trace, sqliteOnly skips the case on PostgreSQL, and engineWords must appear
    // in the error text. arrange, when set, prepares the failure, and its answer is kept alive for
    // the whole case.
    struct Failure
    {
        const char *name;
        bool sqliteOnly;
        QString sql;
        QVariantList params;
        QString engineWords;
        // Sets the failure up for as long as the answer is kept.
        std::function<std::shared_ptr<void>()> arrange;
    };
    const std::vector<Failure> failures {
        { "a value that must be unique", false, insertLine(), { QStringLiteral("Oil") },
            sqlite ? QStringLiteral("UNIQUE constraint failed") : QStringLiteral("duplicate key"), {} },
        { "a field that must have a value", false, QStringLiteral(R"(INSERT INTO "Strict" VALUES (?))"), { QVariant() },
            sqlite ? QStringLiteral("NOT NULL constraint failed") : QStringLiteral("not-null"), {} },
        { "a table that is not there", false, QStringLiteral(R"(SELECT * FROM "Missing" WHERE "N" = ?)"), { 1 },
            QStringLiteral("Missing"), {} },
        { "another connection writing", true, insertLine(), { QStringLiteral("Salt") },
            QStringLiteral("database is locked"),
            [&]() -> std::shared_ptr<void> {
                // A 10 ms busy timeout on the tested connection makes the locked insert fail soon
                // instead of waiting.
                db.exec(QStringLiteral("PRAGMA busy_timeout = 10"));
                // A second connection to the same database holds a transaction open while the
                // insert is tried, which is expected to fail with the locking error.
                auto other = std::make_shared<db::Database>(openAnother());
                auto writing = std::make_shared<db::Transaction>(*other);
                // Both are kept in a pair behind shared_ptr<void>. std::pair destroys its second
                // member first, so the transaction ends before its connection does.
                return std::make_shared<std::pair<std::shared_ptr<db::Database>, std::shared_ptr<db::Transaction>>>(
                    other, writing);
            } },
        { "a full disk", true, insertLine(), { QString(200000, QLatin1Char('x')) },
            QStringLiteral("database or disk is full"),
            [&]() -> std::shared_ptr<void> {
                // The page limit is set to the current page count, so the file cannot grow, and a
                // 200,000-character text that needs new pages fails as a full disk.
                db.exec(QStringLiteral("PRAGMA max_page_count = %1")
                            .arg(db.scalar(QStringLiteral("PRAGMA page_count")).toInt()));
                return {};
            } },
    };
    // One cache serves every case, so a statement that failed before stays cached while later ones
    // run.
    db::StatementCache cache(db);
    for (const Failure &f : failures) {
        if (f.sqliteOnly && !sqlite)
            continue;
        SCOPED_TRACE(f.name);
        const std::shared_ptr<void> arranged = f.arrange ? f.arrange() : nullptr;
        // Captures the DbError by value, or answers nullopt when the statement ran.
        auto failure = [&](const std::function<void()> &run) -> std::optional<db::DbError> {
            try {
                run();
            } catch (const db::DbError &error) {
                return error;
            }
            return std::nullopt;
        };
        // The cache runs first, then the same statement and values go directly, and both must
        // fail.
        const auto cached = failure([&] { cache.exec(f.sql, f.params); });
        const auto direct = failure([&] { db.exec(f.sql, f.params); });
        ASSERT_TRUE(cached && direct) << "the statement ran";
        EXPECT_EQ(cached->nativeCode(), direct->nativeCode());
        // Non-empty details mark a failure that has a plain sentence; both paths must agree on
        // that, and then their messages must be equal.
        const bool plain = !direct->details().isEmpty();
        EXPECT_EQ(!cached->details().isEmpty(), plain);
        if (plain) {
            EXPECT_EQ(cached->message(), direct->message());
        }
        const QString all = QString::fromStdString(cached->what());
        // what() must hold the first 20 characters of the statement, the engine's own words and
        // the engine's name.
        EXPECT_TRUE(all.contains(f.sql.left(20))) << all.toStdString();
        EXPECT_TRUE(all.contains(f.engineWords)) << all.toStdString();
        EXPECT_TRUE(all.contains(db::engineName(engine()))) << all.toStdString();
    }
}

TALVENMARK_ON_BOTH_ENGINES(StatementCacheTest);

// The cache holds its connection open while it lasts and ends its statements first, also one
// left in the middle of its rows: the last connection to the file then closes it whole (SQLite
// removes the write-ahead log only when nothing of the connection is left open).
TEST(StatementCacheLifetime, TheConnectionClosesWholeAfterTheLastCacheOnIt)
{
    // A scratch SQLite file of its own, so that the write-ahead log belongs to this connection
    // alone.
    testsupport::ScratchDatabase scratch(db::Engine::Sqlite);
    // SQLite keeps the write-ahead log beside the database, under the file's name followed by
    // "-wal".
    const QString log = scratch.sqliteFile() + QStringLiteral("-wal");
    auto cache = std::make_unique<db::StatementCache>(scratch.open());
    cache->exec(QStringLiteral(R"(CREATE TABLE "T" ("N" INTEGER))"));
    for (int n : { 1, 2, 3 })
        cache->exec(QStringLiteral(R"(INSERT INTO "T" VALUES (?))"), { n });
    // The query is left after its first row, so one statement is still in the middle of its rows
    // when the cache goes.
    ASSERT_TRUE(cache->exec(QStringLiteral(R"(SELECT "N" FROM "T" ORDER BY "N")")).next());
    EXPECT_TRUE(QFile::exists(log));
    // Destroying the cache must end every statement, the unfinished query included, before the
    // connection closes, or the log stays.
    cache.reset();
    EXPECT_FALSE(QFile::exists(log));
}

} // namespace

namespace {

// A value as a caller tells it apart: its type, whether it is null (a null text inside it too),
// and its exact value, the bits of a double included.
std::string described(const QVariant &value)
{
    // The type name, or "invalid" for a QVariant with no type.
    QString text = QString::fromLatin1(value.isValid() ? value.metaType().name() : "invalid");
    // Null is marked apart from the value, so a null and an empty value describe differently.
    if (value.isNull())
        text += QStringLiteral(" null");
    switch (value.metaType().id()) {
    // 17 significant digits and the raw bits as 16 hex digits, so any difference rounding might
    // hide, such as the sign of -0.0, still shows.
    case QMetaType::Double: {
        const double number = value.toDouble();
        text += QStringLiteral(" %1 (%2)")
                    .arg(QString::number(number, 'g', 17))
                    .arg(std::bit_cast<quint64>(number), 16, 16, QLatin1Char('0'));
        break;
    }
    // Bytes as hex, so zero bytes and high bytes show as they are.
    case QMetaType::QByteArray:
        text += QStringLiteral(" 0x") + QString::fromLatin1(value.toByteArray().toHex());
        break;
    case QMetaType::QString:
        // A null QString and an empty one would otherwise both describe as "".
        if (value.toString().isNull())
            text += QStringLiteral(" null text");
        text += QStringLiteral(" \"") + value.toString() + QLatin1Char('"');
        break;
    default:
        text += QLatin1Char(' ') + value.toString();
    }
    return text.toStdString();
}

// One field for each kind of value, with Case naming whose row it is.
db::TableLayout kindsTable()
{
    using namespace db::layout;
    return { QStringLiteral("Kinds"),
        { string("Case", 60), integer("Whole"), floating("Real"), currency("Amount"), boolean("Flag"), date("Day"),
            dateTime("Stamp"), memo("Text"), blob("Bytes") } };
}

// A value bound into a field of "Kinds".
struct ValueCase
{
    const char *name;
    const char *field;
    QVariant value;
    bool bothEngines = true; // false: a value PostgreSQL's column refuses, for SQLite's affinities
};

const std::vector<ValueCase> &valueCases()
{
    // Built once on first use. Entries with bothEngines false run on SQLite only, through the
    // filter below.
    static const std::vector<ValueCase> all {
        { "Int", "Whole", 42 },
        { "NegativeInt", "Whole", -7 },
        { "LongLong", "Whole", qint64(1) << 40, false },
        { "UnsignedInt", "Whole", 7u },
        { "UnsignedLongLong", "Whole", qulonglong(9) },
        { "True", "Flag", true },
        { "False", "Flag", false },
        { "Double", "Real", 1.0 / 3 },
        { "NegativeZero", "Real", -0.0 },
        { "TinyDouble", "Real", 1e-300 },
        { "LargestDouble", "Real", 1.7976931348623157e308 },
        { "WholeDouble", "Real", 250.0 },
        { "Float", "Real", 2.5f },
        { "DoubleInWholeField", "Whole", 1.5, false },
        { "NumberTextInWholeField", "Whole", QStringLiteral("12") },
        { "WordInRealField", "Real", QStringLiteral("none"), false },
        // Money travels as its text with four decimals.
        { "MoneyText", "Amount", QStringLiteral("12.3400") },
        { "WholeMoneyText", "Amount", QStringLiteral("3.0000") },
        { "NegativeMoneyText", "Amount", QStringLiteral("-0.0005") },
        { "PlainText", "Text", QStringLiteral("Flour") },
        { "EmptyText", "Text", QStringLiteral("") },
        { "AccentedText", "Text", QStringLiteral(u"Crème brûlée, Ölkanne, 咖啡 ☕") },
        { "TextBeyondTheBasicPlane", "Text", QStringLiteral(u"clef 𝄞 and 😀") },
        { "QuotedText", "Text", QStringLiteral("O'Brien's \"best\"; -- not a comment") },
        { "NullText", "Text", QString() },
        { "NullOfTextType", "Text", QVariant(QMetaType::fromType<QString>()) },
        { "NoValue", "Text", QVariant() },
        { "DateText", "Day", db::dateValue(QDate(2026, 3, 9)) },
        { "NullDateText", "Day", db::dateValue(QDate()) },
        { "DateTimeText", "Stamp", db::dateTimeValue(QDateTime(QDate(2026, 3, 9), QTime(14, 30, 5, 123))) },
        { "Date", "Day", QDate(2026, 3, 9) },
        { "NullDate", "Day", QDate() },
        { "DateTime", "Stamp", QDateTime(QDate(2026, 3, 9), QTime(14, 30, 5, 123)) },
        { "Time", "Text", QTime(14, 30, 5, 7), false },
        { "Bytes", "Bytes", QByteArray("\x00\x01\xfe text", 9) },
        { "EmptyBytes", "Bytes", QByteArray("") },
        { "NullBytes", "Bytes", QByteArray() },
    };
    return all;
}

// The base SetUp can stop a test, for instance when the engine is not there; the table is created
// only when it did not.
class StatementCacheValue : public testsupport::EngineCaseTest
{
protected:
    void SetUp() override
    {
        EngineCaseTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        db::createTable(db, kindsTable());
    }
};

} // namespace

// The same statements through the cache and through Database::exec: each stores the value as
// the other does, and each reads either stored row as the other does, type and bits alike.
TEST_P(StatementCacheValue, BindsAndReadsAsTheDriverDoes)
{
    const ValueCase &c = valueCases()[caseIndex()];
    const QString field = db::quoteIdent(QString::fromLatin1(c.field));
    db::StatementCache cache(db);
    const QString insert = QStringLiteral(R"(INSERT INTO "Kinds" ("Case", %1) VALUES (?, ?))").arg(field);
    // The cache's insert comes first and must count as exactly one written row; the direct insert
    // adds nothing to that count.
    cache.exec(insert, { QStringLiteral("cache"), c.value }).finish();
    db.exec(insert, { QStringLiteral("exec"), c.value });
    EXPECT_EQ(cache.rowsWritten(), 1);

    // Read with a second column after the value, so that a row read is not one value alone.
    const QString select = QStringLiteral(R"(SELECT %1, "Case" FROM "Kinds" WHERE "Case" = ?)").arg(field);
    // Each row, whichever path stored it, is read both ways, so storing and reading are each
    // checked against the driver.
    for (const char *stored : { "cache", "exec" }) {
        SCOPED_TRACE(stored);
        QSqlQuery expected = db.exec(select, { QString::fromLatin1(stored) });
        ASSERT_TRUE(expected.next());
        db::CachedRows &rows = cache.exec(select, { QString::fromLatin1(stored) });
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(described(rows.value(0)), described(expected.value(0)));
        // isNull is compared as well, beside the null mark in the description.
        EXPECT_EQ(rows.isNull(0), expected.isNull(0));
        EXPECT_EQ(described(rows.value(1)), described(expected.value(1)));
        EXPECT_FALSE(rows.next());
        EXPECT_FALSE(expected.next());
    }
    EXPECT_EQ(described(db.scalar(QStringLiteral(R"(SELECT %1 FROM "Kinds" WHERE "Case" = 'cache')").arg(field))),
        described(db.scalar(QStringLiteral(R"(SELECT %1 FROM "Kinds" WHERE "Case" = 'exec')").arg(field))));
    if (db.isSqlite()) {
        // The storage class too, and the value bound as it comes back unconverted.
        const QString storage = QStringLiteral(R"(SELECT typeof(%1) FROM "Kinds" WHERE "Case" = ?)").arg(field);
        EXPECT_EQ(db.scalar(storage, { QStringLiteral("cache") }).toString(),
            db.scalar(storage, { QStringLiteral("exec") }).toString());
        // Echoing the bound value with typeof shows what was bound, with no column affinity to
        // convert it.
        const QString echo = QStringLiteral("SELECT ?, typeof(?)");
        QSqlQuery expected = db.exec(echo, { c.value, c.value });
        ASSERT_TRUE(expected.next());
        db::CachedRows &rows = cache.exec(echo, { c.value, c.value });
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(described(rows.value(0)), described(expected.value(0)));
        EXPECT_EQ(described(rows.value(1)), described(expected.value(1)));
    }
}

namespace {

// Names each case engine_case, for example Sqlite_Int.
std::string valueCaseName(const ::testing::TestParamInfo<std::tuple<db::Engine, std::size_t>> &info)
{
    return db::engineName(std::get<0>(info.param)).toStdString() + "_" + valueCases()[std::get<1>(info.param)].name;
}

// Indices of the cases marked bothEngines, in list order.
std::vector<std::size_t> valueCasesOnBothEngines()
{
    std::vector<std::size_t> cases;
    for (std::size_t i = 0; i < valueCases().size(); ++i)
        if (valueCases()[i].bothEngines)
            cases.push_back(i);
    return cases;
}

} // namespace

// SQLite runs every case; PostgreSQL below runs only the cases its columns accept.
INSTANTIATE_TEST_SUITE_P(Sqlite, StatementCacheValue,
    ::testing::Combine(::testing::Values(db::Engine::Sqlite), ::testing::Range<std::size_t>(0, valueCases().size())),
    valueCaseName);
INSTANTIATE_TEST_SUITE_P(Postgres, StatementCacheValue,
    ::testing::Combine(::testing::Values(db::Engine::Postgres), ::testing::ValuesIn(valueCasesOnBothEngines())),
    valueCaseName);
