#pragma once

#include "app/list/ListFields.h"
#include "app/list/ListLayout.h"
#include "app/list/ListQueryBuilder.h"
#include "app/services/ui/TChildForm.h"
#include "platform/db/Database.h"

#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QVBoxLayout;
class ListQueryModel;

// An owner's command run from the list (New, Edit, ...); it gets the action that ran it.
using TActionProcedure = std::function<void(QObject *sender)>;

// The one list window of the program: a grid over one table whose columns, find fields and
// field types come from the field metadata of the system database. It offers a find panel,
// sorting by a click on a column title, a column chooser, a per-user layout, a no-data
// notice and the hooks through which its owner supplies the commands. It never writes to
// its table.
class TformChildList : public TChildForm
{
    Q_OBJECT
public:
    explicit TformChildList(QWidget *aOwner = nullptr);
    TformChildList(QWidget *aOwner, QWidget *aParent);
    ~TformChildList() override;

    // Properties, set in this order by the owners: the caption names the layout's key, so it
    // comes before the registry path; the system connection and the key and name fields come
    // before the field table, which reads the metadata.
    void SetListCaption(const QString &value);
    QString ListCaption() const { return m_caption; }
    void SetDataConnection(const db::Database &value) { m_dataConnection = value; }
    db::Database DataConnection() const { return m_dataConnection; }
    void SetSystemDataConnection(const db::Database &value) { m_systemDataConnection = value; }
    virtual void SetListRegistryPath(const QString &value);
    QString PrimaryKeyField() const { return m_primaryKeyField; }
    void SetPrimaryKeyField(const QString &value);
    QString CenterKeyField() const { return m_centerKeyField; }
    void SetCenterKeyField(const QString &value) { m_centerKeyField = value; }
    QString CenterNameField() const { return m_centerNameField; }
    void SetCenterNameField(const QString &value);
    QString SortField() const { return m_query.sortField(); }
    void SetSortField(const QString &value) { m_query.setSortField(value); }
    bool AscendingSort() const { return m_query.ascending(); }
    void SetFieldTableName(const QString &value);
    virtual void SetNoDataMessage(const QString &value);
    QString KeyValue() const { return GetKeyValue(); }
    QString FindText() const;
    void SetFindText(const QString &value);
    // The find combo's text: the field's alias.
    QString FindField() const;
    void SetFindField(const QString &value);
    bool FindActive() const;
    void SetFindActive(bool value);
    bool HaveFieldInfo() const { return m_haveFieldInfo; }

    QString GetKeyValue() const;
    // The current row's value of a column as text; throws DbError when the query has no such column.
    QString GetFieldValue(const QString &sFieldName) const;
    // Appends the key of every selected row; the current row becomes the last of them.
    void GetSelectedList(QStringList &slList);
    // Selects the rows of the keys the list holds and brings the first of them into view as the
    // current row; keys the list does not hold are passed over.
    void SelectKeys(const QStringList &keys);
    // Both are virtual: a list that shows more than its grid follows every run, including the
    // runs that sorting, finding and the column chooser start.
    virtual void RefreshTheQuery(const QString &sFindValue);
    virtual void RunQuery(const QString &sFindValue);
    void PassFindInfo(const QString &sFindValue, const QString &sFindField, bool boShowPanel);
    void SetFieldList();
    void SetNewAction(TActionProcedure anAction);
    void SetCopyAction(TActionProcedure anAction);
    void SetEditAction(TActionProcedure anAction);
    void SetDeleteAction(TActionProcedure anAction);
    void SetViewAction(TActionProcedure anAction);
    void SetPrintAction(TActionProcedure anAction);
    void SetMarkFavoriteAction(TActionProcedure anAction);
    void SetChangePasswordAction(TActionProcedure anAction);
    void SetPreviewAction(TActionProcedure anAction);
    void SetPopupSearchMode();
    void GoToLast();
    void SetCustomPanel(QWidget *aPanel);

