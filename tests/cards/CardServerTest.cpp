// Pointing the stripe control at the card server and asking whether the server is on line.
#include "tests/cards/CardTestSupport.h"

using namespace cardtest;

namespace {

class CardServerTest : public CardServicesTest
{
protected:
    // Builds a stripe answer with CmdStatus as its first element, followed by any extra elements.
    QString status(const char *status, const QList<QPair<QString, QString>> &more = {})
    {
        return answer(
            QList<QPair<QString, QString>> { { QStringLiteral("CmdStatus"), QString::fromLatin1(status) } } + more);
    }
};

TEST_F(CardServerTest, TheServerIsLookedUpOnceAndOnlyAnAddressIsKept)
{
    // A failed look-up makes SetServerIP return false, stores no address and sends no ServerConfig
    // request.
    controls->answer(Control::Stripe, Operation::AddressLookup,
        status("Error", { { "TextResponse", "Host unknown" }, { "DSIXReturnCode", "002003" } }));
    EXPECT_FALSE(services().SetServerIP(QStringLiteral("Credit")));
    EXPECT_EQ(services().ServerList(), QString()) << "a failed look-up is no address";
    EXPECT_TRUE(controls->texts(Control::Stripe, Operation::ServerConfig).isEmpty());

    controls->answer(
        Control::Stripe, Operation::AddressLookup, status("Error", { { "TextResponse", "Host unknown" } }));
    // GetServerIP looks up again and reports the error. This answer carries no DSIXReturnCode, so
    // the brackets stay empty.
    EXPECT_EQ(services().GetServerIP(), QStringLiteral("Error: Host unknown ()"));

    controls->answer(Control::Stripe, Operation::AddressLookup, status("Success", { { "IpAddress", "127.0.0.9" } }));
    controls->answer(Control::Stripe, Operation::ServerConfig, status("Success"));
    EXPECT_TRUE(services().SetServerIP(QStringLiteral("Credit")));
    EXPECT_EQ(services().ServerList(), QStringLiteral("127.0.0.9"));
    controls->answer(Control::Stripe, Operation::ServerConfig, status("Success"));
    EXPECT_TRUE(services().SetServerIP(QStringLiteral("PrePaid")));
    // Three look-ups in all: the failed one, the one behind GetServerIP and the successful one.
    // The PrePaid call reuses the stored address.
    EXPECT_EQ(controls->texts(Control::Stripe, Operation::AddressLookup).size(), 3) << "not looked up again";
    EXPECT_EQ(controls->texts(Control::Stripe, Operation::ServerConfig),
        (QStringList { QStringLiteral("127.0.0.9"), QStringLiteral("127.0.0.9") }));
}

// With a direct connection, the lists set here are used as they are, so no look-up is sent. Credit
// and Batch use the server list and PrePaid uses the gift list.
TEST_F(CardServerTest, ADirectConnectionSwitchesListsByTransactionType)
{
    services().SetConnectionType(cpMercuryDirect);
    services().SetServerList(QStringLiteral("127.0.0.11;127.0.0.12"));
    services().SetGiftServerList(QStringLiteral("127.0.0.13"));
    for (int i = 0; i < 3; ++i)
        controls->answer(Control::Stripe, Operation::ServerConfig, status("Success"));
    EXPECT_TRUE(services().SetServerIP(QStringLiteral("Credit")));
    EXPECT_TRUE(services().SetServerIP(QStringLiteral("Credit")));
    EXPECT_TRUE(services().SetServerIP(QStringLiteral("PrePaid")));
    EXPECT_TRUE(services().SetServerIP(QStringLiteral("Batch")));
    EXPECT_EQ(controls->texts(Control::Stripe, Operation::ServerConfig),
        (QStringList { QStringLiteral("127.0.0.11;127.0.0.12"), QStringLiteral("127.0.0.13"),
            QStringLiteral("127.0.0.11;127.0.0.12") }));
    EXPECT_TRUE(controls->texts(Control::Stripe, Operation::AddressLookup).isEmpty());
}

TEST_F(CardServerTest, OnLineWhenThePingCountsAServer)
{
    const struct
    {
        const char *status;
        const char *text;
        bool online;
    } cases[] = {
        { "Success", "2 servers online", true },
        { "Success", "0 servers online", false },
        { "Success", "000 servers", false },
        { "Success", "99999999999999999999 servers", true },
        { "Success", "two servers online", false },
        { "Success", "3", false },
        { "Success", "", false },
        { "Error", "1 server online", false },
    };
    // The server list is set directly so that no look-up answer has to be scripted.
    services().SetServerList(QStringLiteral("127.0.0.9"));
    for (const auto &c : cases) {
        controls->answer(
            Control::Stripe, Operation::Ping, status(c.status, { { "TextResponse", QString::fromLatin1(c.text) } }));
        EXPECT_EQ(services().IsServerOnLine(), c.online) << c.text;
    }
}

TEST_F(CardServerTest, TheChipControlNeedsNoAddressing)
{
    configureLane();
    ASSERT_TRUE(startDevices(QStringLiteral("None"), QStringLiteral("EMV Pad")));
    TCardTransaction T;
    T.SetActionCode(cacSale);
    services().ChooseCardControl(T);
    ASSERT_TRUE(services().UseEMVXThisTrans());
    // With the chip pad chosen for a sale, SetServerIP succeeds without sending anything.
    // GetServerIP returns the list set by configureLane.
    EXPECT_TRUE(services().SetServerIP(QStringLiteral("Credit")));
    EXPECT_EQ(services().GetServerIP(), QStringLiteral("127.0.0.5"));
    EXPECT_TRUE(controls->requests().isEmpty());

    TCardTransaction read;
    read.SetActionCode(cacGetPrepaidStripe);
    services().ChooseCardControl(read);
    // A prepaid card read and the start of a bar tab switch back to the stripe control.
    EXPECT_FALSE(services().UseEMVXThisTrans()) << "card reads always use the stripe control";
    TCardTransaction tab;
    tab.SetActionCode(cacBarTabStart);
    services().ChooseCardControl(tab);
    EXPECT_FALSE(services().UseEMVXThisTrans());
}

TEST_F(CardServerTest, ARecordTokenConnectionSendsAPreAuthAsASale)
{
    services().SetProcessor(prOther);
    configureLane();
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    controls->answer(Control::Stripe, Operation::Transaction, approved());
    TCardTransaction T;
    T.SetActionCode(cacPreAuth);
    T.SetMerchantNumber(QStringLiteral("Internet"));
    services().SetInternetNumber(QStringLiteral("494903"));
    services().ProcessCardTransaction(T);
    // The pre-auth becomes a Sale on the caller's transaction itself. The merchant "Internet" is
    // resolved to the internet number and to mitInternet.
    EXPECT_EQ(T.ActionCode(), cacSale);
    EXPECT_EQ(T.MIDType(), mitInternet);
    ASSERT_EQ(sent().size(), 1);
    EXPECT_TRUE(sent().first().contains(QStringLiteral("<TranCode>Sale</TranCode>")));
    EXPECT_TRUE(sent().first().contains(QStringLiteral("<MerchantID>494903</MerchantID>")));
}

} // namespace
