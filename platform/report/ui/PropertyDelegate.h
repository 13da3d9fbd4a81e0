#pragma once

#include <QStyledItemDelegate>

namespace report {

// The editors of the designer's property editor, chosen by the property's type
// (PropertyModel::TypeRole): a number box for lengths, a drop-down list for choices and for
// names a property may take (views, fields), a font box with size and style, a colour name
// with a colour chooser, a picture file chooser, and a multi-line box for texts and code.
class PropertyDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    // The model did not take the value entered for the property in that row.
    void valueRefused(int row) const;
};

} // namespace report
