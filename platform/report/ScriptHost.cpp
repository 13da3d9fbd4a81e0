#include "platform/report/ScriptHost.h"

#include "platform/report/ReportErrors.h"
#include "platform/report/ScriptBridge.h"
#include "platform/report/ScriptFunctions.h"

#include <QJSEngine>
#include <QJSValue>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace report {

namespace {

// How often the waiting thread looks at the busy check and the time limit while code runs.
constexpr std::chrono::milliseconds WaitSlice(50);
// How long either thread spins for the other before it sleeps.
constexpr std::chrono::microseconds SpinTime(200);

QString prelude(const QStringList &functions)
{
    QString text
        = QStringLiteral("function F(a, b) { return b === undefined ? __host.field(String(a), '') : "
                         "__host.field(String(a), String(b)); }\n"
                         "Object.defineProperty(this, 'Page', { get: function() { return __host.page; } });\n"
                         "Object.defineProperty(this, 'PageCount', { get: function() { return __host.pageCount; } });\n"
                         "Object.defineProperty(this, 'RunDate', { get: function() { return __host.runDate; } });\n");
    for (const QString &name : functions)
        text += QStringLiteral(
            "function %1() { return __host.callFunction('%1', Array.prototype.slice.call(arguments)); }\n")
                    .arg(name);
    return text;
}

} // namespace

// How one piece of code ended, taken from the script's thread to the calling one.
struct ScriptHost::Outcome
{
    enum class End { Finished, Cancelled, TimedOut };

    End end = End::Finished;
    bool failed = false; // the code raised a script error
    QString error;
    QVariant value;
    std::exception_ptr exception; // raised by what the code called
};

// The script's thread with its engine. The calling thread hands it one piece of code at a time
// and waits; the script's thread may hand a call back to the waiting thread meanwhile.
//
// A report hands over many short pieces of code in a row (an expression for each element of
// each row), so each side first waits for the other by spinning a little before it sleeps:
// a hand-over then costs far less than waking a sleeping thread. Every change of the shared
// state is made under the mutex, with a copy in an atomic for the spinning side, and wakes the
// other side only when it sleeps.
class ScriptHost::Runner
{
public:
    using End = Outcome::End;

    explicit Runner(ScriptHost &host)
        : m_thread([this, &host] { main(host); })
    {
        std::unique_lock lock(m_mutex);
        m_toCaller.wait(lock, [this] { return m_ready; });
        if (!m_startError.isEmpty()) {
            lock.unlock();
            m_thread.join();
            throw ReportError(QStringLiteral("The report script engine cannot start: %1").arg(m_startError));
        }
    }

    ~Runner()
    {
        {
            std::lock_guard lock(m_mutex);
            set(m_stop, m_stopSeen, true);
            m_toScript.notify_all();
        }
        m_thread.join();
    }

    // The script thread's own: its engine and the compiled expressions.
    QJSEngine &engine() { return *m_engine; }
    QList<QJSValue> compiled;

    End run(const std::function<void()> &code, const BusyCheck &busy, std::chrono::milliseconds limit)
    {
        const auto started = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(m_mutex);
            m_code = &code;
            set(m_codeDone, m_codeDoneSeen, false);
            set(m_codeWaiting, m_codeWaitingSeen, true);
            if (m_scriptSleeps)
                m_toScript.notify_one();
        }
        spinUntil([this] { return m_codeDoneSeen.load(std::memory_order_acquire) || m_callWaitingSeen.load(); });
        std::unique_lock lock(m_mutex);
        End end = End::Finished;
        std::exception_ptr busyFailed;
        auto nextCheck = started + WaitSlice;
        for (;;) {
            if (m_callWaiting) {
                const std::function<void()> *call = m_call;
                set(m_callWaiting, m_callWaitingSeen, false);
                lock.unlock();
                (*call)();
                lock.lock();
                set(m_callDone, m_callDoneSeen, true);
                if (m_scriptSleeps)
                    m_toScript.notify_one();
                continue;
            }
            if (m_codeDone)
                break;
            const auto now = std::chrono::steady_clock::now();
            if (now < nextCheck || end != End::Finished) {
                // Interrupted code is waited for without further checks.
                m_callerSleeps = true;
                m_toCaller.wait_until(lock, end != End::Finished ? now + WaitSlice : nextCheck);
                m_callerSleeps = false;
                continue;
            }
            nextCheck = now + WaitSlice;
            bool goOn = true;
            if (busy) {
                lock.unlock();
                try {
                    goOn = busy();
                } catch (...) {
                    busyFailed = std::current_exception();
                    goOn = false;
                }
                lock.lock();
            }
            if (!goOn)
                end = End::Cancelled;
            else if (std::chrono::steady_clock::now() - started >= limit)
                end = End::TimedOut;
            if (end != End::Finished)
                m_engine->setInterrupted(true);
        }
        m_code = nullptr;
        if (end != End::Finished)
            m_engine->setInterrupted(false);
        lock.unlock();
        if (busyFailed)
            std::rethrow_exception(busyFailed);
        return end;
    }

    // On the script's thread: runs the call on the waiting thread and answers once it is done.
    void onCaller(const std::function<void()> &call)
    {
        {
            std::lock_guard lock(m_mutex);
            m_call = &call;
            set(m_callDone, m_callDoneSeen, false);
            set(m_callWaiting, m_callWaitingSeen, true);
            if (m_callerSleeps)
                m_toCaller.notify_one();
        }
        spinUntil([this] { return m_callDoneSeen.load(std::memory_order_acquire); });
        std::unique_lock lock(m_mutex);
        sleepUntil(lock, [this] { return m_callDone; });
        m_call = nullptr;
    }

