/*
 * Keeps one process-wide card reader in a function-local static that starts as NoCardReader.
 * install swaps it, substituting NoCardReader for null, and returns the previous one.
 */
#include "app/login/CardReaderAccess.h"

namespace {
std::shared_ptr<CardReaderAccess> &current()
{
    static std::shared_ptr<CardReaderAccess> access = std::make_shared<NoCardReader>();
    return access;
}
} // namespace

CardReaderAccess &CardReaderAccess::installed()
{
    return *current();
}

std::shared_ptr<CardReaderAccess> CardReaderAccess::install(std::shared_ptr<CardReaderAccess> access)
{
    auto previous = current();
    current() = access ? std::move(access) : std::make_shared<NoCardReader>();
    return previous;
}
