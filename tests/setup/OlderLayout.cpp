/*
 * Builds a database shaped like an older inventory schema and turns databases and files into text
 * or digests that tests can compare. olderLayout starts from each table's current layout and
 * undoes later changes. makeOlderInstallation creates every inventory table in that older form and
 * gives each changed field a row value. fieldSet, layoutFieldSet, column and snapshot all print
 * values through valueText, so their outputs line up with each other. damageSqliteTable and
 * fileDigest work on the database file itself rather than through SQL.
 */
#include "tests/setup/OlderLayout.h"

#include "platform/db/Catalog.h"
#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace setuptest {

namespace {

using db::FieldType;

void dropFields(db::TableLayout &layout, const QStringList &fields)
{
    // Removing a field also drops every index that uses it, so no index is left pointing at a
    // missing column. Field names match case-sensitively, but index field lists match
    // case-insensitively.
    for (const QString &field : fields) {
        layout.fields.removeIf([&](const db::FieldDef &f) { return f.name == field; });
        layout.indexes.removeIf([&](const db::IndexDef &i) { return i.fields.contains(field, Qt::CaseInsensitive); });
    }
}

// Returns a reference, so callers change the layout in place. A name that is not in the layout
// throws instead of returning a default field.
db::FieldDef &fieldOf(db::TableLayout &layout, const QString &name)
{
    for (db::FieldDef &field : layout.fields)
        if (field.name == name)
            return field;
    throw std::logic_error("no such field");
}

void dropIndexes(db::TableLayout &layout, const QStringList &names)
{
    for (const QString &name : names)
        layout.indexes.removeIf([&](const db::IndexDef &i) { return i.name == name; });
}

// Doubles print with 12 significant digits, so floating-point noise does not show up as a
// difference. For example, 0.1 + 0.2 prints as "0.3" and 12.3456 stays "12.3456". A null value
// becomes the word "null", which keeps it apart from an empty string.
QString valueText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 12);
    return value.toString();
}

} // namespace

db::TableLayout olderLayout(const QString &table)
{
    // The table must be one that setup::InventoryTableLayout knows, because its result is
    // dereferenced without a check. Tables with no branch below come back as the current layout.
    db::TableLayout layout = *setup::InventoryTableLayout(table);
    if (table == u"RecipeItems") {
        dropFields(layout, { QStringLiteral("Extended Portion") });
    } else if (table == u"Inventory") {
        dropFields(layout,
            { QStringLiteral("Location"), QStringLiteral("Bin"), QStringLiteral("Type"), QStringLiteral("LU Code") });
        fieldOf(layout, QStringLiteral("Vendor Description")).size = 20;
    } else if (table == u"Vendor") {
        fieldOf(layout, QStringLiteral("Account Number")).size = 12;
    } else if (table == u"Recipe") {
        dropFields(layout, { QStringLiteral("Yield"), QStringLiteral("Production Recipe") });
        // Older recipes had a boolean "Sub Recipe" in the slot where "Recipe Type" sits now, so
        // the field is replaced, not just retyped.
        fieldOf(layout, QStringLiteral("Recipe Type")) = db::layout::boolean(QStringLiteral("Sub Recipe"));
        fieldOf(layout, QStringLiteral("Yield Description")).size = 8;
    } else if (table == u"InventoryReceipts") {
        dropFields(layout, { QStringLiteral("Date Received") });
        layout.fields << db::layout::floating(QStringLiteral("Issued"))
                      << db::layout::floating(QStringLiteral("Adjusted"));
        // The older receipts table also had an index on Issued, so the index has to come back
        // along with the field.
        layout.indexes << db::layout::index(QStringLiteral("BY ISSUED"), { QStringLiteral("Issued") });
    } else if (table == u"PurchaseOrderItems") {
        fieldOf(layout, QStringLiteral("Received Cost")).type = FieldType::Currency;
    } else if (table == u"Sales") {
        fieldOf(layout, QStringLiteral("Quantity")).type = FieldType::Integer;
    } else if (table == u"InventoryReductions") {
        dropFields(layout, { QStringLiteral("Comment") });
    } else if (table == u"InventoryTransactions") {
        dropFields(layout, { QStringLiteral("Comment") });
        dropIndexes(
            layout, { QStringLiteral("BY TYPE"), QStringLiteral("BY NUMBER"), QStringLiteral("BY TYPE AND STATUS") });
    }
    return layout;
}

