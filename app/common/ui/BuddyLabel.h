#pragma once

#include <QLabel>

// A caption for a control: its shortcut letter and a click move the focus to `buddy`.
inline QLabel *buddyLabel(const QString &caption, QWidget *buddy, QWidget *parent = nullptr)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}
