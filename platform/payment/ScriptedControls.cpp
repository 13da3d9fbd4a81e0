/*
 * Implements the test controls declared beside it. One shared State holds the settings, the queues
 * of replies for each control and operation, the record of every call, the cancel count and the
 * time-outs. Each ScriptedStripe or ScriptedChip handed out keeps a shared_ptr to that same State.
 * A control call records the request and then takes the front reply of its queue. When that reply
 * asks to wait for a cancel, State::call runs a nested event loop that cancel() quits. A test sets
 * availability, devices and replies before the code under test creates controls, and reads the
 * record afterwards.
 */
#include "platform/payment/ScriptedControls.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <deque>

namespace payment {

namespace {
// How long a request held for a cancel waits at most, so a test that forgets the cancel ends.
constexpr int HoldLimitMs = 10000;

// Packs a control and an operation into one hash key. Multiplying by 16 keeps every pair apart
// while operations stay below 16: Chip (1) with Ping (3) gives 19, and Stripe (0) with Ping gives
// 3.
int key(ScriptedControls::Control control, ScriptedControls::Operation operation)
{
    return int(control) * 16 + int(operation);
}
} // namespace

struct ScriptedControls::State
{
    // Each two-element array is indexed by int(Control): 0 for Stripe, 1 for Chip.
    bool available[2] = { true, true };
    bool failsToStart[2] = { false, false };
    QString devices[2];
    int created[2] = { 0, 0 };
    // One FIFO queue per key(). Because call() uses operator[], a pair that was asked but never
    // scripted gets an empty queue here.
    QHash<int, std::deque<Reply>> replies;
    QList<Request> requests;
    int cancels = 0;
    int responseTimeout = 0;
    int connectTimeout = 0;
    // Set by cancel() and cleared when a scripted reply is taken. A cancel raised inside
    // whileWaiting therefore leaves it set, and the hold is skipped.
    bool cancelled = false;
    // The nested loop of the request held right now, or null when nothing is held.
    QEventLoop *waiting = nullptr;

    // Records the call before anything else, so even unscripted calls appear in requests(). With
    // nothing queued, the answer is an empty QString and no hold happens.
    QString call(Control control, Operation operation, const QString &text, const QStringList &arguments)
    {
        requests.append({ control, operation, text, arguments });
        std::deque<Reply> &queue = replies[key(control, operation)];
        if (queue.empty())
            return {};
        Reply reply = std::move(queue.front());
        queue.pop_front();
        // A cancel that came before this request must not release it, so the flag is reset before
        // whileWaiting runs.
        cancelled = false;
        if (reply.whileWaiting)
            reply.whileWaiting();
        if (reply.waitForCancel && !cancelled) {
            QEventLoop loop;
            // The hold ends after HoldLimitMs even without a cancel. The reply's answer is then
            // returned just as it would be after a cancel.
            QTimer::singleShot(HoldLimitMs, &loop, &QEventLoop::quit);
            // Only set for the duration of exec(). A cancel outside a hold is just counted and
            // flagged.
            waiting = &loop;
            loop.exec();
            waiting = nullptr;
        }
        return reply.answer;
    }

    void cancel()
    {
        // Every cancel is counted, whether or not a request is being held.
        ++cancels;
        cancelled = true;
        if (waiting)
            waiting->quit();
    }
};

namespace {

class ScriptedStripe : public StripeControl
{
public:
    explicit ScriptedStripe(std::shared_ptr<ScriptedControls::State> state)
        : m_state(std::move(state))
    {
    }

    void setResponseTimeout(int seconds) override { m_state->responseTimeout = seconds; }
    void setConnectTimeout(int seconds) override { m_state->connectTimeout = seconds; }
    QString getDevicesInfo() override
    {
        // Device queries are recorded too, but they answer the document given to setDevices, not a
        // queued reply.
        m_state->requests.append({ Stripe, ScriptedControls::Operation::DevicesInfo, {}, {} });
        return m_state->devices[int(Stripe)];
    }
    QString processTransaction(
        const QString &request, int processControl, const QString &password, const QString &trace) override
    {
        // The dialog setting, the password and the trace data are kept as text arguments, in that
        // order.
        return m_state->call(Stripe, ScriptedControls::Operation::Transaction, request,
            { QString::number(processControl), password, trace });
    }
    void cancelRequest() override { m_state->cancel(); }
    QString getIPAddressFromHostName(const QString &hostName, int processControl) override
    {
        return m_state->call(
            Stripe, ScriptedControls::Operation::AddressLookup, hostName, { QString::number(processControl) });
    }
    QString pingStoredServerList(const QString &ipPort, int processControl) override
    {
        return m_state->call(Stripe, ScriptedControls::Operation::Ping, ipPort, { QString::number(processControl) });
    }
    QString serverIPConfig(const QString &hostList, int processControl) override
    {
        return m_state->call(
            Stripe, ScriptedControls::Operation::ServerConfig, hostList, { QString::number(processControl) });
    }

private:
    static constexpr ScriptedControls::Control Stripe = ScriptedControls::Control::Stripe;
    std::shared_ptr<ScriptedControls::State> m_state;
};

class ScriptedChip : public ChipControl
{
public:
    explicit ScriptedChip(std::shared_ptr<ScriptedControls::State> state)
        : m_state(std::move(state))
    {
    }

