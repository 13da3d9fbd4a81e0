/*
 * Small factories for a window's labels, number boxes and buttons, each parented to the given
 * widget and given an object name that tests look it up by.
 */
#include "app/common/ui/FormControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void makeBold(QWidget *widget)
{
    // Copying the widget's font and changing only its weight keeps its family and size.
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

QLabel *boldLabel(const QString &objectName, QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    makeBold(label);
    return label;
}

QLineEdit *numberBox(const QString &objectName, QWidget *parent, const QString &text)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(objectName);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QPushButton *namedButton(const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

QPushButton *defaultButton(const QString &caption, const QString &objectName, QWidget *parent)
{
    QPushButton *button = namedButton(caption, objectName, parent);
    button->setDefault(true);
    return button;
}

QPushButton *plainButton(const QString &caption, const QString &objectName, QWidget *parent)
{
    QPushButton *button = namedButton(caption, objectName, parent);
    // With auto-default off, a plain button does not become the dialog's default while it has the
    // focus.
    button->setAutoDefault(false);
    return button;
}
