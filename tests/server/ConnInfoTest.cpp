/*
 * Tests two pure helpers of server setup. parseConnInfo reads a key=value connection string into a
 * db::PgAddress, filling in defaults and throwing db::DbError on input it cannot read.
 * onlyThisComputerReaches judges from the host text alone whether only this computer can reach it,
 * with one named test per case.
 */
#include "server/ServerSetup.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

TEST(ConnInfo, ReadsTheSettingsOfAPostgresConnection)
{
    // The password value is single-quoted and holds a backslash-escaped quote, which parsing turns
    // into a plain apostrophe.
    const db::PgAddress a = server::parseConnInfo(
        QStringLiteral("host=198.51.100.3 port=5433 user=admin password='it\\'s a secret' dbname=shop"));
    EXPECT_EQ(a.host, QStringLiteral("198.51.100.3"));
    EXPECT_EQ(a.port, 5433);
    EXPECT_EQ(a.user, QStringLiteral("admin"));
    EXPECT_EQ(a.password, QStringLiteral("it's a secret"));
    EXPECT_EQ(a.database, QStringLiteral("shop"));

    // Keys left out take defaults: user "postgres", database "quaymind" and host 127.0.0.1.
    const db::PgAddress defaults = server::parseConnInfo(QStringLiteral("port=5432"));
    EXPECT_EQ(defaults.user, QStringLiteral("postgres"));
    EXPECT_EQ(defaults.database, QStringLiteral("quaymind"));
    EXPECT_EQ(defaults.host, QStringLiteral("127.0.0.1"));
}

TEST(ConnInfo, RefusesWhatItCannotRead)
{
    // The cases are a port that is not a number, an sslmode key and text with no key=value form;
    // each must throw.
    for (const char *bad : { "port=abc", "sslmode=require", "just words" })
        EXPECT_THROW(server::parseConnInfo(QString::fromLatin1(bad)), db::DbError) << bad;
}

// Which PostgreSQL hosts only this computer reaches, as init judges them to warn that the other
// workstations need the cluster at the network address. Nothing is looked up or connected to.
struct HostCase
{
    const char *what;
    const char *host;
    bool onlyThisComputer;
};

// Lets gtest print a case by its description rather than its bytes.
void PrintTo(const HostCase &c, std::ostream *out)
{
    *out << c.what;
}

class HostReach : public ::testing::TestWithParam<HostCase>
{
};

TEST_P(HostReach, OnlyLoopbackLocalhostAndSocketsAreThisComputersOwn)
{
    EXPECT_EQ(server::onlyThisComputerReaches(QString::fromLatin1(GetParam().host)), GetParam().onlyThisComputer);
}

// The name generator uses each case's what as the test name, so those names must be unique
// identifiers; the whole 127.x range, sockets and an empty host count as this computer's, while a
// prefix such as "localhostel" does not.
INSTANTIATE_TEST_SUITE_P(Hosts, HostReach,
    ::testing::Values(HostCase { "Loopback", "127.0.0.1", true },
        HostCase { "AnotherLoopbackAddress", "127.0.1.1", true },
        HostCase { "LoopbackWithBlanks", " 127.0.0.1 ", true }, HostCase { "Ipv6Loopback", "::1", true },
        HostCase { "Ipv4LoopbackWrittenAsIpv6", "::ffff:127.0.0.1", true }, HostCase { "Localhost", "localhost", true },
        HostCase { "LocalhostInCapitals", "LocalHost", true }, HostCase { "SocketFolder", "/var/run/postgresql", true },
        HostCase { "AbstractSocket", "@pgsocket", true }, HostCase { "NoHostIsTheDefaultSocket", "", true },
        HostCase { "NetworkAddress", "192.0.2.10", false }, HostCase { "Ipv6NetworkAddress", "fd00::10", false },
        HostCase { "ComputerName", "backoffice", false }, HostCase { "NameInADomain", "db.restaurant.lan", false },
        HostCase { "NameStartingLikeLocalhost", "localhostel", false }),
    [](const ::testing::TestParamInfo<HostCase> &info) { return std::string(info.param.what); });

} // namespace
