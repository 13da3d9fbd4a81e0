#pragma once

#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace listtest {

// The system database's metadata and the inventory tables, in one database.
void createListDatabase(const db::Database &db);

struct Item
{
    QString description;
    QString category;
    QString vendor;
    double caseCost = 0;
    bool inactive = false;
    QDate lastCount;
    QDateTime modified;
    int bin = 0;
};
void addItem(const db::Database &db, const Item &item);
// Items "Item 00001" .. in one statement.
void fillInventory(const db::Database &db, int count);

// A fresh database of each engine holding the list metadata and the inventory tables.
class ListDatabaseTest : public testsupport::EngineTest
{
protected:
    void SetUp() override;
};

} // namespace listtest
