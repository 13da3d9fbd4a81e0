/*
 * Builds the editors grid delegates share and reads them back. A combo's text is matched anew
 * against the combo's own item texts on each call, so pickedData and pickProblem judge the same
 * text the same way. A number box is stored through commitNumber, which refuses bad text with an
 * error box and marks the editor's parent widget; commitOpenNumber clears that mark, commits the
 * open editor and reads the mark back.
 */
#include "app/common/ui/CellEditors.h"

#include "app/common/Messages.h"
#include "app/common/TypedName.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/GridEditing.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <optional>

namespace celleditor {

namespace {

// Dynamic property on the viewport: true after a refusal since commitOpenNumber last cleared it.
const char *const RefusedMark = "celleditorRefused";

} // namespace

QComboBox *pickerCombo(QWidget *parent, const QString &objectName)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The completer comes with the editable line edit, so these calls must follow setEditable.
    combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    return combo;
}

namespace {

TypedNameMatch matchComboText(const QComboBox *combo)
{
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    return matchTypedName(names, combo->currentText());
}

} // namespace

QVariant pickedData(const QComboBox *combo)
{
    const TypedNameMatch match = matchComboText(combo);
    return match.picked() ? combo->itemData(match.index) : QVariant();
}

QString pickProblem(const QComboBox *combo, const QString &what)
{
    return typedNameProblem(matchComboText(combo), combo->currentText(), what);
}

void showCellText(QLineEdit *edit, const QModelIndex &index)
{
    edit->setText(index.data(Qt::DisplayRole).toString());
    edit->selectAll();
}

bool commitNumber(
    const QLineEdit *edit, QAbstractItemModel *model, const QModelIndex &index, bool money, const QString &what)
{
    QString refusal;
    const std::optional<double> value = typed::parseCellNumber(edit->text(), money, what, &refusal);
    if (!value) {
        Messages::error(refusal);
        // The grid's editors live on its viewport: the mark tells commitOpenNumber.
        if (QWidget *viewport = edit->parentWidget())
            viewport->setProperty(RefusedMark, true);
        return false;
    }
    // Storing only a changed value means entering a cell and leaving it again sends nothing to the
    // model.
    if (*value != index.data(Qt::EditRole).toDouble())
        model->setData(index, *value);
    return true;
}

bool commitOpenNumber(QAbstractItemView *view)
{
    QWidget *viewport = view->viewport();
    viewport->setProperty(RefusedMark, false);
    grid::commitOpenEditor(view);
    return !viewport->property(RefusedMark).toBool();
}

} // namespace celleditor
