/*
 * Applies one table's upgrade plan as column changes inside a transaction, with a separate path
 * for each engine. On PostgreSQL, renames run first and then all additions, retypes and drops go
 * into a single ALTER TABLE. On SQLite, additions and drops run one by one, and retyped columns
 * force a copy of the whole table. ConversionRun ties this to the backup: upgrade finds the
 * changes still needed, calls makeBackup before the run's first change, then alters, runs the
 * plan's follow-up steps and commits. convertedValue builds the SQL expression that carries each
 * old value into its new type on either engine.
 */
#include "setup/ConversionRun.h"

#include "platform/db/Schema.h"

#include <QSqlQuery>

namespace setup {

namespace {

using db::FieldType;
using db::quoteIdent;

// Names are compared here without regard to case, so "rix product code" matches "RIX Product
// Code".
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Boolean is not counted as numeric; convertedValue turns it into 1/0 or text with its own CASE.
bool isNumeric(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::AutoInc || type == FieldType::Float
        || type == FieldType::Currency;
}

bool isText(FieldType type)
{
    // Other counts as text, so its values go through the text-parsing branches of convertedValue.
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::Other;
}

// Whether a redefinition changes what the engine stores, beyond the column's name.
bool changesType(const db::FieldInfo &from, const db::FieldDef &to)
{
    // Only String sizes count: a String of 10 redefined as 20 is retyped, while other types whose
    // size differs are not.
    if (from.type != to.type)
        return true;
    return to.type == FieldType::String && from.size != to.size;
}

// A column of the changes' table, found regardless of letter case.
db::FieldInfo columnOf(const db::TableInfo &table, const QString &name)
{
    // A column that the plan names but the table lacks aborts with DbError inside the caller's
    // transaction.
    const std::optional<db::FieldInfo> field = table.findField(name);
    if (!field)
        throw db::DbError(QStringLiteral("The table \"%1\" has no column \"%2\".").arg(table.name, name));
    return *field;
}

// Gives a redefined column its new name (the same statement on both engines) and answers the
// column as it was.
db::FieldInfo renameRedefinedColumn(
    const db::Database &database, const db::TableInfo &table, const ColumnChange &change)
{
    const db::FieldInfo from = columnOf(table, change.from);
    // The comparison is case-sensitive, so "number" to "Number" still runs the RENAME and a change
    // of letter case alone is applied; equal names skip it.
    if (from.name != change.field.name)
        database.exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                          .arg(quoteIdent(table.name), quoteIdent(from.name), quoteIdent(change.field.name)));
    // The old info is returned with its old name, type and size, which changesType and
    // convertedValue need after the rename.
    return from;
}

void alterPostgres(const db::Database &database, const db::TableInfo &table, const QList<ColumnChange> &changes)
{
    const QString name = quoteIdent(table.name);
    QStringList clauses;
    // Renames run at once as statements of their own, while ADD, ALTER and DROP clauses are
    // collected. The final ALTER TABLE therefore sees the new names.
    for (const ColumnChange &change : changes) {
        switch (change.action) {
        case ColumnChange::Action::Add:
            clauses << QStringLiteral("ADD COLUMN ") + db::columnDefinition(db::Engine::Postgres, change.field);
            break;
        case ColumnChange::Action::Redefine: {
            const db::FieldInfo from = renameRedefinedColumn(database, table, change);
            // The rename has already run, so convertedValue must name the column by its new name;
            // only the name is replaced and the old type stays.
            db::FieldInfo renamed = from;
            renamed.name = change.field.name;
            // USING supplies the conversion because PostgreSQL does not cast every type change
            // implicitly, for example text to integer.
            clauses << QStringLiteral("ALTER COLUMN %1 TYPE %2 USING %3")
                           .arg(quoteIdent(change.field.name),
                               db::columnType(db::Engine::Postgres, change.field.type, change.field.size),
                               convertedValue(db::Engine::Postgres, renamed, change.field));
            break;
        }
        case ColumnChange::Action::Drop:
            clauses << QStringLiteral("DROP COLUMN ") + quoteIdent(columnOf(table, change.column).name);
            break;
        }
    }
    // A plan made only of renames leaves no clause, and no empty ALTER TABLE is sent.
    if (!clauses.isEmpty())
        database.exec(QStringLiteral("ALTER TABLE %1 %2").arg(name, clauses.join(QStringLiteral(", "))));
}

// SQLite cannot change a column's type in place: the table is copied into a new one of the
// new layout, which takes the old one's name, its indexes, triggers and number counter.
void rebuildSqliteTable(const db::Database &database, const QString &tableName, const QList<db::FieldDef> &redefined)
{
    // The catalog is read again after the renames, so the copy uses the columns' current names,
    // added columns included and dropped ones gone.
    const db::TableInfo table = db::Catalog(database).table(tableName);
    QStringList objects;
    {
        // Index and trigger definitions are saved in creation order before the drop, which removes
        // them. Automatic indexes have NULL sql and are left out.
        QSqlQuery query
            = database.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND "
                                           "type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid"),
                { tableName });
        while (query.next())
            objects << query.value(0).toString();
    }
    // sqlite_sequence exists only once some AUTOINCREMENT table has been created, so it is looked
    // up before it is read.
    const bool counted
        = database
              .scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"))
              .isValid();
    const QVariant counter = counted
        ? database.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), { tableName })
        : QVariant();

    const QString rowId = quoteIdent(QLatin1String(db::RecordIdColumn));
    // The copy always declares the record id as INTEGER PRIMARY KEY AUTOINCREMENT; old values are
    // carried over only when the old table had that column.
    QStringList definitions { rowId + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT") };
    QStringList columns;
    QStringList values;
    if (table.hasRecordId) {
        columns << rowId;
        values << rowId;
    }
    // Each old column keeps its position. Redefined columns, matched regardless of case, get their
    // new definition and a conversion expression. The others keep their declared type text,
    // trimmed so that an untyped column leaves no trailing space.
    for (const db::FieldInfo &field : table.fields) {
        const auto target = std::find_if(redefined.begin(), redefined.end(),
            [&](const db::FieldDef &def) { return sameName(def.name, field.name); });
        if (target != redefined.end()) {
            definitions << db::columnDefinition(db::Engine::Sqlite, *target);
            values << convertedValue(db::Engine::Sqlite, field, *target);
        } else {
            definitions << (quoteIdent(field.name) + QLatin1Char(' ') + field.declaredType).trimmed();
            values << quoteIdent(field.name);
        }
        columns << quoteIdent(field.name);
    }
    // The dotted name works only when quoted, and it keeps the copy apart from the table being
    // replaced.
    const QString converting = quoteIdent(tableName + QStringLiteral(".converting"));
    database.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(converting, definitions.join(QStringLiteral(", "))));
    // Columns and values are built in step, so the i-th expression fills the i-th column.
    database.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                      .arg(converting, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                          quoteIdent(tableName)));
    // The old table goes first so that the copy can take its name.
    database.exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(tableName)));
    database.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(converting, quoteIdent(tableName)));
    // The saved statements are replayed verbatim; they name the table by its name, which the
    // renamed copy now holds.
    for (const QString &sql : objects)
        database.exec(sql);
    // Numbers handed out before stay handed out, also those of rows deleted since.
    if (counter.isValid()) {
        // The insert restores a counter row that the drop removed. The update only raises a
        // counter the copy already set: copied rows up to 40 with an old counter of 57 end at 57.
        database.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? "
                                     "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?)"),
            { tableName, counter, tableName });
        database.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ? AND seq < ?"),
            { counter, tableName, counter });
    }
}

