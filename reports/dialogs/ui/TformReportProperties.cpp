/*
 * Edits a copy of a report's properties in a dialog and hands the edited copy back through
 * ShowReportProperties only on acceptance. The constructor builds the fields from the copy, then
 * the buttons, which must come second because buildButtons adds to the layout that buildFields
 * installed. OK, the Save action's F3 shortcut and its context-menu entry all lead to accept(),
 * which keeps the dialog open while propertiesPasswordError reports a problem. The factory mark
 * lives in FSetAsFactoryReport, is flipped by a double click on the Date Created caption, and is
 * written into the result by properties().
 */
#include "reports/dialogs/ui/TformReportProperties.h"

#include "app/common/Messages.h"
#include "app/help/ui/HelpViewer.h"
#include "reports/dialogs/ReportDialogRules.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace reportdialogs;

namespace {

// Line edit named for lookup by object name and limited to `length` characters, e.g. 30 for the
// author.
QLineEdit *textBox(const QString &name, const QString &text, int length, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setMaxLength(length);
    return box;
}

} // namespace

TformReportProperties::TformReportProperties(const ReportProperties &properties, QWidget *parent)
    : QDialog(parent)
    , m_properties(properties)
    , FSetAsFactoryReport(properties.FactoryReport)
{
    setWindowTitle(QStringLiteral("Report Properties"));
    setHelpContext(this, HelpContext);
    buildFields();
    buildButtons();
    edDescription->setFocus();
}

void TformReportProperties::buildFields()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edDescription = textBox(QStringLiteral("edDescription"), m_properties.Description, 250, this);
    edDescription->setMinimumWidth(edDescription->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
    edAuthor = textBox(QStringLiteral("edAuthor"), m_properties.Author, 30, this);
    edVersion = textBox(QStringLiteral("edVersion"), m_properties.Version, 10, this);
    cbCategory = new QComboBox(this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    cbCategory->addItems({ QStringLiteral("Customer"), QStringLiteral("Inventory"), QStringLiteral("Management"),
        QStringLiteral("None") });
    // findText answers -1 for a category not among the four, leaving the box with no selection;
    // properties() then keeps the original category.
    cbCategory->setCurrentIndex(cbCategory->findText(m_properties.Category));
    edPassword = textBox(QStringLiteral("edPassword"), m_properties.Password, PasswordLength, this);
    edPassword->setEchoMode(QLineEdit::Password);
    // Both password boxes start from the same stored text, so they agree until one of them is
    // edited.
    edConfirmPassword = textBox(QStringLiteral("edConfirmPassword"), m_properties.Password, PasswordLength, this);
    edConfirmPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Description:"), edDescription);
    form->addRow(QStringLiteral("Author:"), edAuthor);
    form->addRow(QStringLiteral("Version:"), edVersion);
    form->addRow(QStringLiteral("Category:"), cbCategory);
    form->addRow(QStringLiteral("Password:"), edPassword);
    form->addRow(QStringLiteral("Confirm Password:"), edConfirmPassword);

    labDateCreatedCaption = new QLabel(QStringLiteral("Date Created:"), this);
    labDateCreatedCaption->setObjectName(QStringLiteral("labDateCreatedCaption"));
    // The dialog filters this label's events so that eventFilter can catch a double click on it.
    labDateCreatedCaption->installEventFilter(this);
    labDateCreated = new QLabel(propertiesDateText(m_properties.DateCreated), this);
    labDateCreated->setObjectName(QStringLiteral("labDateCreated"));
    labDateModified = new QLabel(propertiesDateText(m_properties.DateModified), this);
    labDateModified->setObjectName(QStringLiteral("labDateModified"));
    labFactoryReport = new QLabel(factoryReportText(FSetAsFactoryReport), this);
    labFactoryReport->setObjectName(QStringLiteral("labFactoryReport"));
    form->addRow(labDateCreatedCaption, labDateCreated);
    form->addRow(QStringLiteral("Date Modified:"), labDateModified);
    form->addRow(QStringLiteral("Factory Report:"), labFactoryReport);
    layout->addLayout(form);
}

void TformReportProperties::buildButtons()
{
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnHelp = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TformReportProperties::accept);
    connect(btnHelp, &QPushButton::clicked, this, [] { HelpViewer::instance().DisplayHelpByContext(HelpContext); });
    // layout() is the box layout buildFields set on the dialog; run before buildFields, this call
    // would find none.
    layout()->addWidget(buttons);

    actSave = new QAction(QStringLiteral("Save"), this);
    actSave->setShortcut(QKeySequence(Qt::Key_F3));
    // WindowShortcut makes F3 work from whichever widget in the dialog has focus.
    actSave->setShortcutContext(Qt::WindowShortcut);
    connect(actSave, &QAction::triggered, this, &TformReportProperties::accept);
    addAction(actSave);
}

bool TformReportProperties::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == labDateCreatedCaption && event->type() == QEvent::MouseButtonDblClick) {
        toggleFactoryMark();
        // Returning true consumes the double click; every other event goes to the base filter.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TformReportProperties::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // Save is the menu's only entry and runs accept(), so the password check still applies.
    menu.addAction(actSave);
    menu.exec(event->globalPos());
}

void TformReportProperties::toggleFactoryMark()
{
    FSetAsFactoryReport = !FSetAsFactoryReport;
    labFactoryReport->setText(factoryReportText(FSetAsFactoryReport));
}

void TformReportProperties::accept()
{
    const QString problem
        = propertiesPasswordError(m_properties.Password, edPassword->text(), edConfirmPassword->text());
    if (!problem.isEmpty()) {
        Messages::error(problem);
        // Returning before QDialog::accept() keeps the dialog open with the values as typed.
        edPassword->setFocus();
        return;
    }
    QDialog::accept();
}

ReportProperties TformReportProperties::properties() const
{
    // Starting from the copy carries through every field the dialog does not edit, such as the
    // dates.
    ReportProperties p = m_properties;
    p.Description = edDescription->text();
    p.Author = edAuthor->text();
    p.Version = edVersion->text();
    if (cbCategory->currentIndex() >= 0)
        p.Category = cbCategory->currentText();
    // Both the stored password and the typed text go to propertiesStoredPassword, which decides
    // the form that is kept.
    p.Password = propertiesStoredPassword(m_properties.Password, edPassword->text());
    p.FactoryReport = FSetAsFactoryReport;
    return p;
}

bool ShowReportProperties(QWidget *owner, ReportProperties &properties)
{
    TformReportProperties dialog(properties, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The caller's properties are replaced only on acceptance; on cancel they stay as passed.
    properties = dialog.properties();
    return true;
}
