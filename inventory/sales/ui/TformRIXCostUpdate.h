#pragma once

#include "platform/db/Database.h"

#include <QDialog>

class QLabel;
class QPushButton;
struct RecipeContext;

// "Update Recipe Costs": writes the cost of every recipe sold as a register product into that
// product's standard cost.
class TformRIXCostUpdate : public QDialog
{
    Q_OBJECT
public:
    explicit TformRIXCostUpdate(db::Database database, QWidget *parent = nullptr);

    // "Update Product Costs": true when the costs were written and the window closed; false,
    // after saying why, when the update failed and changed nothing.
    bool updateProductCosts();

    QPushButton *updateButton() const { return m_btnUpdate; }

private:
    QWidget *buildButtonPanel();

    db::Database m_database;
    QLabel *m_labHeading = nullptr;
    QLabel *m_labExplanation = nullptr;
    QPushButton *m_btnUpdate = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Creates the cost update on the application database, shows it modally and frees it.
void ShowCostUpdate(const RecipeContext &context, QWidget *owner);
