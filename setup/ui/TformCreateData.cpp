/*
 * The setup window, holding the data name, the data path, the buttons and a log that starts
 * hidden. The constructor copies the run's log so far into the memo and then registers itself as
 * the run's log view; the destructor clears that view again. createData checks the two fields,
 * runs CreateDatabase and, when no error comes back, switches the window to its finished state,
 * where only Close and View Log are left.
 */
#include "setup/ui/TformCreateData.h"

#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "setup/SetupRun.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The data name field accepts at most this many characters.
constexpr int DataNameLength = 30;

} // namespace

TformCreateData::TformCreateData(setup::SetupRun &run, const setup::SetupArguments &arguments, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_run(run)
{
    setObjectName(QStringLiteral("mainCreateData"));
    setWindowTitle(QStringLiteral("Create New Database"));
    m_layout = new QVBoxLayout(this);
    buildDataName();
    buildDataPath();
    buildButtons();
    buildLog();

    m_edDataName->setText(arguments.dataName);
    m_edDataPath->setText(arguments.dataPath);
    if (!arguments.nameGiven) {
        // The data name of a normal installation is fixed.
        m_edDataName->setReadOnly(true);
        setSilver(m_edDataName);
        m_edDataPath->setFocus();
    }
    // The window starts collapsed; viewLog grows it to ExpandedHeight when the log is shown.
    resize(420, CollapsedHeight);
    // The log from the run's first line on.
    for (const QString &line : m_run.log())
        AddToLog(line);
    m_run.setLogView([this](const QString &line) { AddToLog(line); });
}

TformCreateData::~TformCreateData()
{
    // The run can outlive this window, so its view is cleared to keep it from calling AddToLog on
    // a destroyed window.
    m_run.setLogView({});
}

void TformCreateData::setSilver(QLineEdit *edit)
{
    QPalette palette = edit->palette();
    // The silver background marks a field the user can no longer edit.
    palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    edit->setPalette(palette);
}

void TformCreateData::buildDataName()
{
    auto *form = new QFormLayout;
    m_edDataName = new QLineEdit(this);
    m_edDataName->setObjectName(QStringLiteral("edDataName"));
    m_edDataName->setMaxLength(DataNameLength);
    auto *label = buddyLabel(QStringLiteral("Data Name:"), m_edDataName, this);
    form->addRow(label, m_edDataName);
    m_layout->addLayout(form);
}

void TformCreateData::buildDataPath()
{
    m_pathGroup = new QGroupBox(QStringLiteral(" Create Data in Sub-directory "), this);
    auto *layout = new QHBoxLayout(m_pathGroup);
    m_edDataPath = new QLineEdit(m_pathGroup);
    m_edDataPath->setObjectName(QStringLiteral("edDataPath"));
    layout->addWidget(m_edDataPath);
    m_layout->addWidget(m_pathGroup);
}

void TformCreateData::buildButtons()
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_btnCreateData = defaultButton(QStringLiteral("Create &Data Now"), QStringLiteral("btnCreateData"), this);
    m_btnViewLog = namedButton(QStringLiteral("View Log"), QStringLiteral("btnViewLog"), this);
    // View Log stays hidden until a run has succeeded.
    m_btnViewLog->hide();
    m_btnClose = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnClose"), this);
    row->addWidget(m_btnCreateData);
    row->addWidget(m_btnViewLog);
    row->addWidget(m_btnClose);
    m_layout->addLayout(row);
    // The button only starts the run; createData's result is not used here.
    connect(m_btnCreateData, &QPushButton::clicked, this, [this] { createData(); });
    connect(m_btnViewLog, &QPushButton::clicked, this, &TformCreateData::viewLog);
    // Escape closes the window through reject(), as "Cancel" does.
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TformCreateData::buildLog()
{
    m_memoLog = new QPlainTextEdit(this);
    m_memoLog->setObjectName(QStringLiteral("memoLog"));
    m_memoLog->setReadOnly(true);
    m_memoLog->hide();
    m_layout->addWidget(m_memoLog);
}

void TformCreateData::AddToLog(const QString &text)
{
    m_memoLog->appendPlainText(text);
}

bool TformCreateData::createData()
{
    const QString name = m_edDataName->text();
    const QString path = m_edDataPath->text();
    // A blank or whitespace-only name or path stops here with a message, and the run is not
    // started.
    if (path.trimmed().isEmpty() || name.trimmed().isEmpty()) {
        Messages::error(QStringLiteral("The Data Name and Data Path cannot be blank!"));
        return false;
    }
    QString error;
    // Only the error text decides what happens next: a step that fails without ending the run
    // leaves the text empty, so the window still shows its finished state and the log tells what
    // failed.
    m_run.CreateDatabase(name, path, &error);
    if (!error.isEmpty()) {
        // The window stays as it was, so the user can correct and try again.
        Messages::error(error);
        return false;
    }
    // After a run the form cannot be run again: Create Data Now is hidden, Cancel becomes Close
    // and the path is locked.
    m_btnCreateData->hide();
    m_btnClose->setText(QStringLiteral("Close"));
    m_btnViewLog->show();
    m_edDataPath->setReadOnly(true);
    setSilver(m_edDataPath);
    m_btnClose->setFocus();
    return true;
}

void TformCreateData::viewLog()
{
    // The log can be opened once; after that the View Log button is hidden.
    m_memoLog->show();
    m_btnViewLog->hide();
    resize(width(), ExpandedHeight);
}
