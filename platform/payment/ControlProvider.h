#pragma once

#include "platform/payment/ChipControl.h"
#include "platform/payment/StripeControl.h"

#include <memory>
#include <stdexcept>

namespace payment {

// A control that is registered but refuses to start.
class ControlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Creates the payment controls of this workstation. A control that this workstation does not
// have is answered as null; one that fails to start throws ControlError.
class ControlProvider
{
public:
    virtual ~ControlProvider() = default;

    virtual std::unique_ptr<StripeControl> createStripeControl() = 0;
    virtual std::unique_ptr<ChipControl> createChipControl() = 0;
};

// A workstation without payment controls.
class NoControls : public ControlProvider
{
public:
    std::unique_ptr<StripeControl> createStripeControl() override { return nullptr; }
    std::unique_ptr<ChipControl> createChipControl() override { return nullptr; }
};

// The controls the card services create: none until the program installs a provider.
ControlProvider &installedControls();
// Installs a provider (null: none) and answers the one it replaces.
std::shared_ptr<ControlProvider> installControls(std::shared_ptr<ControlProvider> provider);

} // namespace payment
