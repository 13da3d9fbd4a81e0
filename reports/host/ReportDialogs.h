#pragma once

#include <QString>
#include <functional>

class QWidget;
class ReportStore;
struct ReportProperties;

// What the open and save dialog of the report store is asked and answers.
struct ReportChoice
{
    enum Mode { Open = 0, Save = 1 };
    Mode mode = Open;
    // In: the folder listed first; out: the folder chosen.
    int folder = -1;
    // In: the name proposed (a save); out: the name typed (not checked, may be empty).
    QString name;
    // 1 report, 2 code module, 3 data module.
    int itemType = 1;
};

// The windows the report host opens, carried by the reports' context (the report dialogs of
// the Reports center come with the center). A dialog that is not there is not asked: the host
// then does without (no password change, no progress window).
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
    // The designer's "Report Properties...": edits the properties of the report being designed;
    // true when they were confirmed (and changed in place).
    std::function<bool(QWidget *owner, ReportProperties &properties)> showReportProperties;
    // The designer's open and save dialog over the store's folders; true when confirmed.
    std::function<bool(QWidget *owner, const ReportStore &store, ReportChoice &choice)> chooseReport;
};
