#pragma once

#include <QDialog>

class QLabel;

// "Converting data file.  Please wait...": shown while a conversion statement runs, naming it.
class TformConvertData : public QDialog
{
    Q_OBJECT
public:
    explicit TformConvertData(QWidget *owner = nullptr);

    QLabel *labCurrentAction() const { return m_labCurrentAction; }
    void setCurrentAction(const QString &action);

private:
    QLabel *m_labCurrentAction = nullptr;
};

// The conversion's progress: a text shows the window with it, an empty text closes it.
void ShowConversionStep(QWidget *owner, const QString &action);
