/*
 * Creates the install database's Installables table inside one transaction and, only when the
 * table is new, seeds a single Inventory row holding the compiled-in build number.
 */
#include "server/provisioning/InstallDatabase.h"

#include "server/provisioning/TableSeeding.h"
#include "talvenmark/Version.h"

namespace server {

void provisionInstallDatabase(const db::Database &db)
{
    db::Transaction transaction(db);
    holdProvisioning(db);
    using namespace db::layout;
    const db::TableLayout installables { QStringLiteral("Installables"),
        { string("Program Name", 60), integer("Build Number") },
        { index("By Program Name", { "Program Name" }, db::IndexOption::Unique | db::IndexOption::CaseInsensitive) } };
    // A table that already exists keeps its rows untouched, so a second run inserts nothing.
    if (ensureTable(db, installables))
        insertRow(db, installables.name, { QStringLiteral("Program Name"), QStringLiteral("Build Number") },
            { QStringLiteral("Inventory"), talvenmark::version::Build });
    transaction.commit();
}

} // namespace server
