// The report dictionary read from the system database, and what the program gets when the
// dictionary tables cannot be read.

#include "reports/store/DataDictionary.h"

#include "platform/db/DbError.h"
#include "server/provisioning/SystemDatabase.h"
#include "setup/InventoryTables.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class DataDictionaryRead : public testsupport::EngineTest
{
};

TEST_P(DataDictionaryRead, AProvisionedSystemDatabaseListsTheInventoryTablesFields)
{
    // Creates the system tables from the inventory layouts before the dictionary is read.
    server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
    const DataDictionary dictionary = DataDictionary::readOrEmpty(db);
    EXPECT_FALSE(dictionary.tables().isEmpty());
    // field looks a field up by table and field name; null means the dictionary does not list it.
    EXPECT_NE(dictionary.field(QStringLiteral("Inventory"), QStringLiteral("Description")), nullptr);
}

TEST_P(DataDictionaryRead, MissingDictionaryTablesFailTheReadAndGiveAnEmptyDictionaryToTheProgram)
{
    // Nothing is provisioned in this test, so the constructor's read of the dictionary tables
    // throws DbError, while readOrEmpty hands back an empty dictionary in its place.
    EXPECT_THROW(DataDictionary { db }, db::DbError);
    const DataDictionary dictionary = DataDictionary::readOrEmpty(db);
    EXPECT_TRUE(dictionary.tables().isEmpty());
    EXPECT_EQ(dictionary.field(QStringLiteral("Inventory"), QStringLiteral("Description")), nullptr);
}

TALVENMARK_ON_BOTH_ENGINES(DataDictionaryRead);

} // namespace
