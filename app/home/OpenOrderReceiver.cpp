/*
 * Holds the program's one OpenOrderReceiver in a function-local static: setting it replaces the
 * stored receiver, and reading returns a copy.
 */
#include "app/home/OpenOrderReceiver.h"

namespace {

OpenOrderReceiver &receiver()
{
    static OpenOrderReceiver registered;
    return registered;
}

} // namespace

void setOpenOrderReceiver(OpenOrderReceiver value)
{
    receiver() = std::move(value);
}

OpenOrderReceiver registeredOpenOrderReceiver()
{
    return receiver();
}
