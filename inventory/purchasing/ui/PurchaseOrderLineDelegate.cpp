#include "inventory/purchasing/ui/PurchaseOrderLineDelegate.h"

#include "app/common/TypedValues.h"
#include "inventory/purchasing/PurchaseOrderLinesModel.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

PurchaseOrderLineDelegate::PurchaseOrderLineDelegate(PurchaseOrderLinesModel *model, QObject *parent)
    : MarkedCellDelegate(PurchaseOrderLinesModel::GreyedRole, QColor(), parent)
    , m_model(model)
{
}

QWidget *PurchaseOrderLineDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() == PurchaseOrderLinesModel::DescriptionColumn) {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cbItemDescription"));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const PurchaseItem &item : m_model->filteredItems())
            combo->addItem(item.description, item.number);
        combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        return combo;
    }
    if (index.column() == PurchaseOrderLinesModel::QuantityColumn
        || index.column() == PurchaseOrderLinesModel::CostColumn
        || index.column() == PurchaseOrderLinesModel::ReceivedCostColumn) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(index.column() == PurchaseOrderLinesModel::QuantityColumn ? QStringLiteral("edQuantity")
                                                                                      : QStringLiteral("edCost"));
        edit->setAlignment(Qt::AlignRight);
        return edit;
    }
    return MarkedCellDelegate::createEditor(parent, option, index);
}

void PurchaseOrderLineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() == PurchaseOrderLinesModel::DescriptionColumn) {
        auto *combo = static_cast<QComboBox *>(editor);
        const int found = combo->findData(index.data(Qt::EditRole).toLongLong());
        combo->setCurrentIndex(found);
        if (found < 0)
            combo->setEditText(index.data(Qt::DisplayRole).toString());
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(index.data(Qt::DisplayRole).toString());
        edit->selectAll();
        return;
    }
    MarkedCellDelegate::setEditorData(editor, index);
}

void PurchaseOrderLineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == PurchaseOrderLinesModel::DescriptionColumn) {
        auto *combo = static_cast<QComboBox *>(editor);
        // A typed description counts when it names an item of the list; anything else leaves the
        // line as it was.
        const int chosen = combo->findText(combo->currentText(), Qt::MatchFixedString);
        if (chosen >= 0 && combo->itemData(chosen).toLongLong() != index.data(Qt::EditRole).toLongLong())
            model->setData(index, combo->itemData(chosen));
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const QString text = edit->text();
        std::optional<double> value;
        if (text.trimmed().isEmpty())
            value = 0.0;
        else if (index.column() == PurchaseOrderLinesModel::CostColumn) {
            if (const std::optional<Money> cost = typed::parseMoney(text))
                value = cost->toDouble();
        } else {
            value = typed::parseNumber(text);
        }
        // Only a changed value runs its column's rule: passing through a cell changes nothing.
        if (value && *value != index.data(Qt::EditRole).toDouble())
            model->setData(index, *value);
        return;
    }
    MarkedCellDelegate::setModelData(editor, model, index);
}
