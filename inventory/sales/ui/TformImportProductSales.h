#pragma once

#include "inventory/sales/SalesImport.h"
#include "inventory/sales/SalesPosting.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
struct RecipeContext;

// "Import Recipe Sales": takes the register's sales of a range of business days over and posts
// every imported sale not yet posted to stock through its recipe; then, when the program option
// "Update Product Costs" is on, offers the cost update. One run per window: it closes itself
// after a run.
class TformImportProductSales : public QDialog
{
    Q_OBJECT
public:
    // What the window needs of the running program.
    struct Environment
    {
        db::Database database;
        std::function<QDateTime()> now; // the local clock: the dates offered, "Date Created"
        std::function<bool()> updateProductCosts; // the program option "Update Product Costs"
        std::function<void(QWidget *owner)> showCostUpdate;
    };

    explicit TformImportProductSales(Environment environment, QWidget *parent = nullptr);

    void setRange(const QDate &start, const QDate &end);
    // "Import Recipe Sales": true when the run went through and the window closed. False for a
    // wrong range or a failure (the window stays open; the days already done stay done and the
    // rest wait for the next run), and when the pending orders question was answered No (the
    // window closes without a run).
    bool importRecipeSales();

    // Puts another stock mover in place for the posting (tests make it fail on purpose).
    void setStockMover(sales::SalesPosting::StockMover mover) { m_stockMover = std::move(mover); }

    QDateEdit *startDateEdit() const { return m_edStartDate; }
    QDateEdit *endDateEdit() const { return m_edEndDate; }
    QPushButton *importButton() const { return m_btnImport; }

    static constexpr int OpeningHeight = 185;

private:
    QWidget *buildDatePanel();
    QWidget *buildButtonPanel();

    Environment m_environment;
    sales::SalesPosting::StockMover m_stockMover;
    QLabel *m_labExplanation = nullptr;
    QDateEdit *m_edStartDate = nullptr;
    QDateEdit *m_edEndDate = nullptr;
    QPushButton *m_btnImport = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Creates the sales import on the application database with yesterday and today as its range,
// shows it modally and frees it. The main window opens it after a login when the program option
// "Inventory Sales Auto-Import" is on; the Recipes center from "Import sales...".
void ShowImportProductSales(const RecipeContext &context, QWidget *owner);
