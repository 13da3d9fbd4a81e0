// The fields the system database lists for the list windows and the report dictionary are the
// fields the tables really have, in a fresh server root whose inventory tables the setup
// utility made.
#include "platform/db/Catalog.h"
#include "server/provisioning/Dictionary.h"
#include "setup/InventoryTables.h"
#include "tests/support/ServerRootTest.h"

#include <QSqlQuery>

namespace {

// "<field> <data type>" a line, in table order.
QStringList listedFields(const db::Database &system, const QString &table)
{
    QStringList fields;
    QSqlQuery query = system.exec(
        QStringLiteral(R"(SELECT "Field Name", "Data Type" FROM "MDFieldInventory" WHERE "Table Name" = ? )"
                       R"(ORDER BY "Number")"),
        { table });
    while (query.next())
        fields << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
    return fields;
}

QStringList liveFields(const db::Database &db, const QString &table)
{
    QStringList fields;
    for (const db::FieldInfo &field : db::Catalog(db).fields(table))
        fields << field.name + QLatin1Char(' ') + server::dataTypeName(field.type);
    return fields;
}

// What one side has and the other lacks, "+" for the live table and "-" for the listed rows.
QStringList differences(const QStringList &live, const QStringList &listed)
{
    QStringList found;
    for (const QString &field : live)
        if (!listed.contains(field))
            found << QStringLiteral("+ ") + field;
    for (const QString &field : listed)
        if (!live.contains(field))
            found << QStringLiteral("- ") + field;
    if (found.isEmpty() && live != listed)
        found << QStringLiteral("order");
    return found;
}

class ListedFieldsTest : public testsupport::ServerRootTest
{
protected:
    void SetUp() override
    {
        ServerRootTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        init();
        m_session = openSession(QStringLiteral("SUser"));
        system = m_session->openDatabase(QStringLiteral("RIX System Data"));
        data = m_session->openDatabase(QStringLiteral("RIX Data"));
        setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), data);
    }

    // Every listed table and the database that holds it.
    QList<QPair<QString, db::Database>> listedTables()
    {
        QList<QPair<QString, db::Database>> tables;
        QSqlQuery query
            = system.exec(QStringLiteral(R"(SELECT DISTINCT "Table Name" FROM "MDFieldInventory" ORDER BY 1)"));
        while (query.next()) {
            const QString table = query.value(0).toString();
            tables.append({ table, data.tableExists(table) ? data : system });
        }
        return tables;
    }

    db::Database system;
    db::Database data;

private:
    std::unique_ptr<db::Session> m_session;
};

TEST_P(ListedFieldsTest, EveryListedTableListsExactlyTheFieldsItHas)
{
    const auto tables = listedTables();
    QStringList names;
    for (const auto &[table, db] : tables)
        names << table;
    // The twelve inventory tables, the register's products and the report store.
    QStringList expected { QStringLiteral("Product"), QStringLiteral("ReportItemInventory") };
    for (const db::TableLayout &layout : setup::inventoryTableLayouts())
        expected << layout.name;
    expected.sort();
    EXPECT_EQ(names, expected);

    for (const auto &[table, db] : tables) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(db.tableExists(table));
        EXPECT_EQ(differences(liveFields(db, table), listedFields(system, table)), QStringList());
    }
}

// The comparison above would see a field that one side gained alone.
TEST_P(ListedFieldsTest, AFieldOnOneSideOnlyIsFound)
{
    data.exec(QStringLiteral(R"(ALTER TABLE "Vendor" ADD COLUMN "Email" VARCHAR(60))"));
    system.exec(QStringLiteral(R"(DELETE FROM "MDFieldInventory" WHERE "Table Name" = 'Inventory' AND )"
                               R"("Field Name" = 'Bin')"));
    EXPECT_EQ(differences(liveFields(data, QStringLiteral("Vendor")), listedFields(system, QStringLiteral("Vendor"))),
        QStringList { QStringLiteral("+ Email dtString") });
    EXPECT_EQ(
        differences(liveFields(data, QStringLiteral("Inventory")), listedFields(system, QStringLiteral("Inventory"))),
        QStringList { QStringLiteral("+ Bin dtInteger") });
}

TALVENMARK_ON_BOTH_ENGINES(ListedFieldsTest);

} // namespace
