#pragma once

#include "inventory/batches/BatchItemsModel.h"
#include "inventory/batches/StagingBatch.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/items/ui/ItemEntryLauncher.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// What sets one batch window apart from the others built on BatchWindow.
struct BatchWindowSetup
{
    QString objectName;
    QString title;
    batches::BatchType type = batches::BatchType::Adjustment;
    QString openQuestion; // asked when an open batch of the type is found
    QList<batches::BatchColumnSpec> columns;
    QStringList sortNames; // empty: no sort list
    QString categoryCaption = QStringLiteral("Cat&egory:");
    QString findCaption = QStringLiteral("&Find Inventory Item:");
    QString findName = QStringLiteral("wwIncrementalSearch1");
    QString gridName = QStringLiteral("gridInventory");
    bool datePicker = true;
    bool inactiveBox = true; // without it, active and inactive items are listed alike
    bool onHandFigures = true; // the figures show with permission 1005
    bool markExceeding = false; // rows whose entry exceeds the stock are painted red
    bool entryInReceiveUnit = false; // a typed number is in the receive unit, else the count unit
    QString refusal; // the message for an entry that is not above 0
    QString saveCaption;
    QString saveName;
    QString newCaption = QStringLiteral("Ne&w");
    QString newName = QStringLiteral("btnNew");
    QString editCaption = QStringLiteral("E&dit");
    QString editName = QStringLiteral("btnEdit");
    QStringList help; // the lines of the help text
    QSize size { 860, 620 };
};

// A window that lists the items and stages an entry for any of them in a numbered batch of
// "InventoryTransactions": each entry is stored at once, so a batch left by closing the window
// is offered again next time; the save button applies the batch. The multiple adjustment, the
// multiple receipts and the initial count are built on it.
class BatchWindow : public QDialog
{
    Q_OBJECT
public:
    BatchWindow(InventoryItemEntryContext context, BatchWindowSetup setup, QWidget *parent = nullptr);

    void setItemEntryLauncher(ItemEntryLauncher launcher) { m_itemEntry = std::move(launcher); }

    // What the launcher does before showing the window: fills the categories and the date,
    // offers an open batch of the window's type (No discards it) and lists the items. A
    // database error is shown.
    virtual void prepare();

    // The quantity typed for the item in a row: empty withdraws the item's entry; a quantity
    // above 0 (in the item's entry unit, or cases+packages+units) is staged; anything else is
    // refused with the window's message and withdraws the entry.
    bool stageEntry(int row, const QString &text);
    // The total cost typed for the item in a row (a cost column only): an amount of 0 or more
    // is staged; anything else is refused with a message and changes nothing.
    bool stageCost(int row, const QString &text);

    // "Ne&w" and "E&dit" (or "Add" and "Edit").
    void newItem();
    void editItem();
    // Reads the items and the batch's rows again, standing on the same item.
    void reloadItems();
    // Lists every item, active or not, of every category, whatever the category list and "Show
    // Inactive" show, until the user changes either of them (after a save that applied the
    // batch). The list reads again.
    void listEveryItem();
    // Moves on to the next editable cell and starts typing there (Enter in an entry cell).
    void editNext();

    batches::BatchItemsModel *model() const { return m_model; }
    const batches::StagingBatch &batch() const { return m_batch; }
    QTableView *grid() const { return m_grid; }
    QComboBox *categoryList() const { return m_cbInventoryCategory; }
    QComboBox *sortList() const { return m_cbSort; }
    QCheckBox *inactiveBox() const { return m_ckbInactive; }
    QLineEdit *findBox() const { return m_findBox; }
    QDateEdit *datePicker() const { return m_dtcReceived; }
    QPushButton *saveButton() const { return m_btnSave; }
    QPushButton *newButton() const { return m_btnNew; }
    QPushButton *editButton() const { return m_btnEdit; }
    QPlainTextEdit *helpText() const { return m_memo1; }
    // The item of the highlighted row, or 0.
    int currentItem() const;

    // Closing stores an entry still being typed; the batch stays open for the next time.
    void done(int result) override;

protected:
    // The save button.
    virtual void save() = 0;

    const InventoryItemEntryContext &context() const { return m_context; }
    batches::StagingBatch &currentBatch() { return m_batch; }
    // Rows of filter controls and of buttons, for the controls a window adds.
    QGridLayout *filterLayout() const { return m_filters; }
    QHBoxLayout *buttonLayout() const { return m_buttons; }
    void showError(const QString &text) const;
    void selectItem(int item);

private:
    void buildFilters();
    void buildGrid();
    void buildButtons();
    void buildHelp();
    void loadCategories();
    void openBatch();
    void findItem(const QString &text);

    InventoryItemEntryContext m_context;
    BatchWindowSetup m_setup;
    batches::StagingBatch m_batch;
    batches::BatchItemsModel *m_model;
    ItemEntryLauncher m_itemEntry;
    bool m_everyItem = false; // listEveryItem() until a filter control changes

    QGridLayout *m_filters = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QComboBox *m_cbInventoryCategory = nullptr;
    QLineEdit *m_findBox = nullptr;
    QComboBox *m_cbSort = nullptr;
    QDateEdit *m_dtcReceived = nullptr;
    QCheckBox *m_ckbInactive = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnNew = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QPlainTextEdit *m_memo1 = nullptr;
};