void alterSqlite(const db::Database &database, const db::TableInfo &table, const QList<ColumnChange> &changes)
{
    const QString name = quoteIdent(table.name);
    // Columns that need a new type are gathered and rebuilt once, after every rename, addition and
    // drop has run.
    QList<db::FieldDef> retyped;
    for (const ColumnChange &change : changes) {
        switch (change.action) {
        case ColumnChange::Action::Add:
            database.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                              .arg(name, db::columnDefinition(db::Engine::Sqlite, change.field)));
            break;
        case ColumnChange::Action::Redefine: {
            const db::FieldInfo from = renameRedefinedColumn(database, table, change);
            // A change of name alone needs no rebuild; the rename has already made it.
            if (changesType(from, change.field))
                retyped << change.field;
            break;
        }
        case ColumnChange::Action::Drop: {
            const db::FieldInfo column = columnOf(table, change.column);
            // SQLite drops no column an index uses: such an index goes first.
            for (const db::IndexInfo &index : table.indexes)
                if (index.fields().contains(column.name, Qt::CaseInsensitive))
                    database.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(index.physicalName)));
            database.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(name, quoteIdent(column.name)));
            break;
        }
        }
    }
    // rebuildSqliteTable reads the table afresh by name, so it sees the additions and drops made
    // above.
    if (!retyped.isEmpty())
        rebuildSqliteTable(database, table.name, retyped);
}

} // namespace

