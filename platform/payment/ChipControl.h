#pragma once

#include <QString>

namespace payment {

// The control that drives a workstation's chip-card devices. Same document dialect as the
// stripe control; processTransaction blocks until the device or the server answers.
class ChipControl
{
public:
    virtual ~ChipControl() = default;

    virtual QString getDevicesInfo() = 0;
    virtual QString processTransaction(const QString &request) = 0;
};

} // namespace payment
