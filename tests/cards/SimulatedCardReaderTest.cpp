// The simulated card reader without its window: a read that gets no card ends with a failure
// once the time the program gave the control, or the request's swipe time, runs out.
#include "platform/payment/SimulatedCardReader.h"

#include "platform/payment/StripeControl.h"
#include "tests/cards/CardTestSupport.h"

#include <QElapsedTimer>

using namespace cardtest;
using namespace std::chrono_literals;

namespace {

// A card entry nobody answers.
class SilentEntry : public payment::CardEntry
{
public:
    void open(bool, std::function<void(const QString &)>, std::function<void()>) override { ++opened; }
    void close() override { ++closed; }
    int opened = 0;
    int closed = 0;
};

QString stripeRequest(const QString &swipeSeconds)
{
    CardRequestDocument request;
    request.start(CardRequestDocument::Kind::Transaction);
    request.add(QStringLiteral("TranCode"), QStringLiteral("GetPrePaidStripe"));
    request.add(QStringLiteral("TranType"), QStringLiteral("PrePaid"));
    request.add(QStringLiteral("PrePaidStripeTimeout"), swipeSeconds, true);
    request.finish();
    return request.text();
}

// The reader's second lasts a millisecond here, so that no test waits for real seconds.
TEST(SimulatedCardReader, AReadWithoutACardFailsWhenItsTimeRunsOut)
{
    const struct
    {
        const char *why;
        int responseSeconds;
        const char *swipeSeconds;
        const char *message;
    } cases[] = {
        { "the swipe time runs out first", 60, "20", "No card was read within 20 seconds." },
        { "the response time runs out first", 5, "20", "The card reader gave no answer within 5 seconds." },
        { "no swipe time in the request", 60, "", "The card reader gave no answer within 60 seconds." },
        { "a swipe time that is no number", 60, "soon", "The card reader gave no answer within 60 seconds." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        auto entry = std::make_shared<SilentEntry>();
        payment::SimulatedCardReader reader(entry, 1ms);
        const std::unique_ptr<payment::StripeControl> control = reader.createStripeControl();
        control->setResponseTimeout(c.responseSeconds);
        control->setConnectTimeout(10);
        QElapsedTimer clock;
        clock.start();
        const QString answer = control->processTransaction(
            stripeRequest(QString::fromLatin1(c.swipeSeconds)), 1, QStringLiteral("x"), QStringLiteral("x"));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(elementValue(QStringLiteral("CmdStatus"), answer), QStringLiteral("Error"));
        EXPECT_EQ(elementValue(QStringLiteral("TextResponse"), answer), QString::fromLatin1(c.message));
        EXPECT_EQ(entry->opened, 1);
        EXPECT_GE(entry->closed, 1) << "the entry is taken down";
    }
}

// Through the card services, as the employee-card read sends it: the record carries the failure.
TEST_F(CardServicesTest, ASimulatedReadWithoutACardFailsWithAPlainMessage)
{
    auto entry = std::make_shared<SilentEntry>();
    TzvCardServices::FreeCardService();
    payment::installControls(std::make_shared<payment::SimulatedCardReader>(entry, 1ms));
    ASSERT_TRUE(startDevices(payment::SimulatedCardReader::DeviceDescription));
    TCardTransaction T;
    T.SetActionCode(cacGetPrepaidStripe);
    T.SetMerchantNumber(QStringLiteral("EMPLOYEECARD"));
    services().ProcessCardTransaction(T);
    EXPECT_FALSE(T.ResponseGood());
    EXPECT_EQ(T.ResponseMessage(), QStringLiteral("No card was read within 20 seconds.\r(Message Origin: Client)"));
}

} // namespace
