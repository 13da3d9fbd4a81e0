#pragma once

#include "platform/payment/ControlProvider.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace payment {

// Payment controls for tests: every call is recorded, every answer comes from a script, and a
// scripted request can wait with the device until it is cancelled. The controls it creates
// share its script and record, so they may outlive a test's handle on it.
class ScriptedControls : public ControlProvider
{
public:
    enum class Control { Stripe, Chip };
    enum class Operation { DevicesInfo, Transaction, AddressLookup, Ping, ServerConfig };

    struct Request
    {
        Control control;
        Operation operation;
        // The request document, the host name or list, or the port.
        QString text;
        // The further arguments as text: the dialog setting, the password and trace data.
        QStringList arguments;
    };

    struct Reply
    {
        QString answer;
        // Runs while the request is with the device, as a user acting on a window would.
        std::function<void()> whileWaiting;
        // The device holds the request until cancelRequest() and then gives the answer.
        bool waitForCancel = false;
    };

    ScriptedControls();

    // Whether this workstation has each control, and whether starting it fails.
    void setAvailable(Control control, bool available);
    void setFailsToStart(Control control, bool fails);
    // The device document each control answers.
    void setDevices(Control control, const QString &document);

    // Queues the next answer of one operation of one control; an operation without a queued
    // answer answers an empty text.
    void script(Control control, Operation operation, Reply reply);
    void answer(Control control, Operation operation, const QString &text);

    QList<Request> requests() const;
    // The texts of the recorded requests of one operation, in order.
    QStringList texts(Control control, Operation operation) const;
    void clearRequests();
    int cancels() const;
    int created(Control control) const;
    int responseTimeout() const;
    int connectTimeout() const;
    // Answers queued but never asked for.
    int unusedAnswers() const;

    std::unique_ptr<StripeControl> createStripeControl() override;
    std::unique_ptr<ChipControl> createChipControl() override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace payment
