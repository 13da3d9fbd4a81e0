#pragma once

#include "app/login/CardReaderAccess.h"
#include "platform/fingerprint/FingerprintReader.h"

#include <memory>

// The workstation's devices the start-up and the login use: the employee-card reader and the
// fingerprint reader. The program's composition hands them to the main window; one left empty
// is a device the workstation does not have (NoCardReader, fingerprint::NullReader).
struct LoginDevices
{
    std::shared_ptr<CardReaderAccess> cards;
    std::shared_ptr<fingerprint::Reader> fingerprint;

    // These devices, with the missing ones filled by the readers of no device.
    LoginDevices orNone() const;
};
