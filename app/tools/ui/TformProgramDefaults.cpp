/*
 * Builds the "Program Defaults" dialog. The constructor creates five named checkboxes and a spin
 * box and lays them out. setDefaults fills the controls and defaults() reads them back into a
 * ProgramDefaults. pressSave writes through ProgramDefaultsData and accepts the dialog only when
 * the write succeeds. ShowProgramDefaults loads the values before opening; a load error is
 * reported and no dialog is shown.
 */
#include "app/tools/ui/TformProgramDefaults.h"

#include "app/common/DatabaseErrorReport.h"
#include "app/common/ui/FormControls.h"
#include "app/services/ui/TdcApplicationServices.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TformProgramDefaults::TformProgramDefaults(ProgramDefaultsData data, QWidget *parent)
    : QDialog(parent)
    , m_data(std::move(data))
{
    setObjectName(QStringLiteral("formProgramDefaults"));
    setWindowTitle(QStringLiteral("Program Defaults"));
    // Each box is parented to the dialog, so Qt frees it with the dialog. The object name lets the
    // control be looked up by name.
    const auto check = [this](const QString &caption, const QString &name) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(name);
        return box;
    };
    ckbChangePrice = check(
        QStringLiteral("Update inventory cost when receiving purchase orders"), QStringLiteral("ckbChangePrice"));
    ckbSave = check(QStringLiteral("Ask for confirmation when saving and receiving stock"), QStringLiteral("ckbSave"));
    ckbImport = check(QStringLiteral("Automatically import sales when opening Inventory"), QStringLiteral("ckbImport"));
    ckbUpdateCosts
        = check(QStringLiteral("Update product costs when importing sales."), QStringLiteral("ckbUpdateCosts"));
    ckbReceivedChecked = check(QStringLiteral("Check the receive box by default for purchase order receipt "),
        QStringLiteral("ckbReceivedChecked"));
    edDefaultFCP = new QDoubleSpinBox(this);
    edDefaultFCP->setObjectName(QStringLiteral("edDefaultFCP"));
    // setValue clamps to this range and rounds to two decimals; for example, a stored 1500 shows
    // as 1000 and would be saved back as 1000.
    edDefaultFCP->setRange(0, 1000);
    edDefaultFCP->setDecimals(2);
    edDefaultFCP->setSingleStep(1);
    btnSave = defaultButton(QStringLiteral("&Save"), QStringLiteral("btnSave"), this);
    btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this);

    auto *options = new QVBoxLayout;
    // The checkbox order here sets their top-to-bottom order on screen.
    for (QCheckBox *box : { ckbChangePrice, ckbSave, ckbImport, ckbUpdateCosts, ckbReceivedChecked })
        options->addWidget(box);
    auto *fcp = new QFormLayout;
    fcp->addRow(QStringLiteral("Default Ideal Food Cost %:"), edDefaultFCP);
    options->addLayout(fcp);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TformProgramDefaults::pressSave);
    // Cancel only rejects the dialog; nothing is written.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TformProgramDefaults::setDefaults(const ProgramDefaults &defaults)
{
    ckbChangePrice->setChecked(defaults.changeInventoryPrice);
    ckbSave->setChecked(defaults.saveAndIssue);
    ckbImport->setChecked(defaults.salesAutoImport);
    ckbUpdateCosts->setChecked(defaults.updateProductCosts);
    ckbReceivedChecked->setChecked(defaults.receivedDefault);
    edDefaultFCP->setValue(defaults.defaultFoodCostPercent);
}

ProgramDefaults TformProgramDefaults::defaults() const
{
    ProgramDefaults result;
    result.changeInventoryPrice = ckbChangePrice->isChecked();
    result.saveAndIssue = ckbSave->isChecked();
    result.salesAutoImport = ckbImport->isChecked();
    result.updateProductCosts = ckbUpdateCosts->isChecked();
    result.receivedDefault = ckbReceivedChecked->isChecked();
    result.defaultFoodCostPercent = edDefaultFCP->value();
    return result;
}

void TformProgramDefaults::pressSave()
{
    try {
        // On a DbError the error is reported and the method returns without accepting. The dialog
        // stays open with the user's choices, and savePressed stays false.
        m_data.save(defaults());
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(QStringLiteral("saving the program defaults"), error);
        return;
    }
    // The flag is set only after a successful write, so savePressed() distinguishes a save from a
    // cancel.
    m_savePressed = true;
    accept();
}

void ShowProgramDefaults(QWidget *owner, const db::Database &database)
{
    ProgramDefaultsData data(database);
    ProgramDefaults defaults;
    try {
        // Defaults are loaded before the form exists, so a read failure is reported without ever
        // showing the dialog.
        defaults = data.load();
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(QStringLiteral("reading the program defaults"), error);
        return;
    }
    TformProgramDefaults form(data, owner);
    form.setDefaults(defaults);
    // The dialog runs modally; its result is not used because pressSave has already written the
    // values.
    form.exec();
}

void ShowProgramDefaults(QWidget *owner)
{
    // This calls ApplicationServices(), which creates the services object if it does not exist
    // yet; DataConnection must be valid, or the load fails.
    ShowProgramDefaults(owner, ApplicationServices().DataConnection());
}
