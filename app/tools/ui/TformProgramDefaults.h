#pragma once

#include "app/tools/ProgramDefaults.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;

// "Program Defaults": the options that decide how receiving, saving and the sales import
// behave, and the ideal food cost of new recipes. "&Save" writes them all at once; a save
// that fails says so and keeps the dialog open with what was chosen.
class TformProgramDefaults : public QDialog
{
    Q_OBJECT
public:
    explicit TformProgramDefaults(ProgramDefaultsData data, QWidget *parent = nullptr);

    void setDefaults(const ProgramDefaults &defaults);
    ProgramDefaults defaults() const;
    void pressSave();
    bool savePressed() const { return m_savePressed; }

    QCheckBox *ckbChangePrice = nullptr;
    QCheckBox *ckbSave = nullptr;
    QCheckBox *ckbImport = nullptr;
    QCheckBox *ckbUpdateCosts = nullptr;
    QCheckBox *ckbReceivedChecked = nullptr;
    QDoubleSpinBox *edDefaultFCP = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    ProgramDefaultsData m_data;
    bool m_savePressed = false;
};

// Shows the dialog on the application database's options.
void ShowProgramDefaults(QWidget *owner);
void ShowProgramDefaults(QWidget *owner, const db::Database &database);
