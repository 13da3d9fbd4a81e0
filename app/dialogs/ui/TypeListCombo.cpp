/*
 * Builds and drives an editable combo over a TypeListTable. loadCombo fills its list, while
 * showInCombo, comboLeft and editList keep the caller's `checked` string equal to the text the
 * combo last settled on. comboLeft compares the current text with `checked`, so only a changed,
 * unlisted text is offered to AddTypeListItem.
 */
#include "app/dialogs/ui/TypeListCombo.h"

#include "app/common/Messages.h"
#include "app/dialogs/ui/TformTypeEntry.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace typelist {

QComboBox *newCombo(QWidget *parent, const QString &objectName)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setEditable(true);
    // NoInsert keeps Enter from adding typed text to the list; new entries reach the list only
    // through comboLeft and the table.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(TypeListTable::DescriptionLength);
    return combo;
}

QToolButton *newEditButton(QWidget *parent, const QString &objectName, const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(QStringLiteral("..."));
    button->setToolTip(toolTip);
    return button;
}

void loadCombo(QComboBox *combo, const TypeListTable &lookup)
{
    try {
        LoadTypeListCombo(combo, lookup);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

void showInCombo(QComboBox *combo, const QString &text, QString &checked)
{
    // findText gives -1 for an unlisted text, which clears the selection; setEditText then shows
    // the text anyway.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    combo->setEditText(text);
    checked = text;
}

void comboLeft(QComboBox *combo, const TypeListTable &lookup, QString &checked)
{
    const QString text = combo->currentText();
    if (text == checked)
        return;
    if (text.isEmpty() || combo->findText(text, Qt::MatchExactly) >= 0) {
        checked = text;
        return;
    }
    bool accept = true;
    // AddTypeListItem may clear `accept`; the typed text is then replaced by the last settled one.
    AddTypeListItem(combo, lookup, text, accept);
    if (!accept) {
        combo->setEditText(checked);
        return;
    }
    checked = text;
    // After an add, the list is reloaded so the new description is in it, then selected by its
    // exact text.
    loadCombo(combo, lookup);
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

void editList(QWidget *owner, QComboBox *combo, const TypeListTable &lookup, QString &checked)
{
    try {
        EditTypeList(owner, combo, {}, lookup);
        checked = combo->currentText();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

} // namespace typelist
