/*
 * Makes the preview's status texts and reads the page count back from a "Page N" text by skipping
 * its first four characters and any blanks after them.
 */
#include "reports/center/PreviewStatusText.h"

namespace previewstatus {

QString layingOutText()
{
    return QStringLiteral("Laying out the report...");
}

QString pagesText(int pageCount)
{
    return QStringLiteral("Page %1").arg(pageCount);
}

int lastPageFromStatus(const QString &statusText, int previousCount)
{
    if (statusText.size() <= 4)
        return 0;
    QString rest = statusText.mid(4);
    qsizetype blanks = 0;
    while (blanks < rest.size() && rest[blanks] == QLatin1Char(' '))
        ++blanks;
    rest = rest.mid(blanks);
    bool ok = false;
    const int count = rest.toInt(&ok);
    // For example, "Page 12" gives 12 and "Page" gives 0, while "Page x" or a negative number
    // keeps previousCount.
    return ok && count >= 0 ? count : previousCount;
}

} // namespace previewstatus
