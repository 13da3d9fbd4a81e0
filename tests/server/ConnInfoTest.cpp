#include "server/ServerSetup.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnInfo, ReadsTheSettingsOfAPostgresConnection)
{
    const db::PgAddress a = server::parseConnInfo(
        QStringLiteral("host=198.51.100.3 port=5433 user=admin password='it\\'s a secret' dbname=shop"));
    EXPECT_EQ(a.host, QStringLiteral("198.51.100.3"));
    EXPECT_EQ(a.port, 5433);
    EXPECT_EQ(a.user, QStringLiteral("admin"));
    EXPECT_EQ(a.password, QStringLiteral("it's a secret"));
    EXPECT_EQ(a.database, QStringLiteral("shop"));

    const db::PgAddress defaults = server::parseConnInfo(QStringLiteral("port=5432"));
    EXPECT_EQ(defaults.user, QStringLiteral("postgres"));
    EXPECT_EQ(defaults.database, QStringLiteral("quaymind"));
    EXPECT_EQ(defaults.host, QStringLiteral("127.0.0.1"));
}

TEST(ConnInfo, RefusesWhatItCannotRead)
{
    for (const char *bad : { "port=abc", "sslmode=require", "just words" })
        EXPECT_THROW(server::parseConnInfo(QString::fromLatin1(bad)), db::DbError) << bad;
}

} // namespace
