#pragma once

#include <QString>
#include <QtGlobal>

class QPushButton;
class QWidget;
class WaitCursor;

// Pieces of the windows that start a sales run (the sales import, the product cost update).

// The button row: the run's button (the default) and Cancel, at the right.
QWidget *runButtonPanel(
    QWidget *parent, const QString &caption, const QString &objectName, QPushButton *&run, QPushButton *&cancel);

// The progress window's bar at the share done, as a whole percentage truncated; all of it when
// there is nothing to do.
void setRunProgress(qint64 done, qint64 total);

// A run that failed: the progress window closes, the normal cursor comes back and the error
// shows.
void showRunFailure(WaitCursor &hourglass, const QString &message);
