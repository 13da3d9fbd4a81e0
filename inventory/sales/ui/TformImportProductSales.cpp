/*
 * The window takes a date range and, on Import, runs SalesImport.ImportOrderSales over it and then
 * SalesPosting.post, both on the environment's database and clock. Both run under a wait cursor
 * and a progress window of two stages. The posting gets m_stockMover, so a replaced mover reaches
 * it. A success shows the count and any products without a recipe, may open the cost update, and
 * closes the window; ShowImportProductSales builds the Environment from a RecipeContext.
 */
#include "inventory/sales/ui/TformImportProductSales.h"

#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/ShortDateEdit.h"
#include "app/common/ui/WaitCursor.h"
#include "app/dialogs/ui/TformProgress.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/recipes/RecipeContext.h"
#include "inventory/recipes/ui/RecipeContextOf.h"
#include "inventory/sales/ui/SalesRunWindow.h"
#include "inventory/sales/ui/TformRIXCostUpdate.h"
#include "platform/db/DbError.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TformImportProductSales::TformImportProductSales(Environment environment, QWidget *parent)
    : QDialog(parent)
    , m_environment(std::move(environment))
    , m_stockMover(&sales::SalesPosting::moveBatch)
{
    setObjectName(QStringLiteral("formImportProductSales"));
    setWindowTitle(QStringLiteral("Import Recipe Sales"));
    m_labExplanation
        = new QLabel(QStringLiteral("Choose a range of sales dates to import. Importing today\u2019s sales "
                                    "is not recommended until the day is closed. Only sales from closed "
                                    "orders will be imported."),
            this);
    m_labExplanation->setObjectName(QStringLiteral("labExplanation"));
    m_labExplanation->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_labExplanation);
    layout->addWidget(buildDatePanel());
    layout->addStretch(1);
    layout->addWidget(buildButtonPanel());
    // At least 60 average characters wide and OpeningHeight high, or the layout's own hint where
    // that is larger.
    resize(qMax(sizeHint().width(), fontMetrics().averageCharWidth() * 60), qMax(OpeningHeight, sizeHint().height()));

    // The range defaults to yesterday through today by the environment's clock, not the system's.
    const QDate today = m_environment.now().date();
    setRange(today.addDays(-1), today);

    connect(m_btnImport, &QPushButton::clicked, this, &TformImportProductSales::importRecipeSales);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TformImportProductSales::buildDatePanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    auto datePicker = [panel](const char *name) {
        auto *picker = new ShortDateEdit(panel);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setCalendarPopup(true);
        return picker;
    };
    m_edStartDate = datePicker("edStartDate");
    m_edEndDate = datePicker("edEndDate");
    auto *startLabel = buddyLabel(QStringLiteral("Start Date:"), m_edStartDate, panel);
    auto *endLabel = buddyLabel(QStringLiteral("End Date:"), m_edEndDate, panel);
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(m_edStartDate, 0, 1);
    grid->addWidget(endLabel, 0, 2);
    grid->addWidget(m_edEndDate, 0, 3);
    grid->setColumnStretch(4, 1);
    return panel;
}

QWidget *TformImportProductSales::buildButtonPanel()
{
    return runButtonPanel(
        this, QStringLiteral("Import Recipe Sales"), QStringLiteral("btnImport"), m_btnImport, m_btnCancel);
}

void TformImportProductSales::setRange(const QDate &start, const QDate &end)
{
    m_edStartDate->setDate(start);
    m_edEndDate->setDate(end);
}

bool TformImportProductSales::importRecipeSales()
{
    const QDate start = m_edStartDate->date();
    const QDate end = m_edEndDate->date();
    // Equal dates pass, as a range of one day.
    if (start > end) {
        Messages::warning(QStringLiteral("The End Date must be on after the Start Date"));
        return false;
    }
    sales::SalesImport import(m_environment.database, m_environment.now);
    sales::SalesPosting posting(m_environment.database, m_environment.now);
    posting.setStockMover(m_stockMover);
    int count = 0;
    QStringList withoutRecipe;
    {
        // The braces end the wait cursor before the closing messages appear.
        WaitCursor hourglass;
        try {
            if (import.hasPendingOrders(start, end)) {
                // The normal cursor shows during the question and the hourglass resumes after a
                // Yes; a No closes the window through reject with nothing imported.
                hourglass.restore();
                if (!Messages::confirm(QStringLiteral("There are currently pending orders in the system.  Would you "
                                                      "like to import sales excluding those orders?"))) {
                    Messages::plain(QStringLiteral("No orders were imported."));
                    reject();
                    return false;
                }
                hourglass.resume();
            }
            ShowProgress(this, QStringLiteral("Importing Recipe Sales..."), 100);
            // Each stage drives the same bar from 0 to 100 through setRunProgress; the posting
            // then posts every unposted row, including rows left by an earlier run whose posting
            // failed.
            count = import.ImportOrderSales(start, end, &setRunProgress, &withoutRecipe);
            SetProgressStage(QStringLiteral("Inventory"));
            posting.post(&setRunProgress);
        } catch (const db::DbError &e) {
            showRunFailure(hourglass, e.message());
            return false;
        } catch (const sales::SalesImportError &e) {
            showRunFailure(hourglass, e.message());
            return false;
        }
        CloseProgress();
    }
    // count is the number of order lines ImportOrderSales took over; the posting's result is not
    // shown.
    const QString updated = QStringLiteral("%1 Recipe(s) were updated with sales information.  ").arg(count);
    if (withoutRecipe.isEmpty())
        Messages::information(updated);
    else
        Messages::informationWithDetails(updated
                + QStringLiteral("\n\n%1 sold product(s) have no recipe, so their sales take nothing from stock.")
                      .arg(withoutRecipe.size()),
            withoutRecipe.join(QLatin1Char('\n')));
    // Either callback may be empty; the cost update opens only when the option callback exists and
    // answers true, with this window still open as its owner.
    if (m_environment.updateProductCosts && m_environment.updateProductCosts() && m_environment.showCostUpdate)
        m_environment.showCostUpdate(this);
    accept();
    return true;
}

void ShowImportProductSales(const RecipeContext &context, QWidget *owner)
{
    TformImportProductSales::Environment environment;
    environment.database = context.database;
    environment.now = context.now;
    // The option is read each time the callback runs, with false passed as its default.
    environment.updateProductCosts
        = [] { return ApplicationServices().GetProgramOptionBoolean(QStringLiteral("Update Product Costs"), false); };
    // The context is captured by value, so the callback does not depend on the caller's reference.
    environment.showCostUpdate = [context](QWidget *owner) { ShowCostUpdate(context, owner); };
    TformImportProductSales form(std::move(environment), owner);
    form.exec();
}
