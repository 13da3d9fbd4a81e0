#pragma once

#include "app/dialogs/TypeListTable.h"

#include <QString>

class QComboBox;
class QToolButton;
class QWidget;

// An editable combo over a lookup table in an entry window. `checked` is the text the combo last
// settled on: the window keeps it so that a text the user declines to add goes back to it.
namespace typelist {

// The editable combo: it adds nothing itself and takes no more than a description's length.
QComboBox *newCombo(QWidget *parent, const QString &objectName);
// The "..." button beside it that opens the list's editor.
QToolButton *newEditButton(QWidget *parent, const QString &objectName, const QString &toolTip);

// Fills the combo with the table's descriptions, keeping its text; a database error is shown.
void loadCombo(QComboBox *combo, const TypeListTable &lookup);

// Shows a stored description, listed or not, and takes it as the settled text.
void showInCombo(QComboBox *combo, const QString &text, QString &checked);

// The user left the combo: an empty or listed text settles; a new one is offered for adding and
// either joins the list or gives way to the settled text.
void comboLeft(QComboBox *combo, const TypeListTable &lookup, QString &checked);

// The "..." button: the lookup-list editor, starting at the combo's text.
void editList(QWidget *owner, QComboBox *combo, const TypeListTable &lookup, QString &checked);

} // namespace typelist
