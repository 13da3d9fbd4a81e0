/*
 * Fills the program's version block from fixed names and legal texts; the file and product version
 * both come from the same version text, and the build number comes from the version header.
 */
#include "app/help/VersionInfo.h"

#include "talvenmark/Version.h"

VersionInfo programVersionInfo()
{
    VersionInfo info;
    info.companyName = QStringLiteral("Talvenmark");
    info.fileDescription = QStringLiteral("Talvenmark Inventory");
    info.fileVersion = QString::fromLatin1(talvenmark::version::Text);
    info.productName = QStringLiteral("Talvenmark Inventory");
    info.productVersion = QString::fromLatin1(talvenmark::version::Text);
    info.legalCopyright = QStringLiteral("Copyright \u00A9 2026 Talvenmark. All rights reserved.");
    info.legalTrademarks = QStringLiteral("Talvenmark Inventory is a trademark of Talvenmark.");
    info.build = talvenmark::version::Build;
    return info;
}

QString makerWebAddress()
{
    // A fixed address, the same on every call.
    return QStringLiteral("https://www.talvenmark.example/");
}