private:
    // A flag of the shared state and its copy for the spinning side; under the mutex.
    static void set(bool &flag, std::atomic<bool> &seen, bool value)
    {
        flag = value;
        seen.store(value, std::memory_order_release);
    }

    // Spins for a short while until the condition holds; answers whether it did.
    template <typename Condition> static bool spinUntil(Condition condition)
    {
        const auto until = std::chrono::steady_clock::now() + SpinTime;
        for (int i = 1;; ++i) {
            if (condition())
                return true;
            if (i % 64 == 0) {
                if (std::chrono::steady_clock::now() >= until)
                    return false;
                std::this_thread::yield();
            }
        }
    }

    // On the script's thread: sleeps until the condition holds.
    template <typename Condition> void sleepUntil(std::unique_lock<std::mutex> &lock, Condition condition)
    {
        while (!condition()) {
            m_scriptSleeps = true;
            m_toScript.wait(lock);
            m_scriptSleeps = false;
        }
    }

    void main(ScriptHost &host)
    {
        ScriptBridge bridge(host);
        QJSEngine engine;
        engine.installExtensions(QJSEngine::ConsoleExtension);
        engine.globalObject().setProperty(QStringLiteral("__host"), engine.newQObject(&bridge));
        // The bridge belongs to this thread, not to the script engine's garbage collector.
        QJSEngine::setObjectOwnership(&bridge, QJSEngine::CppOwnership);
        const QJSValue started = engine.evaluate(prelude(host.m_available.names()), QStringLiteral("prelude"));
        {
            std::lock_guard lock(m_mutex);
            if (started.isError())
                m_startError = started.toString();
            else
                m_engine = &engine;
            m_ready = true;
            m_toCaller.notify_all();
        }
        if (started.isError())
            return;
        for (;;) {
            spinUntil([this] { return m_codeWaitingSeen.load(std::memory_order_acquire) || m_stopSeen.load(); });
            std::unique_lock lock(m_mutex);
            sleepUntil(lock, [this] { return m_codeWaiting || m_stop; });
            if (m_stop)
                break;
            set(m_codeWaiting, m_codeWaitingSeen, false);
            const std::function<void()> *code = m_code;
            lock.unlock();
            (*code)();
            lock.lock();
            set(m_codeDone, m_codeDoneSeen, true);
            if (m_callerSleeps)
                m_toCaller.notify_one();
        }
        // The compiled code belongs to this engine and goes before it.
        compiled.clear();
        m_engine = nullptr;
    }

    std::mutex m_mutex;
    std::condition_variable m_toScript;
    std::condition_variable m_toCaller;
    bool m_ready = false;
    QString m_startError;
    QJSEngine *m_engine = nullptr;
    const std::function<void()> *m_code = nullptr;
    bool m_codeWaiting = false;
    bool m_codeDone = false;
    bool m_stop = false;
    const std::function<void()> *m_call = nullptr;
    bool m_callWaiting = false;
    bool m_callDone = false;
    bool m_scriptSleeps = false;
    bool m_callerSleeps = false;
    std::atomic<bool> m_codeWaitingSeen = false;
    std::atomic<bool> m_codeDoneSeen = false;
    std::atomic<bool> m_stopSeen = false;
    std::atomic<bool> m_callWaitingSeen = false;
    std::atomic<bool> m_callDoneSeen = false;
    std::thread m_thread; // last: it starts once everything above is there
};

ScriptHost::ScriptHost(ScriptFunctions functions)
    : m_available(std::move(functions))
    , m_runner(std::make_unique<Runner>(*this))
{
}

ScriptHost::~ScriptHost() = default;

