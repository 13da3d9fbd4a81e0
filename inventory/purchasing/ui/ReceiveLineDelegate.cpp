/*
 * Supplies the receiving grid's editors: number boxes for the received quantity and cost, an
 * optional date picker for the received date, and the base delegate's editors elsewhere.
 * setEditorData and setModelData choose by editor type rather than column, checking for the date
 * picker before the line edit, so both directions match whatever createEditor made.
 */
#include "inventory/purchasing/ui/ReceiveLineDelegate.h"

#include "app/common/TypedValues.h"
#include "app/common/ui/CellEditors.h"
#include "app/common/ui/FormControls.h"
#include "inventory/list/ui/OptionalDateEdit.h"
#include "inventory/purchasing/ReceiveLinesModel.h"

#include <QLineEdit>

ReceiveLineDelegate::ReceiveLineDelegate(QObject *parent)
    : CheckClickDelegate(ReceiveLinesModel::GreyedRole, QColor(), false, parent)
{
}

QWidget *ReceiveLineDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    switch (index.column()) {
    case ReceiveLinesModel::QuantityReceivedColumn:
    case ReceiveLinesModel::ReceivedCostColumn:
        return numberBox(index.column() == ReceiveLinesModel::QuantityReceivedColumn
                ? QStringLiteral("edQuantityReceived")
                : QStringLiteral("edReceivedCost"),
            parent);
    case ReceiveLinesModel::DateReceivedColumn: {
        auto *picker = new OptionalDateEdit(parent);
        picker->setObjectName(QStringLiteral("dtcLineReceived"));
        picker->setCalendarPopup(true);
        return picker;
    }
    default:
        return CheckClickDelegate::createEditor(parent, option, index);
    }
}

void ReceiveLineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *picker = qobject_cast<OptionalDateEdit *>(editor)) {
        // The cell's value is handed over as a QDate; an empty cell gives an invalid one.
        picker->setValue(index.data(Qt::EditRole).toDate());
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(typed::formatNumber(index.data(Qt::EditRole).toDouble(), 5));
        // Selecting the whole text lets the first keystroke replace the number shown.
        edit->selectAll();
        return;
    }
    CheckClickDelegate::setEditorData(editor, index);
}

void ReceiveLineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *picker = qobject_cast<OptionalDateEdit *>(editor)) {
        // The date is written back only when it differs, so closing the picker untouched leaves
        // the model alone.
        if (picker->value() != index.data(Qt::EditRole).toDate())
            model->setData(index, picker->value());
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // Unlike the order entry's cost column, both number columns here pass false; the caption
        // is Quantity or Cost.
        celleditor::commitNumber(edit, model, index, false,
            index.column() == ReceiveLinesModel::QuantityReceivedColumn ? QStringLiteral("Quantity")
                                                                        : QStringLiteral("Cost"));
        return;
    }
    CheckClickDelegate::setModelData(editor, model, index);
}
