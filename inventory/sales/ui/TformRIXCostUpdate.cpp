/*
 * A modal dialog that, when its update button is pressed, runs sales::ProductCostUpdate against
 * the database it was given, with a wait cursor and a progress window up while it works. The
 * constructor builds a bold heading, a wrapped explanation and the shared run button panel. It
 * then wires the update button to updateProductCosts and Cancel to reject. A database error goes
 * to showRunFailure and leaves the dialog open. Success shows the text for the number of products
 * updated and accepts the dialog. ShowCostUpdate builds the dialog on the context's database and
 * runs it modally on the stack.
 */
#include "inventory/sales/ui/TformRIXCostUpdate.h"

#include "app/common/Messages.h"
#include "app/common/ui/WaitCursor.h"
#include "app/dialogs/ui/TformProgress.h"
#include "inventory/recipes/RecipeContext.h"
#include "inventory/recipes/ui/RecipeContextOf.h"
#include "inventory/sales/ProductCostUpdate.h"
#include "inventory/sales/ui/SalesRunWindow.h"
#include "platform/db/DbError.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TformRIXCostUpdate::TformRIXCostUpdate(db::Database database, QWidget *parent)
    : QDialog(parent)
    , m_database(std::move(database))
{
    setObjectName(QStringLiteral("formRIXCostUpdate"));
    setWindowTitle(QStringLiteral("Update Recipe Costs"));
    m_labHeading = new QLabel(QStringLiteral("Talvenmark Product Cost Update"), this);
    m_labHeading->setObjectName(QStringLiteral("labHeading"));
    QFont bold = m_labHeading->font();
    bold.setBold(true);
    m_labHeading->setFont(bold);
    m_labExplanation = new QLabel(QStringLiteral("Continuing will update the costs of all Talvenmark products that "
                                                 "are associated with Inventory recipes."),
        this);
    m_labExplanation->setObjectName(QStringLiteral("labExplanation"));
    m_labExplanation->setWordWrap(true);
    // Without a minimum width the word-wrapped label can collapse to a narrow column; about 52
    // average characters sets the window's width, since the fixed-size layout below takes the
    // widgets' size hints.
    m_labExplanation->setMinimumWidth(fontMetrics().averageCharWidth() * 52);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_labHeading);
    layout->addWidget(m_labExplanation);
    layout->addStretch(1);
    layout->addWidget(buildButtonPanel());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnUpdate, &QPushButton::clicked, this, &TformRIXCostUpdate::updateProductCosts);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TformRIXCostUpdate::buildButtonPanel()
{
    return runButtonPanel(
        this, QStringLiteral("Update Product Costs"), QStringLiteral("btnUpdate"), m_btnUpdate, m_btnCancel);
}

bool TformRIXCostUpdate::updateProductCosts()
{
    int updated = 0;
    {
        WaitCursor hourglass;
        ShowProgress(this, QStringLiteral("Importing Recipe Sales..."), 100);
        SetProgressStage(QStringLiteral("Costs"));
        try {
            // The progress callback is handed over as a plain function; the count returned is the
            // only input to the result text shown below.
            updated = sales::ProductCostUpdate(m_database).run(&setRunProgress);
        } catch (const db::DbError &e) {
            showRunFailure(hourglass, e.message());
            return false;
        }
        CloseProgress();
    }
    Messages::information(sales::ProductCostUpdate::resultText(updated));
    accept();
    return true;
}

void ShowCostUpdate(const RecipeContext &context, QWidget *owner)
{
    TformRIXCostUpdate form(context.database, owner);
    form.exec();
}
