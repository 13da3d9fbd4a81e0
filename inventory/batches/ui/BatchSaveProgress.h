#pragma once

#include <QString>
#include <functional>

class QWidget;

// How a batch's save reports the rows it has done.
using BatchRowsProgress = std::function<void(int done, int total)>;

// Runs a batch's save under the progress window titled `caption`, the bar following the rows
// done. The window closes either way; a database error is shown and answers false.
bool saveBatchWithProgress(
    QWidget *owner, const QString &caption, const std::function<void(const BatchRowsProgress &progress)> &save);
