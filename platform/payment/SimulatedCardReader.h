#pragma once

#include "platform/payment/ControlProvider.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace payment {

// Where the simulated reader takes a card from: a window on the workstation (or a test).
class CardEntry
{
public:
    virtual ~CardEntry() = default;
    // Starts taking one card: a swiped track or a typed number, or with keyedOnly a number
    // keyed in. Exactly one of the two calls follows, unless close() comes first.
    virtual void open(
        bool keyedOnly, std::function<void(const QString &typed)> entered, std::function<void()> cancelled)
        = 0;
    // Ends the entry without an answer (the request was cancelled).
    virtual void close() = 0;
};

// Payment controls for a workstation without card hardware: one stripe reader that takes its
// card from a CardEntry, and no chip device. It starts, answers the card-server questions for
// this computer and reads prepaid stripes; other card requests it declines. Text that begins
// with ";" or holds "=" is taken as a swiped track, anything else as a typed card number.
//
// A read waits for the card no longer than the request's "PrePaidStripeTimeout" and the
// control's response time-out (both in seconds) allow; when the first of them runs out the
// entry is closed and the read fails with a plain message. The connect time-out bounds the
// connection to a card server, which the simulator never makes, so it never runs out.
class SimulatedCardReader : public ControlProvider
{
public:
    // The description the reader reports, one of the devices the card services accept.
    static const QString DeviceDescription;
    static const QString CancelledText;

    // `second` is how long the reader's second lasts: tests shorten it.
    explicit SimulatedCardReader(
        std::shared_ptr<CardEntry> entry, std::chrono::milliseconds second = std::chrono::seconds(1));

    std::unique_ptr<StripeControl> createStripeControl() override;
    std::unique_ptr<ChipControl> createChipControl() override;

    static QString devicesDocument();

private:
    std::shared_ptr<CardEntry> m_entry;
    std::chrono::milliseconds m_second;
};

} // namespace payment
