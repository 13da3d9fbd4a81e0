#pragma once

#include "app/dialogs/TypeListTable.h"
#include "inventory/items/InventoryItem.h"
#include "inventory/items/InventoryItemData.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// "Inventory Entry": adds, copies and edits one inventory item. The window edits a copy of
// the row (an InventoryItem); Save checks it, stores it in one transaction and either closes
// or starts the next new item. Whatever fails leaves the window open with the user's input.
// Controls carry the program's component names as object names (edDescription, cbReceive...).
class TformInventoryEntry : public QDialog
{
    Q_OBJECT
public:
    // recipeNumber is "0" unless the window is opened for an item of the recipe being edited.
    TformInventoryEntry(InventoryItemEntryContext context, QString recipeNumber, QWidget *parent = nullptr);

    void openNew();
    // False, after saying "Cannot find record", when the item is not there.
    bool openEdit(qint64 number);
    // A new item with every field of the source but its number; an empty new item when the
    // source is not there.
    void openCopy(qint64 source);

    // The Save button: false when the item was refused or could not be stored (the window
    // then stays as it was). With "Exit on save" the window closes, else a new item starts.
    bool save();
    // The Create Recipe button.
    void createRecipe();

    bool isNewRecord() const { return m_newRecord; }
    // Closed by Save: the launcher then answers savedNumber().
    bool savePressed() const { return m_savePressed; }
    qint64 savedNumber() const { return m_savedNumber; }
    // The item as the controls hold it now.
    InventoryItem currentItem() const;
    bool conversionTicked() const;

    // The five unit choosers: receive, count, par, reorder, alert.
    QList<QComboBox *> unitChoosers() const;

    QPushButton *saveButton() const { return m_btnSave; }
    QPushButton *createRecipeButton() const { return m_btnCreateRecipe; }
    QCheckBox *exitOnSaveBox() const { return m_ckExitOnSave; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Level { CaseLevel = 0, PackageLevel = 1, UnitLevel = 2 };

    // One builder per group box and row of the window, each making its own controls.
    void buildControls();
    QGroupBox *buildItemBox();
    QGroupBox *buildPurchasingBox();
    QGroupBox *buildUnitsBox();
    QGroupBox *buildLevelsBox();
    QLayout *buildConversionRow();
    QLayout *buildStateRow();
    QLayout *buildButtonRow();
    void connectControls();
    QLineEdit *textEdit(const char *name, int maxLength);
    QLineEdit *numberEdit(const char *name);
    QComboBox *unitChooser(const char *name);
    QLabel *label(const QString &caption, QWidget *buddy = nullptr);
    // Keeps the label at least as wide as the longest text it can come to show.
    static void reserveRoom(QLabel *label, const QString &longest);

    void showItem(const InventoryItem &item);
    void fillUnitNames(const InventoryItem &item);
    void selectUnit(QComboBox *chooser, const QString &unit);
    // oldName: the level's name as it was on entering its edit box.
    void renameLevel(Level level, const QString &name, const QString &oldName = QString());
    void updateCostLabels();
    void showType(const QString &type);
    void setConversionTicked(bool ticked);
    void loadCategories();
    void loadVendors(const QString &currentCode);
    void categoryLeft();
    void vendorLeft();
    void descriptionLeft();
    void editCategories();
    void searchVendor();
    void startNextNewItem();

    InventoryItemEntryContext m_context;
    InventoryItemData m_data;
    TypeListTable m_categories;
    QString m_recipeNumber;
    InventoryItem m_item; // the row being edited: carries what the controls do not show
    bool m_newRecord = false;
    bool m_savePressed = false;
    qint64 m_savedNumber = 0;
    QString m_categoryChecked;
    // Each level's name as it was on entering its edit box (FCaseDescription and the others).
    std::array<QString, 3> m_levelNamesOnEntry {};
    QString m_vendorChecked; // the vendor code the combo held when last left

    QLineEdit *m_edDescription = nullptr;
    QComboBox *m_lucCategory = nullptr;
    QToolButton *m_sbEditProduct = nullptr;
    QComboBox *m_lucVendor = nullptr;
    QToolButton *m_btnEditVendor = nullptr;
    QLineEdit *m_edVendorCode = nullptr;
    QLineEdit *m_edVendorDescription = nullptr;
    QLineEdit *m_edMinimum = nullptr;
    QLineEdit *m_edCaseCost = nullptr;
    std::array<QLineEdit *, 3> m_levelEdits {}; // case, package and unit name
    QLineEdit *m_edPackageSize = nullptr;
    QLineEdit *m_edUsableQuantity = nullptr;
    QLineEdit *m_edLocation = nullptr;
    QLineEdit *m_edBin = nullptr;
    QLineEdit *m_edLUCode = nullptr;
    QLineEdit *m_edPar = nullptr;
    QLineEdit *m_edReorder = nullptr;
    QLineEdit *m_edAlert = nullptr;
    QComboBox *m_cbReceive = nullptr;
    QComboBox *m_cbCount = nullptr;
    QComboBox *m_cbPar = nullptr;
    QComboBox *m_cbReorder = nullptr;
    QComboBox *m_cbAlert = nullptr;
    QCheckBox *m_ckbConvert = nullptr;
    QLineEdit *m_edWeight = nullptr;
    QComboBox *m_cbConversion = nullptr;
    QGroupBox *m_rgType = nullptr;
    QRadioButton *m_rbStandard = nullptr;
    QRadioButton *m_rbProduction = nullptr;
    QCheckBox *m_cbInactive = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QCheckBox *m_ckExitOnSave = nullptr;
    QPushButton *m_btnCreateRecipe = nullptr;
    QPushButton *m_btnHelp = nullptr;

    QLabel *m_lblSubPackage = nullptr; // "A sub-package for C is a"
    QLabel *m_lblCaseEquals = nullptr; // "1 C = "
    QLabel *m_lblPackageEquals = nullptr; // "1 P = "
    QLabel *m_lblPackages = nullptr; // "P(s)"
    QLabel *m_lblPackageName = nullptr; // "P"
    QLabel *m_lblUnits = nullptr; // "U(s)"
    QLabel *m_lblUnitName = nullptr; // "U"
    QLabel *m_lblUnitEquals = nullptr; // "U = "
    QLabel *m_lblPackageCost = nullptr;
    QLabel *m_lblUnitCost = nullptr;
    QList<QWidget *> m_vendorControls; // disabled for a production item
};

// A cost as the entry shows it beside the units: in parentheses, in the currency format with
// two decimals, rounded to five significant digits first.
QString inventoryCostText(double amount);

// Opens the item entry. key is the item's number as text, empty for a new item; mode "cOpY"
// copies the keyed item into a new one. With deleteItem set the keyed item is deleted after
// confirmation, without showing the window, and newKey becomes "x". Otherwise newKey becomes
// the saved item's number when the window was closed by Save, and stays as it was else.
// recipeNumber is "0" except from the recipe's own search, which passes the item's number.
void EditInventoryItem(const InventoryContext &context, QWidget *owner, const QString &key, const QString &mode,
    bool deleteItem, const QString &recipeNumber, QString &newKey);
