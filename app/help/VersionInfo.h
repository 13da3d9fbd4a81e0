#pragma once

#include <QString>

// The program's version block: what the about box shows and where the build number the
// version check compares comes from. Version and build are set by the build (CMake).
struct VersionInfo
{
    QString companyName;
    QString fileDescription;
    QString fileVersion;
    QString productName;
    QString productVersion;
    QString legalCopyright;
    QString legalTrademarks;
    int build = 0;
};

VersionInfo programVersionInfo();
// The maker's web address shown in the about box.
QString makerWebAddress();
