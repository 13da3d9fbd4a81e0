#pragma once

#include "setup/SetupArguments.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace setup {
class SetupRun;
}

// "Create New Database": the setup utility's window. The data name and the folder below the
// server's folder are preset from the command line; "Create Data Now" runs the setup once and
// the log below the buttons tells what happened ("View Log").
class TformCreateData : public QDialog
{
    Q_OBJECT
public:
    TformCreateData(setup::SetupRun &run, const setup::SetupArguments &arguments, QWidget *owner = nullptr);
    ~TformCreateData() override;

    static constexpr int CollapsedHeight = 165;
    static constexpr int ExpandedHeight = 410;

    QLineEdit *edDataName() const { return m_edDataName; }
    QLineEdit *edDataPath() const { return m_edDataPath; }
    QPushButton *btnCreateData() const { return m_btnCreateData; }
    QPushButton *btnClose() const { return m_btnClose; }
    QPushButton *btnViewLog() const { return m_btnViewLog; }
    QPlainTextEdit *memoLog() const { return m_memoLog; }

    // One line of the run's log.
    void AddToLog(const QString &text);
    // "Create Data Now": true when the data were created (the window then offers the log).
    bool createData();
    void viewLog();

private:
    void buildDataName();
    void buildDataPath();
    void buildButtons();
    void buildLog();
    void setSilver(QLineEdit *edit);

    setup::SetupRun &m_run;
    QVBoxLayout *m_layout = nullptr;
    QLineEdit *m_edDataName = nullptr;
    QGroupBox *m_pathGroup = nullptr;
    QLineEdit *m_edDataPath = nullptr;
    QPushButton *m_btnCreateData = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnViewLog = nullptr;
    QPlainTextEdit *m_memoLog = nullptr;
};
