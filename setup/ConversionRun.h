#pragma once

#include "platform/db/Catalog.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "setup/ConversionBackup.h"
#include "setup/UpgradePlan.h"

#include <QString>
#include <functional>

namespace setup {

// The run was told not to change the data without a backup: it ends before the first change.
class ConversionDeclined : public db::DbError
{
public:
    using db::DbError::DbError;
};

// What an upgrade run does beyond its statements. Every hook may be left empty.
struct ConversionHooks
{
    // Makes the conversion backup of the data folder. Called before the first change of the
    // run, and again before the next change as long as none was made. A backup refused for
    // damaged data ends the run.
    std::function<ConversionBackupResult()> backup;
    // After a failed backup, before the change: true to change the data without one. Asked
    // once a run; empty: the run goes on.
    std::function<bool(const QString &failure)> proceedWithoutBackup;
    // The statement now running ("Converting Inventory", "Creating index for Inventory"),
    // then an empty text once it is done.
    std::function<void(const QString &action)> step;
    // A line for the run's log.
    std::function<void(const QString &line)> log;
};

// One run of table upgrades: brings existing tables up to their layouts by their plans,
// each table in one transaction on either engine, with the conversion backup made once,
// before the first change. A plan whose changes a table does not need changes no column and
// makes no backup; its following steps still run (and find nothing to do in a table already
// upgraded).
class ConversionRun
{
public:
    explicit ConversionRun(ConversionHooks hooks = {});

    // The data name of the run, which names the conversion backup; empty until the tables'
    // creation recorded it.
    QString dataName() const { return m_dataName; }
    void setDataName(const QString &dataName) { m_dataName = dataName; }

    bool backupDone() const { return m_backupDone; }
    QString backupFile() const { return m_backupFile; }

    // Throws db::DbError (ConversionDeclined when the run must not go on without a backup);
    // a table that fails is left as it was.
    void upgrade(const db::Database &database, const TableUpgradePlan &plan);

private:
    void makeBackup();
    void alterTableColumns(
        const db::Database &database, const db::TableInfo &table, const QList<ColumnChange> &changes);
    void runStep(const db::Database &database, const QString &table, const UpgradeStep &step);
    void createIndex(
        const db::Database &database, const QString &table, const QString &name, const QStringList &fields);
    void setInventoryTypeDefault(const db::Database &database);
    void convertSubRecipeTypes(const db::Database &database);
    void log(const QString &line) const;
    void showStep(const QString &action) const;

    ConversionHooks m_hooks;
    bool m_backupDone = false;
    bool m_goOnWithoutBackup = false;
    QString m_backupFile;
    QString m_dataName;
};

// The expression that carries a column's values into its redefined type: text is cut to the
// new size, numbers written in text become numbers (anything else empty), Booleans become
// "True"/"False" or 1/0, and decimals become whole numbers by dropping the fraction.
QString convertedValue(db::Engine engine, const db::FieldInfo &from, const db::FieldDef &to);

} // namespace setup
