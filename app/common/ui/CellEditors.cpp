#include "app/common/ui/CellEditors.h"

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

QVariant pickedData(const QComboBox *combo)
{
    const int chosen = combo->findText(combo->currentText(), Qt::MatchFixedString);
    return chosen >= 0 ? combo->itemData(chosen) : QVariant();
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
