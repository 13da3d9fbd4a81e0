#pragma once

#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Creating the server's tables and their first rows, so that a second run changes nothing.
namespace server {

// Makes the provisioning of a database wait for another run provisioning it (its grants, its
// tables and their first rows, the registry's entries), so that two runs at once, two setup runs
// or two inits, end as one run after the other. Called first in the transaction that provisions
// `db`, it holds the database's provisioning lock until that transaction ends; on SQLite, the
// transaction's write lock does that already. Waits no longer than the connection's busy limit,
// then throws DbError saying that another run kept the database busy.
void holdProvisioning(const db::Database &db);

// Creates the table with its fields and indexes when it is missing; answers true when it was
// created now (seed rows go only into a table created now).
bool ensureTable(const db::Database &db, const db::TableLayout &layout);
// Adds to an existing table the fields of its layout that it lacks (a server root made before
// they joined the layout), so that it can be used as it is laid out now. Not for AutoInc fields.
void ensureFields(const db::Database &db, const db::TableLayout &layout);

// The unique index on the AutoInc "Number" a table's rows are known by.
db::IndexDef numberKey();

// The date and time seed rows carry, the same in every provisioned database so that two of them
// are identical.
QVariant seedTime();

// Inserts one row of values in the order of the field names.
void insertRow(const db::Database &db, const QString &table, const QStringList &fields, const QVariantList &values);

} // namespace server