void makeOlderInstallation(const db::Database &database)
{
    // Each table is built from its older layout, so later inserts may only name columns that
    // olderLayout keeps.
    for (const setup::InventoryTable &table : setup::InventoryTables())
        db::createTable(database, olderLayout(table.layout.name));
    const auto insert
        = [&](const char *sql, const QVariantList &values) { database.exec(QString::fromUtf8(sql), values); };
    insert(R"(INSERT INTO "RecipeItems" ("Recipe Number", "Inventory Number", "Portion") VALUES (?, ?, ?))",
        { 1, 1, 2.5 });
    // "Bakers flour 25 kg" is 18 characters, which fits the older 20-character Vendor Description.
    // The Sugar row leaves that field null.
    insert(R"(INSERT INTO "Inventory" ("Description", "Vendor Description", "Case Cost") VALUES (?, ?, ?))",
        { QStringLiteral("Flour"), QStringLiteral("Bakers flour 25 kg"), 21.5 });
    insert(R"(INSERT INTO "Inventory" ("Description", "Vendor Description", "Case Cost") VALUES (?, ?, ?))",
        { QStringLiteral("Sugar"), QVariant(), 18.25 });
    // "ACC-000123" is 10 characters, which fits the older 12-character Account Number.
    insert(R"(INSERT INTO "Vendor" ("Code", "Account Number", "Name") VALUES (?, ?, ?))",
        { QStringLiteral("MILL"), QStringLiteral("ACC-000123"), QStringLiteral("The Mill") });
    // One recipe each for true, false and null Sub Recipe. Their names come out as "Recipe true",
    // "Recipe false" and "Recipe unset".
    for (const QVariant &flag : { QVariant(true), QVariant(false), QVariant() })
        insert(R"(INSERT INTO "Recipe" ("Name", "Sub Recipe", "Yield Description") VALUES (?, ?, ?))",
            { QStringLiteral("Recipe %1").arg(flag.isNull() ? QStringLiteral("unset") : flag.toString()), flag,
                QStringLiteral("loaf") });
    insert(R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Received", "Remaining", "Issued", "Adjusted") )"
           R"(VALUES (?, ?, ?, ?, ?))",
        { 1, 10.0, 4.0, 6.0, 0.0 });
    insert(
        R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Received Cost") VALUES (?, ?))", { 1, 12.3456 });
    insert(R"(INSERT INTO "Sales" ("RIX Product Code", "Quantity") VALUES (?, ?))", { QStringLiteral("P1"), 3 });
    insert(R"(INSERT INTO "InventoryReductions" ("Type", "Inventory Number", "Quantity") VALUES (?, ?, ?))",
        { QStringLiteral("Sale"), 1, 6.0 });
    insert(R"(INSERT INTO "InventoryTransactions" ("Batch Number", "Inventory Number", "Type", "Status") )"
           R"(VALUES (?, ?, ?, ?))",
        { 1, 1, QStringLiteral("Count"), QStringLiteral("Open") });
}

// Strings carry their size, as in "Name <type>(20)", because a size change is a layout difference.
// The list is sorted, so field order does not affect a comparison.
QStringList layoutFieldSet(const db::TableLayout &layout)
{
    QStringList fields;
    for (const db::FieldDef &field : layout.fields) {
        QString text = field.name + QLatin1Char(' ') + db::fieldTypeName(field.type);
        if (field.type == FieldType::String)
            text += QStringLiteral("(%1)").arg(field.size);
        fields << text;
    }
    fields.sort();
    return fields;
}

// Converts the catalog's fields into a layout first, so a live table and olderLayout print the
// same way through layoutFieldSet.
QStringList fieldSet(const db::Database &database, const QString &table)
{
    db::TableLayout layout;
    for (const db::FieldInfo &field : db::Catalog(database).fields(table))
        layout.fields << db::FieldDef { field.name, field.type, field.size };
    return layoutFieldSet(layout);
}

// Collects only the first column of each row, in the order the query returns them.
QStringList column(const db::Database &database, const QString &sql, const QVariantList &params)
{
    QStringList values;
    QSqlQuery query = database.exec(sql, params);
    while (query.next())
        values << valueText(query.value(0));
    return values;
}

// Tables come in catalog order. Each table prints its fields, its sorted indexes, then its rows in
// the order of the record id column when there is one, otherwise by the first column.
QString snapshot(const db::Database &database)
{
    const db::Catalog catalog(database);
    QString text;
    for (const QString &name : catalog.tables()) {
        const db::TableInfo table = catalog.table(name);
        text += QStringLiteral("\n# %1\n").arg(name);
        for (const db::FieldInfo &field : table.fields)
            text += QStringLiteral("%1 %2 %3\n").arg(field.name, db::fieldTypeName(field.type)).arg(field.size);
        // By name: a restored database may list its indexes in another order.
        QStringList indexes;
        for (const db::IndexInfo &index : table.indexes)
            indexes << QStringLiteral("index %1: %2%3%4\n")
                           .arg(index.name, index.fields().join(QLatin1Char(';')),
                               index.unique ? QStringLiteral(" unique") : QString(),
                               index.descending() ? QStringLiteral(" desc") : QString());
        indexes.sort();
        text += indexes.join(QString());
        const QString order
            = table.hasRecordId ? db::quoteIdent(QLatin1String(db::RecordIdColumn)) : QStringLiteral("1");
        QSqlQuery rows = database.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(db::quoteIdent(name), order));
        while (rows.next()) {
            QStringList values;
            for (int i = 0; i < rows.record().count(); ++i)
                values << valueText(rows.value(i));
            text += values.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return text;
}

void damageSqliteTable(const QString &file, const QString &table)
{
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        // This block scope closes the connection before the raw file write. The TRUNCATE
        // checkpoint moves WAL pages into the main file first.
        const db::Database database = db::Database::openSqlite(file);
        page = database.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), { table })
                   .toLongLong();
        pageSize = database.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        database.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QFile bytes(file);
    // SQLite pages are numbered from 1, so page 3 with 4096-byte pages starts at byte 8192. A
    // missing table reads as 0 and page 1 is the schema page; both cases, and any open or seek
    // failure, leave the file untouched.
    if (page < 2 || !bytes.open(QIODevice::ReadWrite) || !bytes.seek((page - 1) * pageSize))
        return;
    // Overwrites the table's whole root page with one fixed filler byte.
    bytes.write(QByteArray(pageSize, '\x5a'));
}

QByteArray fileDigest(const QString &file)
{
    QFile bytes(file);
    // An unreadable file gives an empty digest, not an error.
    if (!bytes.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Sha256).toHex();
}

} // namespace setuptest
