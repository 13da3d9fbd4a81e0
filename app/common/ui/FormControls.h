#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Sets the widget's own font in bold: a figure or a number the window calls out.
void makeBold(QWidget *widget);

// A label in bold type, for the name or figure a window is about.
QLabel *boldLabel(const QString &objectName, QWidget *parent, const QString &text = QString());

// A box for a number or an amount, right-aligned as figures are.
QLineEdit *numberBox(const QString &objectName, QWidget *parent, const QString &text = QString());

// A button named for the tests that press it.
QPushButton *namedButton(const QString &caption, const QString &objectName, QWidget *parent);

// A window's buttons: the default one takes Enter anywhere in the window; the others take it
// only while they have the focus.
QPushButton *defaultButton(const QString &caption, const QString &objectName, QWidget *parent);
QPushButton *plainButton(const QString &caption, const QString &objectName, QWidget *parent);