    // The column chooser over this list; on OK the list runs again.
    void actCustomizeViewExecute();
    // A click on the title of a column.
    void SortByTitle(const QString &field);
    void FindNow();
    void CancelFind();

    // The column list: "field<TAB>width<TAB>title" per shown column, in order.
    QStringList ColumnList() const { return m_columnList; }
    void SetColumnList(const QStringList &lines) { m_columnList = lines; }
    QString BaseSQL() const { return m_query.baseSelect(); }
    const ListQueryBuilder &Query() const { return m_query; }

    QTableView *gridList;
    ListQueryModel *queryList;
    QFrame *panelFind;
    QLineEdit *edFind;
    QComboBox *cbFields;
    QPushButton *btnFindNow;
    QPushButton *btnCancelFind;
    QPushButton *btnClose;
    QLabel *panelNoData;

    QAction *actNew;
    QAction *actCopyRecord;
    QAction *actEdit;
    QAction *actDelete;
    QAction *actViewRecord;
    QAction *actPrint;
    QAction *actPreview;
    QAction *actMarkAsFavorite;
    QAction *actChangePassword;
    QAction *actFindRecord;
    QAction *actCancelFind;
    QAction *actCustomizeView;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

    // For lists that place more beside their grid: the area that holds the grid (and the
    // no-data notice) and the window's layout below the find panel.
    QWidget *ListArea() const;
    QVBoxLayout *BodyLayout() const { return m_bodyLayout; }
    // A list without the no-data notice shows an empty grid for an empty result.
    void SetNoDataPanelUsed(bool value);
    bool NoDataPanelUsed() const { return m_noDataPanelUsed; }

private:
    // The window's builder, and one builder for each of its panels.
    void build();
    void buildFindPanel();
    void buildGrid();
    void buildNoDataPanel();
    QAction *hookAction(const QString &caption, const QKeySequence &shortcut, TActionProcedure &hook);
    void setHook(TActionProcedure &hook, QAction *action, TActionProcedure anAction);
    void LoadFieldInfo();
    void BuildBaseSQL();
    void readTableShape();
    FindClause AddFindClause();
    void openAndLocate(const ListStatement &statement, const QString &key, bool report);
    void applyColumns();
    void showSortIndicator();
    void rememberWidth(int section, int newSize);
    void showNoData();
    void setFindColour(bool findInEffect);
    void selectComboEntry(const QString &aliasOrField);
    QString comboField() const; // the field of the selected find entry
    // The find entry to select again once the combo is refilled, and selecting it (else the first).
    QString findFieldToKeep() const;
    void restoreFindField(const QString &remembered);
    void gridDoubleClicked();
    int charsToPixels(int chars) const;
    int pixelsToChars(int pixels) const;

    db::Database m_dataConnection;
    db::Database m_systemDataConnection;
    QString m_caption;
    QString m_primaryKeyField;
    QString m_centerKeyField;
    QString m_centerNameField;
    QString m_findTableName;
    bool m_haveFieldInfo = false;
    bool m_shapeRead = false;
    QStringList m_moneyFields;
    bool m_findInEffect = false;
    bool m_applyingColumns = false;
    ListLayout m_layout;
    ListQueryBuilder m_query;
    QList<ListFieldMetadata> m_metadata;
    QStringList m_columnList;
    QStringList m_appliedColumns;
    QStackedWidget *m_gridStack;
    QHBoxLayout *m_findLayout;
    QVBoxLayout *m_bodyLayout;
    bool m_noDataPanelUsed = true;
    // The last run of the query failed: the grid shows no rows, but not the no-data notice.
    bool m_queryFailed = false;

    TActionProcedure FNewActionProcedure, FCopyActionProcedure, FEditActionProcedure, FDeleteActionProcedure,
        FViewActionProcedure, FPrintActionProcedure, FPreviewActionProcedure, FMarkFavoriteProcedure,
        FChangePasswordProcedure;
};
