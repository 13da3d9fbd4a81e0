/*
 * Keeps one process-wide provider, starting as NoControls; installControls swaps it and answers
 * the previous one.
 */
#include "platform/payment/ControlProvider.h"

namespace payment {

namespace {
std::shared_ptr<ControlProvider> &current()
{
    static std::shared_ptr<ControlProvider> provider = std::make_shared<NoControls>();
    return provider;
}
} // namespace

ControlProvider &installedControls()
{
    return *current();
}

std::shared_ptr<ControlProvider> installControls(std::shared_ptr<ControlProvider> provider)
{
    auto previous = current();
    // Null installs NoControls, so installedControls always has a provider to dereference.
    current() = provider ? std::move(provider) : std::make_shared<NoControls>();
    return previous;
}

} // namespace payment
