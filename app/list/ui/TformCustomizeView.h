#pragma once

#include "app/list/ListFields.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Customize List View": the column chooser of the list windows. The fields the metadata
// offers ("Sortable") are either among the "Selected Fields", in column order, or among the
// "Available Fields", kept in alphabetical order.
class TformCustomizeView : public QDialog
{
    Q_OBJECT
public:
    explicit TformCustomizeView(QWidget *owner = nullptr);

    void Load(const QStringList &columnList, const QList<ListFieldMetadata> &metadata);
    // The column list of the Selected entries in order, each with its default width and title.
    QStringList ColumnList() const;

    QListWidget *lbAvailable;
    QListWidget *lbSelected;
    QPushButton *btnInclude;
    QPushButton *btnIncludeAll;
    QPushButton *btnExclude;
    QPushButton *btnExcludeAll;
    QPushButton *btnMoveUp;
    QPushButton *btnMoveDown;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnHelp;

    void Include();
    void IncludeAll();
    void Exclude();
    void ExcludeAll();
    void MoveUp();
    void MoveDown();

private:
    void moveSelected(QListWidget *from, QListWidget *to, bool all);
    void updateButtons();
    const ListFieldMetadata *metadataOf(const QString &field) const;

    QList<ListFieldMetadata> m_metadata;
};

// Runs the chooser over the column list; on OK the list is rebuilt from the choice (widths back
// to their defaults) and the answer is true. Cancel leaves the list as it was.
bool ShowCustomizeView(
    QWidget *owner, const QString &tableName, QStringList &columnList, const QList<ListFieldMetadata> &metadata);
