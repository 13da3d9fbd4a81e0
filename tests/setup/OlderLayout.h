#pragma once

#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QString>
#include <QStringList>

namespace setuptest {

// The inventory tables as an older version of the program made them: without the columns
// later layouts added, with the old sizes and types and the columns since dropped
// ("Sub Recipe" a Boolean, "Issued" and "Adjusted" with an index on "Issued", ...), and
// without the indexes the upgrade adds.
db::TableLayout olderLayout(const QString &table);

// All twelve tables in the older layout with a few rows each (see the source for the rows).
void makeOlderInstallation(const db::Database &database);

// Every table of the database: its fields, its named indexes and its rows, as text; two
// snapshots are equal when nothing was changed.
QString snapshot(const db::Database &database);

// "Name Type(size)" of each field, sorted: tables compare whatever order their columns came in.
QStringList fieldSet(const db::Database &database, const QString &table);
QStringList layoutFieldSet(const db::TableLayout &layout);

// Overwrites the first page of a table in an SQLite file that no connection holds open, as a
// disk's fault would.
void damageSqliteTable(const QString &file, const QString &table);
// The digest of a file's bytes.
QByteArray fileDigest(const QString &file);

// The first column of every row of a statement, as text.
QStringList column(const db::Database &database, const QString &sql, const QVariantList &params = {});

} // namespace setuptest
