#pragma once

#include <QString>

// The status texts of the embedded report preview, which the main window's status bar shows:
// while a report is laid out it says so, afterwards it reads "Page " and the number of pages.
namespace previewstatus {

QString layingOutText();
QString pagesText(int pageCount);

// The page count a status text holds: the number from its fifth character on (leading blanks
// allowed); 0 for a text of four characters or fewer. A text whose rest is no number holds no
// count: the count known before is kept.
int lastPageFromStatus(const QString &statusText, int previousCount);

} // namespace previewstatus