    QString getDevicesInfo() override
    {
        m_state->requests.append({ Chip, ScriptedControls::Operation::DevicesInfo, {}, {} });
        return m_state->devices[int(Chip)];
    }
    QString processTransaction(const QString &request) override
    {
        return m_state->call(Chip, ScriptedControls::Operation::Transaction, request, {});
    }

private:
    static constexpr ScriptedControls::Control Chip = ScriptedControls::Control::Chip;
    std::shared_ptr<ScriptedControls::State> m_state;
};

} // namespace

ScriptedControls::ScriptedControls()
    : m_state(std::make_shared<State>())
{
}

void ScriptedControls::setAvailable(Control control, bool available)
{
    m_state->available[int(control)] = available;
}

void ScriptedControls::setFailsToStart(Control control, bool fails)
{
    m_state->failsToStart[int(control)] = fails;
}

void ScriptedControls::setDevices(Control control, const QString &document)
{
    m_state->devices[int(control)] = document;
}

// Replies to the same pair are given out in the order they were queued.
void ScriptedControls::script(Control control, Operation operation, Reply reply)
{
    m_state->replies[key(control, operation)].push_back(std::move(reply));
}

void ScriptedControls::answer(Control control, Operation operation, const QString &text)
{
    // A plain answer, with nothing run while waiting and no hold.
    script(control, operation, Reply { text, {}, false });
}

QList<ScriptedControls::Request> ScriptedControls::requests() const
{
    return m_state->requests;
}

QStringList ScriptedControls::texts(Control control, Operation operation) const
{
    QStringList result;
    for (const Request &request : m_state->requests)
        if (request.control == control && request.operation == operation)
            result << request.text;
    return result;
}

void ScriptedControls::clearRequests()
{
    // Clears only the record. Queued replies, counts and time-outs stay.
    m_state->requests.clear();
}

int ScriptedControls::cancels() const
{
    return m_state->cancels;
}

int ScriptedControls::created(Control control) const
{
    return m_state->created[int(control)];
}

int ScriptedControls::responseTimeout() const
{
    return m_state->responseTimeout;
}

int ScriptedControls::connectTimeout() const
{
    return m_state->connectTimeout;
}

int ScriptedControls::unusedAnswers() const
{
    int count = 0;
    // Sums the replies still queued over all pairs. A pair asked more often than it was scripted
    // adds zero.
    for (const std::deque<Reply> &queue : std::as_const(m_state->replies))
        count += int(queue.size());
    return count;
}

std::unique_ptr<StripeControl> ScriptedControls::createStripeControl()
{
    // Availability is checked before the start failure, so an unavailable control yields null even
    // when it is also set to fail. Only successful creations are counted.
    if (!m_state->available[int(Control::Stripe)])
        return nullptr;
    if (m_state->failsToStart[int(Control::Stripe)])
        throw ControlError("The stripe control did not start.");
    ++m_state->created[int(Control::Stripe)];
    // Every creation hands out a new control on the same State, so calls from several controls
    // fall into one record and one set of queues.
    return std::make_unique<ScriptedStripe>(m_state);
}

std::unique_ptr<ChipControl> ScriptedControls::createChipControl()
{
    if (!m_state->available[int(Control::Chip)])
        return nullptr;
    if (m_state->failsToStart[int(Control::Chip)])
        throw ControlError("The chip control did not start.");
    ++m_state->created[int(Control::Chip)];
    // The chip control follows the same order of checks as the stripe control.
    return std::make_unique<ScriptedChip>(m_state);
}

} // namespace payment
