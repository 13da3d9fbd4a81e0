#pragma once

#include "platform/db/ServerRoot.h"

#include <QHostAddress>
#include <QList>

namespace testsupport {

// This computer's network addresses as the test hands them in, until the scope ends; then
// the interfaces' own again, also when the test stopped early.
struct OwnAddressesScope
{
    explicit OwnAddressesScope(QList<QHostAddress> addresses)
    {
        db::setLocalAddressSource([addresses = std::move(addresses)] { return addresses; });
    }
    ~OwnAddressesScope() { db::setLocalAddressSource({}); }
    OwnAddressesScope(const OwnAddressesScope &) = delete;
    OwnAddressesScope &operator=(const OwnAddressesScope &) = delete;
};

} // namespace testsupport
