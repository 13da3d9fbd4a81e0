#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

// The notes below a window's fields: read-only text without a frame, on the window's colour.
QPlainTextEdit *notesText(const QString &objectName, const QString &text, QWidget *parent);
