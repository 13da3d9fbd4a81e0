#pragma once

#include "app/common/Money.h"
#include "inventory/sales/ProductImport.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
struct RecipeContext;

// "Import Products": the register's products with a tick each; the ticked ones become recipes
// or refresh the recipes they have.
class TformImportProducts : public QDialog
{
    Q_OBJECT
public:
    TformImportProducts(
        sales::ProductImport import, std::function<Money()> defaultFoodCostPercentage, QWidget *parent = nullptr);

    // Lists every product, unticked.
    void loadProducts();
    void setAllChecked(bool checked);
    // Ticks the entry of the product `code`.
    void setChecked(const QString &code, bool checked);
    // "Import Products": false while the window stays open (nothing ticked, the question
    // answered No, or the import failed and nothing was imported).
    bool importProducts();

    QListWidget *productList() const { return m_cklistProducts; }
    QPushButton *importButton() const { return m_btnImport; }

private:
    QWidget *buildListPanel();
    QWidget *buildButtonPanel();
    QStringList checkedCodes() const;

    sales::ProductImport m_import;
    std::function<Money()> m_defaultFoodCostPercentage;
    QListWidget *m_cklistProducts = nullptr;
    QPushButton *m_btnCheckAll = nullptr;
    QPushButton *m_btnUncheckAll = nullptr;
    QLabel *m_memoNote = nullptr;
    QPushButton *m_btnImport = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Creates the product import on the application database, shows it modally and frees it.
void ShowImportProducts(const RecipeContext &context, QWidget *owner);
