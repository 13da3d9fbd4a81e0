/*
 * Supplies the recipe-line editors and moves values between them and RecipeLinesModel. Columns
 * without a special editor fall back to the base delegate, which also paints greyed cells. The
 * item picker carries item numbers as its data, so the description column is read and written by
 * number, not by text.
 */
#include "inventory/recipes/ui/RecipeLineDelegate.h"

#include "app/common/Messages.h"
#include "app/common/ui/CellEditors.h"
#include "inventory/lines/ItemListOrder.h"
#include "inventory/recipes/RecipeLinesModel.h"
#include "inventory/recipes/RecipeNumbers.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>

RecipeLineDelegate::RecipeLineDelegate(RecipeLinesModel *model, QObject *parent)
    : MarkedCellDelegate(RecipeLinesModel::GreyedRole, QColor(), parent)
    , m_model(model)
{
}

QWidget *RecipeLineDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    switch (index.column()) {
    case RecipeLinesModel::DescriptionColumn: {
        QComboBox *combo = celleditor::pickerCombo(parent, QStringLiteral("lineItemEditor"));
        // The items come from the model, sorted by description, and each entry carries its item
        // number as data.
        QList<RecipeItemInfo> items = m_model->items().values();
        sortByName(items, &RecipeItemInfo::description);
        for (const RecipeItemInfo &item : std::as_const(items))
            combo->addItem(item.description, item.number);
        return combo;
    }
    case RecipeLinesModel::PortionColumn: {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("linePortionEditor"));
        auto *validator = new QDoubleValidator(edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    }
    case RecipeLinesModel::UnitColumn: {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("lineUnitEditor"));
        combo->addItems(recipeVolumeUnits());
        return combo;
    }
    default:
        return MarkedCellDelegate::createEditor(parent, option, index);
    }
}

void RecipeLineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    switch (index.column()) {
    case RecipeLinesModel::DescriptionColumn: {
        auto *combo = static_cast<QComboBox *>(editor);
        // The edit value is an item number. When the list lacks that number, findData returns -1
        // and no entry is selected.
        combo->setCurrentIndex(combo->findData(value.toLongLong()));
        break;
    }
    case RecipeLinesModel::PortionColumn:
        // The display text is used so the editor opens with the number as the grid formats it.
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
        break;
    case RecipeLinesModel::UnitColumn: {
        auto *combo = static_cast<QComboBox *>(editor);
        // A unit that is not among the volume units finds nothing, which leaves the combo with no
        // selection.
        combo->setCurrentIndex(combo->findText(value.toString(), Qt::MatchExactly));
        break;
    }
    default:
        MarkedCellDelegate::setEditorData(editor, index);
    }
}

void RecipeLineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    switch (index.column()) {
    case RecipeLinesModel::DescriptionColumn: {
        // A typed description counts when it names an item or begins the name of exactly one;
        // anything else leaves the line as it was and says why, once the editor has closed.
        const auto *combo = static_cast<QComboBox *>(editor);
        const QVariant chosen = celleditor::pickedData(combo);
        if (chosen.isValid()) {
            model->setData(index, chosen);
        } else if (const QString problem = celleditor::pickProblem(combo, QStringLiteral("inventory item"));
                   !problem.isEmpty()) {
            // invokeMethod needs a non-const object as its context, hence the const_cast. The
            // queued call runs only after setModelData has returned.
            QMetaObject::invokeMethod(
                const_cast<RecipeLineDelegate *>(this), [problem] { Messages::plain(problem); }, Qt::QueuedConnection);
        }
        break;
    }
    case RecipeLinesModel::PortionColumn: {
        const QString text = static_cast<QLineEdit *>(editor)->text();
        // Text that does not parse leaves the portion unchanged, except blank text, which sets the
        // portion to 0.
        if (const std::optional<double> portion = typedNumber(text))
            model->setData(index, *portion);
        else if (text.trimmed().isEmpty())
            model->setData(index, 0.0);
        break;
    }
    case RecipeLinesModel::UnitColumn:
        // The unit combo is not editable, so its text is one of the listed units, or empty when
        // the list is empty.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
        break;
    default:
        MarkedCellDelegate::setModelData(editor, model, index);
    }
}
