#pragma once

#include <QLabel>

// Sets the widget's own font in bold: a figure or a number the window calls out.
inline void makeBold(QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

// A label in bold, named for the tests that read it.
inline QLabel *boldLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    makeBold(label);
    return label;
}
