#pragma once

#include "platform/report/DesignTarget.h"
#include "platform/report/DesignTreeModel.h"
#include "platform/report/PropertyModel.h"

#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTableView;
class QTreeView;

namespace report {

class BandLayoutView;
class CriteriaEditor;
class DataViewEditor;
class ReportPreview;
class ScriptEditor;

// "Report Designer": edits one report's template. The Design tab shows the page, the bands in
// print order and their elements as a tree beside a picture of the bands; the property editor
// under the tree edits what is chosen. The Data tab keeps the data views (from the dictionary
// or SQL, with a test run), the Criteria tab the stored search criteria, the Code tab the
// script with the list of functions, and the Preview tab lays the report out as it stands.
//
// File: Save (a report never saved asks for its name and folder), Save As..., Report
// Properties..., Close; closing with changes not saved asks whether to save them. The window
// keeps its size and place (first shown at 600 by 400, maximised) and its dividers.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    enum Tab { DesignTab, DataTab, CriteriaTab, CodeTab, PreviewTab };

    explicit ReportDesigner(DesignTarget &target, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    DesignTarget &target() const { return m_target; }
    ReportTemplate &reportTemplate() const { return m_target.reportTemplate(); }
    bool isModified() const;

    // --- choosing
    void select(const DesignNode &node);
    DesignNode selectedNode() const;
    // The band new elements go to: the chosen band, the band of the chosen element, else the
    // first detail band.
    int targetBand() const;

    // --- editing (the menu's commands without their dialogs)
    int addBand(BandKind kind);
    // Adds a group on a field of the main view with its header and footer; answers its index.
    int addGroup(const QString &name, const QString &field, bool newPage);
    // Adds an element to the target band at its next free place and chooses it.
    int addElement(ElementKind kind);
    int addField(const QString &view, const QString &field);
    // Deletes the chosen element, or the chosen band (a group band: the group with its header
    // and footer), after asking when it holds elements.
    void deleteSelected();
    // Moves the chosen element by millimetres.
    void nudge(double dx, double dy);
    // The fields a view delivers: the columns of its SQL, else its declared fields.
    QStringList fieldNames(const QString &view);

    // --- file
    bool save();
    bool saveAs();
    void showReportProperties();
    // Lays the report out on the Preview tab; false when it failed or was cancelled.
    bool showPreview();

    // --- parts
    QTabWidget *tabs() const { return m_tabs; }
    QTreeView *tree() const { return m_tree; }
    DesignTreeModel *treeModel() const { return m_treeModel; }
    QTableView *propertyGrid() const { return m_propertyGrid; }
    PropertyModel *propertyModel() const { return m_propertyModel; }
    BandLayoutView *layoutView() const { return m_layout; }
    DataViewEditor *dataEditor() const { return m_data; }
    CriteriaEditor *criteriaEditor() const { return m_criteria; }
    ScriptEditor *scriptEditor() const { return m_script; }
    ReportPreview *preview() const { return m_preview; }
    QLabel *statusLabel() const { return m_status; }
    QAction *action(const QString &objectName) const;

    void done(int result) override;

private:
    void buildMenu();
    QWidget *buildDesignTab();
    void buildTabs();
    QAction *menuAction(QMenu *menu, const QString &objectName, const QString &text, const QKeySequence &shortcut = {});
    void restoreLayout();
    void saveLayout();
    void templateChanged(bool structure);
    void nodeChosen();
    void tabChosen(int tab);
    void markSaved();
    void updateStatus();
    void addElementWithDialog(ElementKind kind);
    void addGroupWithDialog();
    // True when the window may close: nothing unsaved, or the user chose.
    bool mayClose();

    DesignTarget &m_target;
    ReportTemplate m_saved;
    bool m_propertiesChanged = false;
    bool m_refreshing = false;
    int m_lastTab = DesignTab;
    QHash<QString, QStringList> m_fieldCache;

    QTabWidget *m_tabs;
    QSplitter *m_designSplitter;
    QSplitter *m_treeSplitter;
    QTreeView *m_tree;
    DesignTreeModel *m_treeModel;
    QTableView *m_propertyGrid;
    PropertyModel *m_propertyModel;
    BandLayoutView *m_layout;
    DataViewEditor *m_data;
    CriteriaEditor *m_criteria;
    ScriptEditor *m_script;
    ReportPreview *m_preview;
    QLabel *m_status;
};

// Opens the designer on a report and returns when it closes.
void showReportDesigner(QWidget *owner, DesignTarget &target);

} // namespace report
