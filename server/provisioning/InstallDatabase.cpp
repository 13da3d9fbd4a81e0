#include "server/provisioning/InstallDatabase.h"

#include "server/provisioning/TableSeeding.h"
#include "talvenmark/Version.h"

namespace server {

void provisionInstallDatabase(const db::Database &db)
{
    db::Transaction transaction(db);
    const db::TableLayout installables { QStringLiteral("Installables"),
        { { QStringLiteral("Program Name"), db::FieldType::String, 60 },
            { QStringLiteral("Build Number"), db::FieldType::Integer } },
        { { QStringLiteral("By Program Name"), { QStringLiteral("Program Name") }, true, false, true } } };
    if (ensureTable(db, installables))
        insertRow(db, installables.name, { QStringLiteral("Program Name"), QStringLiteral("Build Number") },
            { QStringLiteral("Inventory"), talvenmark::version::Build });
    transaction.commit();
}

} // namespace server
