#pragma once

#include "inventory/batches/StagingBatch.h"
#include "inventory/batches/ui/BatchSaveProgress.h"
#include "inventory/batches/ui/BatchWindowSetup.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/items/ui/ItemEntryLauncher.h"

#include <QDialog>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// What every window shares that lists the items and stages an entry for any of them in a
// numbered batch of "InventoryTransactions" (the on-hand count, and the windows built on
// BatchWindow): the filter rows, the item grid typed into in place, the help text, the button
// row, the left-open batch offered again, closing with an entry still being typed, and the
// item entry's New and Edit. Each entry is stored at once, so a batch left by closing the
// window is offered again next time; the save button applies the batch. What a window lists,
// how its model shows it and how an entry is checked and staged are the window's own.
class ItemBatchWindow : public QDialog
{
    Q_OBJECT
public:
    void setItemEntryLauncher(ItemEntryLauncher launcher) { m_itemEntry = std::move(launcher); }

    // What the launcher does before showing the window: fills the categories and the date,
    // offers an open batch of the window's type (No discards it) and lists the items. A
    // database error is shown.
    virtual void prepare();

    // Reads the items and the batch's rows again, standing on the same item.
    virtual void reloadItems() = 0;
    // "Ne&w" and "E&dit" (or "Add" and "Edit").
    void newItem();
    void editItem();
    // Moves on to the next editable cell and starts typing there (Enter in an entry cell).
    void editNext();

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
    virtual int currentItem() const = 0;

    // Closing stores an entry still being typed; the batch stays open for the next time, and
    // the window lets go of it, so that another window may load it.
    void done(int result) override;

protected:
    ItemBatchWindow(InventoryItemEntryContext context, BatchWindowSetup setup, QWidget *parent);

    // Builds the window over the grid's model, each column `widths` average characters wide:
    // the filter rows, the grid, the buttons and the help text. The constructor of a window
    // calls it once its model exists.
    void buildWindow(QAbstractItemModel *model, const QList<int> &widths);

    // The save button.
    virtual void save() = 0;
    // A category or "Show Inactive" was chosen.
    virtual void filterChosen() { reloadItems(); }
    // Whether the model shows the on-hand figures.
    virtual void showFigures(bool show) = 0;
    // The grid column the cursor stands in on an item.
    virtual int entryColumn() const = 0;
    // Whether a column's editor takes an entry (as typed quantities are, at most 15 characters).
    virtual bool isEntryColumn(int column) const = 0;
    // What was typed into an editable cell, when it differs from what the cell showed.
    virtual void stageTyped(const QModelIndex &index, const QString &text) = 0;
    virtual void selectItem(int item) = 0;
    virtual void findItem(const QString &text) = 0;

    const BatchWindowSetup &setup() const { return m_setup; }
    const InventoryItemEntryContext &context() const { return m_context; }
    batches::StagingBatch &currentBatch() { return m_batch; }
    // Rows of filter controls and of buttons, for the controls a window adds.
    QGridLayout *filterLayout() const { return m_filters; }
    QHBoxLayout *buttonLayout() const { return m_buttons; }
    void showError(const QString &text) const;
    // The saves that adjust the stock by the batch (the count, the multiple adjustment): the
    // question first (OK and Cancel), the save under the progress window, and how many items
    // a save updated.
    static bool confirmAdjusting();
    bool adjustWithProgress(const std::function<void(const BatchRowsProgress &progress)> &save);
    static void tellItemsUpdated(int count);
    // After a save: names the entries it did not apply because another window removed, applied
    // or changed them meanwhile; says nothing when there are none.
    static void tellUnapplied(const QList<batches::UnappliedEntry> &unapplied);
    // One line per entry a save did not apply: the item, the entry as typed, and why.
    static QStringList unappliedLines(const QList<batches::UnappliedEntry> &unapplied);
    // Another window took this window's batch: says so and lists the items again, showing the
    // fresh batch the window goes on with.
    void batchTaken(const batches::BatchTaken &taken);

private:
    class CellDelegate;

    void buildFilters();
    void buildGrid(QAbstractItemModel *model, const QList<int> &widths);
    void buildButtons();
    void buildHelp();
    void loadCategories();

    InventoryItemEntryContext m_context;
    BatchWindowSetup m_setup;
    batches::StagingBatch m_batch;
    ItemEntryLauncher m_itemEntry;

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
