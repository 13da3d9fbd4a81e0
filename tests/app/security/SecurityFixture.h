#pragma once

#include "tests/app/AppTables.h"

#include <QDateTime>
#include <QList>

namespace securitytest {

// The clock of the security tests' server.
QDateTime serverNow();

// The application tables with three groups: "Administrator" (1), "Manager" (2) and
// "Kitchen" (3), none denied anything yet.
class SecurityTest : public apptest::AppTablesTest
{
protected:
    void SetUp() override;

    // The operations denied to the group, in order.
    QList<int> denied(int group) const;
};

} // namespace securitytest
