#pragma once

#include "reports/templates/PrinterTemplateList.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

// Where the printing-templates dialog finds the reports (the system database's store) and the
// program options that hold the chosen numbers (the application database).
struct PrinterTemplatesContext
{
    db::Database systemDatabase;
    db::Database appDatabase;
};

// "Select Printing Templates": the reports that print purchase orders and inventory
// transfers (program options "Purchase Order" and "Inventory Transfer"). Each list offers the
// inventory reports whose name holds its word ("purchase", "transfer"), or all of them with
// "Show All Templates". A stored report that exists but is not offered stays chosen: the list
// shows it, and saving keeps it.
class TformSelectINVPrinterTemplates : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 91;
    // Why a selection is checked: 0 after the user changed "Show All Templates", 1 the stored
    // purchase-order template, 2 the stored transfer template.
    enum SelectionKind { UserChoice = 0, PurchaseOrderOption = 1, TransferOption = 2 };

    explicit TformSelectINVPrinterTemplates(PrinterTemplatesContext context, QWidget *parent = nullptr);

    // Fills the list: "None" and the templates whose name holds the word (all for none).
    void LoadTemplateList(QComboBox *list, const QString &word);
    // Selects "None", then the list's entry of the report. A stored report (kinds 1 and 2) that
    // exists but is not offered makes the list show all templates and, when it is still not
    // among them, joins the list; any other missing report shows the note in red.
    void CheckTemplateSelection(QComboBox *list, int reportNumber, SelectionKind kind);
    // Reads the two program options and selects their reports.
    void loadSelection();
    // "&Save" (F3): writes both options and closes; a failure keeps the dialog open.
    void pressSave();
    void showHelp();

    // The report number of the list's selected entry; 0 for none.
    static int selectedNumber(const QComboBox *list);
    static bool isRed(const QComboBox *list);

    QComboBox *cbPurchaseOrder = nullptr;
    QComboBox *cbInventoryTransfer = nullptr;
    QCheckBox *ckPurchaseOrder = nullptr;
    QCheckBox *ckInventoryTransfer = nullptr;
    QLabel *labTemplateNotFound = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QMenu *popupMenu = nullptr;
    QAction *actSave = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLists();
    void buildButtons();
    void showAllToggled(QComboBox *list, bool showAll);
    void setRed(QComboBox *list, bool red);
    QString wordOf(const QComboBox *list) const;
    QCheckBox *showAllOf(const QComboBox *list) const;

    PrinterTemplatesContext m_context;
    PrinterTemplateList m_templates;
    bool m_loading = false;
};

void ShowPrinterTemplates(QWidget *owner, const PrinterTemplatesContext &context);
