/*
 * Copies the device set, filling an empty card slot with NoCardReader and an empty fingerprint
 * slot with fingerprint::NullReader.
 */
#include "app/login/LoginDevices.h"

LoginDevices LoginDevices::orNone() const
{
    LoginDevices devices = *this;
    if (!devices.cards)
        devices.cards = std::make_shared<NoCardReader>();
    if (!devices.fingerprint)
        devices.fingerprint = std::make_shared<fingerprint::NullReader>();
    return devices;
}
