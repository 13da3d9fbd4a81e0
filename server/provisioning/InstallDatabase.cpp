#include "server/provisioning/InstallDatabase.h"

#include "server/provisioning/Schema.h"
#include "talvenmark/Version.h"

namespace server {

void provisionInstallDatabase(const db::Database &db)
{
    db::Transaction transaction(db);
    const TableDef installables{QStringLiteral("Installables"),
                                {{QStringLiteral("Program Name"), ColumnType::Text, 60},
                                 {QStringLiteral("Build Number"), ColumnType::Integer}},
                                {QStringLiteral("Program Name")},
                                {{QStringLiteral("By Program Name"), {QStringLiteral("Program Name")}, true, true}}};
    if (ensureTable(db, installables))
        insertRow(db, installables.name, {QStringLiteral("Program Name"), QStringLiteral("Build Number")},
                  {QStringLiteral("Inventory"), talvenmark::version::Build});
    transaction.commit();
}

} // namespace server
