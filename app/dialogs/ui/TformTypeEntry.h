#pragma once

#include "app/dialogs/TypeListTable.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The picture of the description box, applied as the user types: a letter that starts a word
// is typed as a capital; only letters, digits, blanks and . , ; : [ ] ( ) # & are accepted.
// Text put in by the program is shown as stored.
class TypeDescriptionMask : public QObject
{
    Q_OBJECT
public:
    explicit TypeDescriptionMask(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
};

// "Type List": edits a lookup table of descriptions. The description box edits the current
// row; moving to another row, adding, or OK posts it.
class TformTypeEntry : public QDialog
{
    Q_OBJECT
public:
    TformTypeEntry(TypeListTable table, QWidget *parent = nullptr);

    // Opens the table positioned on the row whose description equals startEntry ignoring case.
    void open(const QString &startEntry);
    void setCancelVisible(bool visible);

    // The buttons' and menu's work, callable from tests as a user would trigger them.
    void addItem();
    void deleteItem();
    void pressOk();
    void pressCancel();
    // Makes the given grid row current, posting the row being edited first.
    bool selectRow(int row);

    bool okPressed() const { return m_okPressed; }
    QString returnCode() const { return m_returnCode; }
    QString currentDescription() const;
    int currentRow() const { return m_current; }
    bool isEditing() const { return m_state != State::Browse; }

    QLineEdit *descriptionEdit() const { return m_edDescription; }
    QTableView *grid() const { return m_grid; }
    QPushButton *okButton() const { return m_btnOK; }
    QPushButton *cancelButton() const { return m_btnCancel; }
    QPushButton *addButton() const { return m_btnAdd; }
    QPushButton *deleteButton() const { return m_btnDelete; }
    QStringList gridTexts() const;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum class State { Browse, Edit, Insert };

    void configure();
    void reload(qint64 currentId);
    void showRow(qint64 currentId); // among the rows already read
    void showCurrent();
    void descriptionEdited(const QString &text);
    bool post();
    void cancelEdit();
    int savedRowCount() const;

    TypeListTable m_table;
    QLineEdit *m_edDescription;
    QTableView *m_grid;
    QStandardItemModel *m_model;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
    QPushButton *m_btnAdd;
    QPushButton *m_btnDelete;
    QMenu *m_popup;
    QList<TypeListTable::Row> m_rows; // the pending row of an insert is the last, id -1
    int m_current = -1;
    State m_state = State::Browse;
    bool m_updating = false;
    bool m_okPressed = false;
    QString m_returnCode;
};

// Opens the lookup-list editor on a lookup table. With a combo, the combo's text is where it
// starts and, after OK, the combo shows the chosen description and recordField (when given)
// receives it. Without a combo there is no "Cancel". True when OK was chosen.
bool EditTypeList(QWidget *owner, QComboBox *combo, const std::function<void(const QString &)> &recordField,
    const TypeListTable &lookup);

// The not-in-list answer of a lookup combo: asks whether to add the text and adds it, or
// clears accept when the user says no.
void AddTypeListItem(QObject *sender, const TypeListTable &lookup, const QString &newText, bool &accept);

// Fills a lookup combo with the table's descriptions, keeping its text.
void LoadTypeListCombo(QComboBox *combo, const TypeListTable &lookup);
