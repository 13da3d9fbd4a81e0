#pragma once

#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QModelIndex;
class QWidget;

// Editors that grid delegates share: a combo that picks an entry of its list by the typed text,
// and a box for a number or an amount typed as every number of the program is.
namespace celleditor {

// An editable combo that adds nothing the user types; the text completes from the list in a
// pop-up, whatever its case. The caller fills the list.
QComboBox *pickerCombo(QWidget *parent, const QString &objectName);

// The data of the entry the combo's text names, whatever its case, or of the one entry that
// begins with the text (matchTypedName); invalid when it picks none.
QVariant pickedData(const QComboBox *combo);

// Why the combo's text picks no entry, in a plain sentence naming `what` the entries are; empty
// when it picks one or holds nothing.
QString pickProblem(const QComboBox *combo, const QString &what);

// The cell's shown text in the box, all selected, so typing replaces it.
void showCellText(QLineEdit *edit, const QModelIndex &index);

// The box's number (an amount when `money`) into the cell: a blank box is 0. A text that is no
// number, or a number below zero, is refused with an error box naming the cell's `what`
// ("Quantity must be a number.") and leaves the cell as it was; so does the cell's own value,
// so passing through a cell runs no rule of its column. False when the text was refused.
bool commitNumber(
    const QLineEdit *edit, QAbstractItemModel *model, const QModelIndex &index, bool money, const QString &what);

// Stores what the view's open editor holds, as grid::commitOpenEditor does; false when the cell
// refused it (commitNumber said why), so a window stops its save and the user can correct the
// cell before anything is stored.
bool commitOpenNumber(QAbstractItemView *view);

} // namespace celleditor