QString convertedValue(db::Engine engine, const db::FieldInfo &from, const db::FieldDef &to)
{
    // Each branch yields SQL text over the old column's quoted name. It is placed in the copy's
    // SELECT list on SQLite or in the USING clause on PostgreSQL.
    const bool pg = engine == db::Engine::Postgres;
    const QString c = quoteIdent(from.name);
    const auto boolean = [&](const QString &yes, const QString &no) {
        // NULL stays NULL instead of becoming the false value.
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %1 THEN %2 ELSE %3 END").arg(c, yes, no);
    };
    // PostgreSQL's BTRIM needs text, so the value is cast first; SQLite's TRIM takes the column
    // directly.
    const QString trimmed = pg ? QStringLiteral("BTRIM(CAST(%1 AS TEXT))").arg(c) : QStringLiteral("TRIM(%1)").arg(c);
    switch (to.type) {
    case FieldType::String:
        if (from.type == FieldType::Boolean)
            return boolean(QStringLiteral("'True'"), QStringLiteral("'False'"));
        // Values are cast to text and cut to the new size: with size 10, "Extended Portion"
        // becomes "Extended P".
        return pg ? QStringLiteral("LEFT(CAST(%1 AS TEXT), %2)").arg(c).arg(to.size)
                  : QStringLiteral("SUBSTR(CAST(%1 AS TEXT), 1, %2)").arg(c).arg(to.size);
    case FieldType::Integer:
        if (from.type == FieldType::Integer || from.type == FieldType::AutoInc)
            return c;
        if (from.type == FieldType::Boolean)
            return boolean(QStringLiteral("1"), QStringLiteral("0"));
        if (isNumeric(from.type))
            return pg ? QStringLiteral("CAST(TRUNC(%1) AS INTEGER)").arg(c)
                      : QStringLiteral("CAST(%1 AS INTEGER)").arg(c);
        if (isText(from.type))
            return pg ? QStringLiteral("CASE WHEN %1 ~ '^[+-]?[0-9]{1,9}$' THEN CAST(%1 AS INTEGER) END").arg(trimmed)
                      : QStringLiteral("CASE WHEN LENGTH(%1) BETWEEN 1 AND 10 AND LTRIM(%1, '+-') <> '' AND "
                                       "LTRIM(%1, '+-') NOT GLOB '*[^0-9]*' THEN CAST(%1 AS INTEGER) END")
                            .arg(trimmed);
        // Source types that are neither numeric, Boolean nor text yield NULL.
        return QStringLiteral("NULL");
    case FieldType::Float:
        if (from.type == FieldType::Boolean)
            return boolean(QStringLiteral("1.0"), QStringLiteral("0.0"));
        if (isNumeric(from.type))
            return pg ? QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(c)
                      : QStringLiteral("CAST(%1 AS REAL)").arg(c);
        if (isText(from.type))
            return pg ? QStringLiteral("CASE WHEN %1 ~ '^[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)([eE][+-]?[0-9]+)?$' "
                                       "THEN CAST(%1 AS DOUBLE PRECISION) END")
                            .arg(trimmed)
                      : QStringLiteral("CASE WHEN %1 GLOB '*[0-9]*' AND %1 NOT GLOB '*[^0-9.eE+-]*' "
                                       "THEN CAST(%1 AS REAL) END")
                            .arg(trimmed);
        return QStringLiteral("NULL");
    default:
        // On PostgreSQL the value gets a plain cast to the new column type. On SQLite it is copied
        // as it is, and the new column's declared type decides how it is stored.
        return pg ? QStringLiteral("CAST(%1 AS %2)").arg(c, db::columnType(engine, to.type, to.size)) : c;
    }
}

