#pragma once

#include "inventory/batches/StagingBatch.h"
#include "inventory/count/CountItemsModel.h"
#include "inventory/count/OnHandCount.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/items/ui/ItemEntryLauncher.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// "On-Hand Count": lists the items with their stock on hand in cases, packages and units and
// takes the counted quantity of any of them. Each entry is staged at once as a row of the
// window's count batch, so that a count left by closing the window can be loaded again; "Save
// Count" sets each counted item's stock to the count through the stock engine.
class TformAdjustCount : public QDialog
{
    Q_OBJECT
public:
    explicit TformAdjustCount(InventoryItemEntryContext context, QWidget *parent = nullptr);

    void setItemEntryLauncher(ItemEntryLauncher launcher) { m_itemEntry = std::move(launcher); }

    // What the launcher does before showing the window: fills the categories and the date,
    // offers an open count batch ("Inventory has found an open count batch, would you like to
    // load it?"; No discards it) and lists the items. A database error is shown.
    void prepare();

    // The entry typed for the item in a row: an empty one withdraws the item's entry; a
    // number (in the item's count unit, or cases+packages+units) stages the difference between
    // the books and the count; any other text, or a negative count, is refused with a message.
    bool stageEntry(int row, const QString &text);
    // "&Save Count": after the question, applies the batch and starts a new one.
    void saveCount();
    // "Ne&w" and "E&dit".
    void newItem();
    void editItem();

    // Reads the items again, standing on the same item.
    void reloadItems();
    // Moves on to the next item's entry and starts typing there (Enter in the entry column).
    void editNextEntry();

    count::CountItemsModel *model() const { return m_model; }
    const batches::StagingBatch &batch() const { return m_batch; }
    QTableView *grid() const { return m_gridInventory; }
    QComboBox *categoryList() const { return m_cbInventoryCategory; }
    QComboBox *sortList() const { return m_cbSort; }
    QCheckBox *inactiveBox() const { return m_ckbInactive; }
    QLineEdit *findBox() const { return m_wwIncrementalSearch1; }
    QDateEdit *datePicker() const { return m_dtcReceived; }
    QPushButton *saveButton() const { return m_btnAdjustInventory; }
    // The item of the highlighted row, or 0.
    int currentItem() const;

    // Closing stages an entry still being typed; the batch stays open for the next time.
    void done(int result) override;

private:
    // The window's builder, and one builder for each of its parts.
    void buildControls();
    QLayout *buildFilters();
    QTableView *buildGrid();
    QLayout *buildButtons();
    QPlainTextEdit *buildNotes();
    void loadCategories();
    void openBatch();
    void loadEntries();
    void findItem(const QString &text);
    void selectItem(int item);
    void showError(const QString &text);

    InventoryItemEntryContext m_context;
    count::OnHandCount m_count;
    batches::StagingBatch m_batch;
    count::CountItemsModel *m_model;
    ItemEntryLauncher m_itemEntry;

    QComboBox *m_cbInventoryCategory = nullptr;
    QLineEdit *m_wwIncrementalSearch1 = nullptr;
    QComboBox *m_cbSort = nullptr;
    QDateEdit *m_dtcReceived = nullptr;
    QCheckBox *m_ckbInactive = nullptr;
    QTableView *m_gridInventory = nullptr;
    QPushButton *m_btnAdjustInventory = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnNew = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QPlainTextEdit *m_memo1 = nullptr;
};

// Shows the on-hand count modally.
void ShowAdjustCount(const InventoryContext &context, QWidget *owner);
