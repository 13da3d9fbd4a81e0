#include "app/common/ui/CellEditors.h"

#include "app/common/TypedName.h"
#include "app/common/TypedValues.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <optional>

namespace celleditor {

QComboBox *pickerCombo(QWidget *parent, const QString &objectName)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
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

void commitNumber(const QLineEdit *edit, QAbstractItemModel *model, const QModelIndex &index, bool money)
{
    const QString text = edit->text();
    std::optional<double> value;
    if (text.trimmed().isEmpty())
        value = 0.0;
    else if (money) {
        if (const std::optional<Money> cost = typed::parseMoney(text))
            value = cost->toDouble();
    } else {
        value = typed::parseNumber(text);
    }
    if (value && *value != index.data(Qt::EditRole).toDouble())
        model->setData(index, *value);
}

} // namespace celleditor