ScriptHost::Outcome ScriptHost::run(const std::function<void(Outcome &)> &code)
{
    Outcome outcome;
    outcome.end = m_runner->run(
        [&] {
            try {
                code(outcome);
            } catch (...) {
                outcome.exception = std::current_exception();
            }
        },
        m_busyCheck, m_timeLimit);
    return outcome;
}

void ScriptHost::check(const Outcome &outcome, const QString &where)
{
    if (outcome.end != Outcome::End::Finished) {
        m_missing = false;
        if (outcome.end == Outcome::End::Cancelled)
            throw RunCancelled();
        const QString report = m_reportName.isEmpty() ? QStringLiteral("The report")
                                                      : QStringLiteral("The report \"%1\"").arg(m_reportName);
        throw ReportError(QStringLiteral("%1 was stopped: the script of %2 ran for more than %3 seconds.")
                              .arg(report, where, QString::number(double(m_timeLimit.count()) / 1000.0)));
    }
    if (outcome.exception) {
        m_missing = false;
        std::rethrow_exception(outcome.exception);
    }
    if (m_missing) {
        m_missing = false;
        throw MissingFieldError(m_missingView, m_missingField);
    }
    if (outcome.failed)
        throw ReportError(QStringLiteral("The script of %1 failed: %2").arg(where, outcome.error));
}

void ScriptHost::runScript(const QString &code)
{
    if (code.trimmed().isEmpty())
        return;
    const QString where = QStringLiteral("the report");
    const Outcome outcome = run([&](Outcome &o) {
        const QJSValue result = m_runner->engine().evaluate(code, QStringLiteral("script"));
        o.failed = result.isError();
        if (o.failed)
            o.error = result.toString();
    });
    check(outcome, where);
}

int ScriptHost::compile(const QString &expression, const QString &where)
{
    const Outcome outcome = run([&](Outcome &o) {
        const QJSValue fn
            = m_runner->engine().evaluate(QStringLiteral("(function() { return (%1\n); })").arg(expression), where);
        o.failed = fn.isError() || !fn.isCallable();
        if (o.failed) {
            o.error = fn.toString();
            return;
        }
        m_runner->compiled.append(fn);
    });
    if (outcome.end == Outcome::End::Finished && !outcome.exception && !m_missing && outcome.failed)
        throw ReportError(QStringLiteral("The expression of %1 cannot be read: %2").arg(where, outcome.error));
    check(outcome, where);
    m_compiledWhere.append(where);
    return int(m_compiledWhere.size()) - 1;
}

QVariant ScriptHost::evaluate(int handle)
{
    const QString where = m_compiledWhere.value(handle);
    const Outcome outcome = run([&](Outcome &o) {
        QJSValue fn = m_runner->compiled.value(handle);
        const QJSValue result = fn.call();
        o.failed = result.isError();
        if (o.failed) {
            o.error = result.toString();
            return;
        }
        if (result.isUndefined() || result.isNull())
            return;
        o.value = result.isDate() ? QVariant(result.toDateTime()) : result.toVariant();
    });
    check(outcome, where);
    return outcome.value;
}

QVariant ScriptHost::field(const QString &first, const QString &second)
{
    const QString view = second.isEmpty() ? m_currentView : first;
    const QString name = second.isEmpty() ? first : second;
    bool found = false;
    const QVariant value = m_reader ? m_reader(view, name, found) : QVariant();
    if (!found) {
        m_missing = true;
        m_missingView = view;
        m_missingField = name;
        m_runner->engine().throwError(QStringLiteral("Column not found: %1").arg(name));
        return {};
    }
    return value;
}

QVariant ScriptHost::callFunction(const QString &name, const QVariantList &args)
{
    QVariant result;
    QString error;
    // The functions a program registers may reach anything of the program: they run on the
    // thread that waits for the script.
    m_runner->onCaller([&] {
        try {
            auto it = m_functions.find(name);
            if (it == m_functions.end()) {
                std::unique_ptr<ScriptFunction> created = m_available.create(name);
                if (!created) {
                    error = QStringLiteral("%1 is not available").arg(name);
                    return;
                }
                it = m_functions.emplace(name, std::move(created)).first;
            }
            QVariantList params = args;
            const qsizetype count = params.size();
            if (it->second->isFunction())
                params.append(QVariant());
            it->second->execute(params);
            if (it->second->isFunction())
                result = params.value(count);
        } catch (const std::exception &e) {
            error = QStringLiteral("%1 failed: %2").arg(name, QString::fromLocal8Bit(e.what()));
        }
    });
    if (!error.isEmpty()) {
        m_runner->engine().throwError(error);
        return {};
    }
    return result;
}

} // namespace report
