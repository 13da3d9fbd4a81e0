/*
 * Holds the process-wide reader that installedReader answers and installReader replaces, starting
 * as a NullReader.
 */
#include "platform/fingerprint/FingerprintReader.h"

namespace fingerprint {

namespace {
std::shared_ptr<Reader> &current()
{
    static std::shared_ptr<Reader> reader = std::make_shared<NullReader>();
    return reader;
}
} // namespace

Reader &installedReader()
{
    return *current();
}

std::shared_ptr<Reader> installReader(std::shared_ptr<Reader> reader)
{
    auto previous = current();
    // A null reader puts a NullReader back, so installedReader never dereferences null.
    current() = reader ? std::move(reader) : std::make_shared<NullReader>();
    return previous;
}

} // namespace fingerprint
