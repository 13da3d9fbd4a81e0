#pragma once

#include "app/search/PopupSearchLauncher.h"
#include "inventory/InventoryContext.h"
#include "inventory/search/PopupSearchMode.h"
#include "platform/db/Database.h"

#include <QDialog>
#include <functional>

class QPushButton;
class TformChildList;

// What the pop-up search needs from the running program.
struct PopupSearchContext
{
    db::Database database; // the application database: the listed tables
    db::Database systemDatabase; // the list metadata
    QString registryPath; // the user's settings path: the list keeps its columns under it
    std::function<bool(int operation)> canUserDoOperation;
    // The item entry, as EditInventoryItem (owner, key, mode, delete flag, recipe number, new key).
    std::function<void(QWidget *owner, const QString &key, const QString &mode, bool deleteItem,
        const QString &recipeNumber, QString &newKey)>
        itemEntry;
    // The vendor entry for searches, as EditVendorFromSearch (owner, key, name, new key).
    std::function<void(QWidget *owner, const QString &key, const QString &name, QString &newKey)> vendorEntry;

    // Over the inventory's context: its databases and permission check, the application
    // services' settings path, EditInventoryItem and EditVendorFromSearch.
    static PopupSearchContext of(const InventoryContext &inventory);
};

// "Search...": a list window over the looked-up table in which the user finds and chooses a
// row; an item or a vendor may also be added or edited from it, and is then chosen at once.
// The window hands back the key of the chosen row; an inventory search keyed by product code
// hands back product codes throughout (Select, New and Edit).
class TformPopupSearch : public QDialog
{
    Q_OBJECT
public:
    // The mode must be valid.
    TformPopupSearch(PopupSearchContext context, PopupSearchMode mode, QWidget *parent = nullptr);

    // Lists the rows, standing on the row whose key is the starting value (when there is one).
    void runQuery(const QString &startValue);

    // "&Select": the highlighted row is chosen.
    void select();
    // "&Cancel": nothing is chosen.
    void cancel();
    // "Ne&w": the entry for a new item or vendor; a saved one is chosen at once.
    void newRecord();
    // "E&dit" (and a double click): the entry on the highlighted row; the row is chosen
    // afterwards, unless the entry failed.
    void editRecord();
    // "Customize &View...".
    void customizeView();

    bool selectPressed() const { return m_selectPressed; }
    QString passBackValue() const { return m_passBackValue; }
    // The chosen key, or nothing when the window was not left by choosing a row.
    std::optional<QString> chosenKey() const;

    const PopupSearchMode &mode() const { return m_mode; }
    TformChildList *listForm() const { return m_listForm; }
    QPushButton *newButton() const { return m_btnNew; }
    QPushButton *editButton() const { return m_btnEdit; }
    QPushButton *selectButton() const { return m_btnSelect; }
    QPushButton *cancelButton() const { return m_btnCancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The key the caller gets for the highlighted row.
    QString highlightedKey() const;
    // The caller's key from the list's own key (an item number in product-code mode).
    QString passBackFromItemNumber(const QString &number) const;
    bool allowed(int operation) const;
    // Runs an entry window with the search out of sight; false when the entry failed.
    bool runEntry(const std::function<void()> &run);

    PopupSearchContext m_context;
    PopupSearchMode m_mode;
    TformChildList *m_listForm = nullptr;
    QString m_passBackValue;
    bool m_selectPressed = false;

    QPushButton *m_btnNew = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QPushButton *m_btnCustomerView = nullptr;
    QPushButton *m_btnSelect = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Opens the search over the request's table, standing on its starting value. Answers the
// chosen key, or nothing when the user cancelled, chose nothing, or the table has no search.
std::optional<QString> ShowPopupSearch(
    const InventoryContext &context, QWidget *owner, const PopupSearchRequest &request);

// The item entry's vendor search over the context: the pop-up search of the vendors.
VendorSearchLauncher vendorSearchOf(const InventoryContext &context);