ConversionRun::ConversionRun(ConversionHooks hooks)
    : m_hooks(std::move(hooks))
{
}

void ConversionRun::log(const QString &line) const
{
    // The hooks are optional; a run without them stays silent.
    if (m_hooks.log)
        m_hooks.log(line);
}

void ConversionRun::showStep(const QString &action) const
{
    if (m_hooks.step)
        m_hooks.step(action);
}

void ConversionRun::makeBackup()
{
    // With no backup hook, m_backupDone stays false, so each later table with changes calls here
    // again and returns at once.
    if (!m_hooks.backup)
        return;
    const ConversionBackupResult result = m_hooks.backup();
    if (result.made) {
        // This flag keeps upgrade from asking for a second backup in this run.
        m_backupDone = true;
        m_backupFile = result.file;
        log(QStringLiteral("The data were backed up into %1 before the conversion.").arg(result.file));
        return;
    }
    log(QStringLiteral("*** NO BACKUP: the backup before the conversion failed: %1 ***").arg(result.error));
    // Converting damaged data would spread the damage: the run stops, whoever would go on.
    if (result.damaged) {
        log(QStringLiteral("The conversion was stopped: nothing was changed in the damaged data."));
        throw db::DbError(
            QStringLiteral("The conversion was stopped before the first change, since the data are damaged: %1")
                .arg(result.error));
    }
    // Once the user has agreed, or when there is no question hook, a failed backup does not stop
    // the run. Because m_backupDone stays false, the backup is still tried again before the next
    // table's change.
    if (m_goOnWithoutBackup || !m_hooks.proceedWithoutBackup)
        return;
    // Agreeing sets m_goOnWithoutBackup so that the question is not asked again; refusing throws
    // ConversionDeclined and ends the run.
    if (!m_hooks.proceedWithoutBackup(result.error)) {
        log(QStringLiteral("The conversion was stopped: nothing was changed without a backup."));
        throw ConversionDeclined(
            QStringLiteral("The conversion was stopped before the first change, since no backup could be made: %1")
                .arg(result.error));
    }
    m_goOnWithoutBackup = true;
    log(QStringLiteral("The data are converted without a backup."));
}

void ConversionRun::upgrade(const db::Database &database, const TableUpgradePlan &plan)
{
    // Only the changes the table still needs are kept, so a repeated run finds an empty list and
    // neither backs up nor alters.
    const db::TableInfo table = db::Catalog(database).table(plan.table);
    const QList<ColumnChange> changes = neededChanges(plan.changes, table);
    // The backup is made before the transaction opens, so it holds the data as they were before
    // this table's change.
    if (!changes.isEmpty() && !m_backupDone)
        makeBackup();

    // The alterations and the follow-up steps share this one transaction; an exception before
    // commit leaves the table as it was.
    db::Transaction transaction(database);
    if (!changes.isEmpty())
        alterTableColumns(database, table, changes);
    // Steps run even when no column changed, so a table already at its layout still gets the
    // plan's indexes and value fixes.
    for (const UpgradeStep &step : plan.after)
        runStep(database, plan.table, step);
    transaction.commit();
    // The log line is written only after commit, in the form "Recipe was converted: <change>;
    // <change>."
    if (!changes.isEmpty()) {
        QStringList described;
        for (const ColumnChange &change : changes)
            described << describeChange(change);
        log(QStringLiteral("%1 was converted: %2.").arg(plan.table, described.join(QStringLiteral("; "))));
    }
}

