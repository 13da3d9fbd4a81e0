// Outside SQL read through db::RowReader on both engines where it goes wrong: a statement that
// fails at a row fails, also after some batches.
#include "platform/db/RowReader.h"
#include "tests/support/ReadingData.h"
#include "tests/support/TestDatabase.h"

namespace {

std::string caseName(
    const ::testing::TestParamInfo<std::tuple<db::Engine, std::size_t>> &info, const char *(*name)(std::size_t))
{
    return db::engineName(std::get<0>(info.param)).toStdString() + "_" + name(std::get<1>(info.param));
}

} // namespace

namespace {

struct FailCase
{
    const char *name;
    int failingRow;
};

const std::vector<FailCase> &failCases()
{
    static const std::vector<FailCase> all {
        { "OnTheSeventhRow", 7 },
        { "AfterSomeBatches", 3000 },
    };
    return all;
}

class RowReaderFailure : public testsupport::EngineCaseTest
{
};

} // namespace

// A statement that fails at a row is not taken for one whose rows end there: reading it throws
// the engine's error, having given at most the rows before it.
TEST_P(RowReaderFailure, FailsWithTheEnginesErrorInsteadOfEndingShort)
{
    const FailCase &c = failCases()[caseIndex()];
    int read = 0;
    try {
        db::RowReader rows(db, testsupport::failingAtRowStatement(c.failingRow), {});
        while (rows.next()) {
            ++read;
            ASSERT_EQ(rows.value(0).toInt(), read);
        }
        ADD_FAILURE() << "the rows ended after " << read;
    } catch (const db::DbError &error) {
        const QString words = engine() == db::Engine::Sqlite ? QStringLiteral("integer overflow")
                                                             : QStringLiteral("bigint out of range");
        EXPECT_TRUE(error.message().contains(words)) << error.message().toStdString();
    }
    EXPECT_LT(read, c.failingRow);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowReaderFailure,
    ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
        ::testing::Range<std::size_t>(0, failCases().size())),
    [](const auto &info) { return caseName(info, [](std::size_t i) { return failCases()[i].name; }); });
