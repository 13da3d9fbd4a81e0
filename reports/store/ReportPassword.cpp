#include "reports/store/ReportPassword.h"

namespace {

// The encoding's threshold and wrap: a sum above the last printable ASCII code is brought
// back into the printable range by one step.
constexpr int Threshold = 126;
constexpr int Wrap = 95;

QString upperAscii(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return text;
}

} // namespace

QString EncodeReportPassword(const QString &text)
{
    if (text.size() < 4)
        return {};
    QString u = upperAscii(text);
    const int n = int(u.size());
    const int k = u[1].unicode();
    for (int j = 0; j < n - 1; ++j) {
        int s = k + u[j + 1].unicode();
        if (s > Threshold)
            s -= Wrap;
        u[j] = QChar(s);
    }
    u[n - 1] = text[0];
    return upperAscii(u);
}

bool reportPasswordMatches(const QString &typed, const QString &stored)
{
    return !stored.isEmpty() && EncodeReportPassword(typed) == stored;
}