void ConversionRun::alterTableColumns(
    const db::Database &database, const db::TableInfo &table, const QList<ColumnChange> &changes)
{
    // The empty step sent afterwards tells the hook that the statement ended; it is not sent when
    // the alteration throws.
    showStep(QStringLiteral("Converting ") + table.name);
    if (database.isPostgres())
        alterPostgres(database, table, changes);
    else
        alterSqlite(database, table, changes);
    showStep({});
}

void ConversionRun::runStep(const db::Database &database, const QString &table, const UpgradeStep &step)
{
    // Both index kinds take their name from step.indexName() and their table from the plan, not
    // from the step.
    switch (step.kind) {
    case UpgradeStep::Kind::SetInventoryTypeDefault:
        setInventoryTypeDefault(database);
        break;
    case UpgradeStep::Kind::ConvertSubRecipeTypes:
        convertSubRecipeTypes(database);
        break;
    case UpgradeStep::Kind::CreateFieldIndex:
    case UpgradeStep::Kind::CreateNamedIndex:
        createIndex(database, table, step.indexName(), step.fields);
        break;
    }
}

void ConversionRun::createIndex(
    const db::Database &database, const QString &table, const QString &name, const QStringList &fields)
{
    // Index names match regardless of case: "By NUMBER" finds "BY NUMBER".
    if (db::Catalog(database).findIndex(table, name))
        return;
    // Progress and log are reported only when the index is actually created; an existing index is
    // skipped without a word.
    showStep(QStringLiteral("Creating index for ") + table);
    db::createIndex(database, table, db::layout::index(name, fields));
    showStep({});
    log(QStringLiteral("The index \"%1\" of %2 was created.").arg(name, table));
}

void ConversionRun::setInventoryTypeDefault(const db::Database &database)
{
    showStep(QStringLiteral("Setting Inventory Type Default"));
    // Only rows with no Type are changed, so a repeated run leaves values that are already set
    // alone.
    database.exec(
        QStringLiteral(R"(UPDATE "Inventory" SET "Type" = ? WHERE "Type" IS NULL)"), { QStringLiteral("Standard") });
    showStep({});
}

void ConversionRun::convertSubRecipeTypes(const db::Database &database)
{
    // The WHERE clause compares without TRIM while the CASE trims. " standard" is therefore
    // selected and written as "Standard", "t" becomes "Sub Recipe", and "Production" is not
    // touched.
    showStep(QStringLiteral("Converting Sub Recipe Types"));
    // Only what the old sub-recipe flag left is mapped: its true values become "Sub Recipe",
    // its false and empty ones "Standard". A recipe of one of the three types keeps it.
    database.exec(QStringLiteral(R"(UPDATE "Recipe" SET "Recipe Type" = CASE WHEN UPPER(TRIM("Recipe Type")) )"
                                 R"(IN (?, ?, ?) THEN ? ELSE ? END )"
                                 R"(WHERE "Recipe Type" IS NULL OR UPPER("Recipe Type") NOT IN (?, ?, ?))"),
        { QStringLiteral("TRUE"), QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("Sub Recipe"),
            QStringLiteral("Standard"), QStringLiteral("STANDARD"), QStringLiteral("SUB RECIPE"),
            QStringLiteral("PRODUCTION") });
    showStep({});
}

} // namespace setup
