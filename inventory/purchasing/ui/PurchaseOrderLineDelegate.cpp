/*
 * Supplies the cell editors of the purchase order line grid: an item combo for the description
 * column, number boxes for the quantity and the two cost columns, and the base delegate's editor
 * elsewhere. setEditorData and setModelData pick out the combo by column and the number boxes by
 * their QLineEdit type, so any QLineEdit editor goes the number path, whatever its column.
 */
#include "inventory/purchasing/ui/PurchaseOrderLineDelegate.h"

#include "app/common/ui/CellEditors.h"
#include "app/common/ui/FormControls.h"
#include "inventory/purchasing/PurchaseOrderLinesModel.h"

#include <QComboBox>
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
        // The combo lists only the items the model's current filter lets through, each shown by
        // description with its item number as data, so an item outside the filter can't be picked
        // here.
        QComboBox *combo = celleditor::pickerCombo(parent, QStringLiteral("cbItemDescription"));
        for (const PurchaseItem &item : m_model->filteredItems())
            combo->addItem(item.description, item.number);
        return combo;
    }
    if (index.column() == PurchaseOrderLinesModel::QuantityColumn
        || index.column() == PurchaseOrderLinesModel::CostColumn
        || index.column() == PurchaseOrderLinesModel::ReceivedCostColumn) {
        // Both cost columns share the object name edCost; only the quantity column gets
        // edQuantity.
        return numberBox(index.column() == PurchaseOrderLinesModel::QuantityColumn ? QStringLiteral("edQuantity")
                                                                                   : QStringLiteral("edCost"),
            parent);
    }
    return MarkedCellDelegate::createEditor(parent, option, index);
}

void PurchaseOrderLineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() == PurchaseOrderLinesModel::DescriptionColumn) {
        auto *combo = static_cast<QComboBox *>(editor);
        // The cell's edit role holds the item number; findData gives -1 when that item is not in
        // the filtered list, for example after the vendor filter changed.
        const int found = combo->findData(index.data(Qt::EditRole).toLongLong());
        combo->setCurrentIndex(found);
        // In that case no row is current, and the line's stored description shows as text instead
        // of an empty box.
        if (found < 0)
            combo->setEditText(index.data(Qt::DisplayRole).toString());
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        celleditor::showCellText(edit, index);
        return;
    }
    MarkedCellDelegate::setEditorData(editor, index);
}

void PurchaseOrderLineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == PurchaseOrderLinesModel::DescriptionColumn) {
        // A typed description counts when it names an item of the list; anything else leaves the
        // line as it was.
        const QVariant chosen = celleditor::pickedData(static_cast<QComboBox *>(editor));
        // Nothing is written when no item matched or the same item was picked again, so setData
        // runs only for a real change of item.
        if (chosen.isValid() && chosen.toLongLong() != index.data(Qt::EditRole).toLongLong())
            model->setData(index, chosen);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // Only the cost column passes true here; the caption is Quantity for the quantity column
        // and Cost for both cost columns.
        celleditor::commitNumber(edit, model, index, index.column() == PurchaseOrderLinesModel::CostColumn,
            index.column() == PurchaseOrderLinesModel::QuantityColumn ? QStringLiteral("Quantity")
                                                                      : QStringLiteral("Cost"));
        return;
    }
    MarkedCellDelegate::setModelData(editor, model, index);
}
