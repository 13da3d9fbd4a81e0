#pragma once

#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/vendors/Vendor.h"
#include "inventory/vendors/VendorData.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TframeInsertDateTime;

// "Vendor Entry": adds, copies and edits one vendor. The window edits a copy of the row; a new
// or copied vendor is written only by Save, which gives it a code made from its name when none
// was typed, in one transaction with the check that no other vendor has the code. Whatever
// fails leaves the window open with the user's input. Controls carry the program's component
// names as object names (edName, edCode, ...).
class TformVendorEntry : public QDialog
{
    Q_OBJECT
public:
    explicit TformVendorEntry(InventoryItemEntryContext context, QWidget *parent = nullptr);

    // A new vendor, named `name` when one is given.
    void openNew(const QString &name = {});
    // A new vendor with every field of the source but its code; an empty new vendor when the
    // source is not there. The focus goes to the code.
    void openCopy(const QString &sourceCode);
    // False, after saying "Cannot find record", when no vendor has the code.
    bool openEdit(const QString &code);

    // "&Save": false when the vendor was refused or could not be stored.
    bool save();

    bool savePressed() const { return m_savePressed; }
    QString savedCode() const { return m_savedCode; }
    // The vendor as the controls hold it now.
    Vendor currentVendor() const;

    QLineEdit *nameEdit() const { return m_edName; }
    QLineEdit *codeEdit() const { return m_edCode; }
    QLineEdit *phoneEdit() const { return m_edPhone; }
    QLineEdit *faxEdit() const { return m_edFax; }
    QPlainTextEdit *noteMemo() const { return m_memoNote; }
    TframeInsertDateTime *dateTimeFrame() const { return m_frameDTNotes; }
    QLabel *newCodeLabel() const { return m_labNewCode; }
    QTabWidget *pages() const { return m_pages; }
    QPushButton *saveButton() const { return m_btnSave; }

private:
    // The window's builder, and one builder for each of its pages and its buttons.
    void buildControls();
    QWidget *buildGeneralPage();
    QWidget *buildNotePage();
    QLayout *buildButtons();
    QLineEdit *textEdit(const char *name, int maxLength);
    void showVendor(const Vendor &vendor);
    void setCodeEditable(bool editable);
    void formatPhone(QLineEdit *edit);

    InventoryItemEntryContext m_context;
    VendorData m_data;
    Vendor m_vendor; // the row being edited
    bool m_newCode = false;
    bool m_savePressed = false;
    QString m_savedCode;

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_edName = nullptr;
    QLineEdit *m_edStreet1 = nullptr;
    QLineEdit *m_edStreet2 = nullptr;
    QLineEdit *m_edCity = nullptr;
    QLineEdit *m_edState = nullptr;
    QLineEdit *m_edZipCode = nullptr;
    QLineEdit *m_edPhone = nullptr;
    QLineEdit *m_edFax = nullptr;
    QLineEdit *m_edContact = nullptr;
    QLineEdit *m_edCode = nullptr;
    QLineEdit *m_edAccount = nullptr;
    QLabel *m_labNewCode = nullptr;
    QPlainTextEdit *m_memoNote = nullptr;
    TframeInsertDateTime *m_frameDTNotes = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// The vendor entry of the Vendors center. sKey is a vendor's code, empty for a new vendor;
// sMode "cOpY" copies the keyed vendor into a new one. With boDelete the keyed vendor is
// deleted after the question, without the window, and sNewKey becomes "x". Otherwise sNewKey
// becomes the saved vendor's code when the window was closed by Save. sNewKey is cleared first.
void EditVendor(const InventoryContext &context, QWidget *AOwner, const QString &sKey, const QString &sMode,
    bool boDelete, QString &sNewKey);

// The vendor entry of the pop-up search and of the vendor combos: a new vendor named sName
// when a name is given or the key is empty, else the vendor with the code sKey. sNewKey
// becomes the saved code; it is cleared first and stays empty when the entry was not saved.
void EditVendorFromSearch(
    const InventoryContext &context, QWidget *AOwner, const QString &sKey, const QString &sName, QString &sNewKey);

// The not-in-list handler of an editable vendor combo: asks whether to add sNewValue, and on
// Yes opens the vendor entry for a new vendor of that name and sets the combo's text to the
// saved code (empty when the entry was cancelled). On No, boAccept becomes false and the combo
// is left to the caller, which keeps its old value.
void AddVendorNotInList(
    const InventoryContext &context, QComboBox *AComboBox, bool &boAccept, const QString &sNewValue);
