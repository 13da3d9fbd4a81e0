#pragma once

#include <QString>
#include <functional>

class QWidget;
class ReportStore;
struct ReportProperties;

// The windows the report host opens, installed by the program at start (the report dialogs of
// the Reports center come with the center). A dialog that is not installed is not asked:
// the host then does without (no password change, no progress window); the designer puts
// plain dialogs of its own in place of the properties and save dialogs.
struct ReportDialogs
{
    // The password question before a print or preview; true when the typed password matched
    // `stored` (the encoded form).
    std::function<bool(QWidget *owner, const QString &stored)> askReportPassword;
    // Changing a report's password; `password` in: the stored form, out: the new stored form
    // (empty: no password). True when confirmed.
    std::function<bool(QWidget *owner, QString &password)> askChangeReportPassword;
    // "Report Properties..." of the designer: edits the properties of the report being
    // designed; true when OK was pressed.
    std::function<bool(QWidget *owner, ReportProperties &properties)> showReportProperties;
    // The save dialog of the designer: a report name and a folder of the store, starting on
    // the report's own; true when the user chose to save.
    std::function<bool(QWidget *owner, const ReportStore &store, QString &name, int &folder)> askSaveReportAs;
    // The progress window of long runs: shown with a caption and a maximum, advanced, closed.
    std::function<void(QWidget *owner, const QString &caption, qint64 maximum)> showProgress;
    std::function<void(qint64 position)> setProgress;
    std::function<void()> closeProgress;
};

void setReportDialogs(ReportDialogs dialogs);
const ReportDialogs &reportDialogs();
