#pragma once

#include <QString>
#include <functional>

class QWidget;

// The windows the report host opens, installed by the program at start (the report dialogs of
// the Reports center come with the center). A dialog that is not installed is not asked:
// the host then does without (no password change, no progress window).
struct ReportDialogs
{
    // The password question before a print or preview; true when the typed password matched
    // `stored` (the encoded form).
    std::function<bool(QWidget *owner, const QString &stored)> askReportPassword;
    // Changing a report's password; `password` in: the stored form, out: the new stored form
    // (empty: no password). True when confirmed.
    std::function<bool(QWidget *owner, QString &password)> askChangeReportPassword;
    // The progress window of long runs: shown with a caption and a maximum, advanced, closed.
    std::function<void(QWidget *owner, const QString &caption, qint64 maximum)> showProgress;
    std::function<void(qint64 position)> setProgress;
    std::function<void()> closeProgress;
};

void setReportDialogs(ReportDialogs dialogs);
const ReportDialogs &reportDialogs();
