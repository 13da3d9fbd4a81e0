#pragma once

#include <QString>

// The stored form of a report password. A text of fewer than 4 characters encodes to the
// empty text (no password); otherwise the encoding has the length of the text, and because
// letters are upper-cased before and after, a password matches in whatever case it is typed.
QString EncodeReportPassword(const QString &text);

// True when the typed text is the password whose stored form is `stored`.
bool reportPasswordMatches(const QString &typed, const QString &stored);
