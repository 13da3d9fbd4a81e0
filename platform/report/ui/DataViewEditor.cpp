/*
 * Edits the data views of the template held by a DesignTarget: the list of views and the choice of
 * main view on the left, and on the right the chosen view's name, master link and sort order above
 * its SQL and a grid of test rows. Every handler finds the chosen DataView again by the list's
 * text, writes into it directly, and emits changed. Adding, deleting and renaming a view, or
 * changing the main view, also emit viewsChanged, and an edit to the SQL emits sqlChanged.
 * m_showing is set while code fills the widgets from the template, so the edit handlers, which
 * also fire on those changes, leave the template alone. refresh rebuilds both lists and keeps the
 * chosen view when it still exists.
 */
#include "platform/report/ui/DataViewEditor.h"

#include "platform/report/TemplateEditing.h"
#include "platform/report/ui/DictionaryViewDialog.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace report {

namespace {

// Splits on commas and trims each part. SkipEmptyParts drops only empty parts, and the trim check
// drops blank ones, so " a, ,b " gives ["a", "b"].
QStringList splitList(const QString &text)
{
    QStringList list;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            list.append(part.trimmed());
    return list;
}

// The reverse, for display: ["a", "b"] shows as "a, b", which splitList reads back as the same
// list.
QString joinList(const QStringList &list)
{
    return list.join(QLatin1String(", "));
}

} // namespace

DataViewEditor::DataViewEditor(DesignTarget &target, QWidget *parent)
    : QWidget(parent)
    , m_target(target)
{
    auto *layout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("DataSplitter"));
    splitter->addWidget(buildViewList());
    // Details sit above the SQL panel, and stretch factor 1 on index 1 gives the SQL panel any
    // extra height.
    auto *right = new QSplitter(Qt::Vertical, splitter);
    right->addWidget(buildViewDetails());
    right->addWidget(buildSqlEditor());
    right->setStretchFactor(1, 1);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);
    // Called last because it fills every widget the build functions created.
    refresh();
}

QWidget *DataViewEditor::buildViewList()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("Data &views:"), panel);
    m_views = new QListWidget(panel);
    m_views->setObjectName(QStringLiteral("lvViews"));
    label->setBuddy(m_views);
    layout->addWidget(label);
    layout->addWidget(m_views, 1);
    auto *fromDictionary = new QPushButton(QStringLiteral("New from &Dictionary..."), panel);
    fromDictionary->setObjectName(QStringLiteral("btnNewDictionaryView"));
    auto *fromSql = new QPushButton(QStringLiteral("New S&QL View"), panel);
    fromSql->setObjectName(QStringLiteral("btnNewSqlView"));
    m_delete = new QPushButton(QStringLiteral("De&lete View"), panel);
    m_delete->setObjectName(QStringLiteral("btnDeleteView"));
    layout->addWidget(fromDictionary);
    layout->addWidget(fromSql);
    layout->addWidget(m_delete);
    auto *form = new QFormLayout;
    m_mainView = new QComboBox(panel);
    m_mainView->setObjectName(QStringLiteral("cbMainView"));
    form->addRow(QStringLiteral("&Main view:"), m_mainView);
    layout->addLayout(form);
    connect(m_views, &QListWidget::currentRowChanged, this, &DataViewEditor::viewChosen);
    connect(fromDictionary, &QPushButton::clicked, this, &DataViewEditor::newDictionaryView);
    connect(fromSql, &QPushButton::clicked, this, &DataViewEditor::newSqlView);
    connect(m_delete, &QPushButton::clicked, this, &DataViewEditor::deleteView);
    // This signal also fires while refresh clears and refills the box; mainViewChosen ignores
    // those calls when m_showing is set or no entry is current.
    connect(m_mainView, &QComboBox::currentIndexChanged, this, &DataViewEditor::mainViewChosen);
    return panel;
}

QWidget *DataViewEditor::buildViewDetails()
{
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    m_name = new QLineEdit(panel);
    m_name->setObjectName(QStringLiteral("edViewName"));
    m_master = new QComboBox(panel);
    m_master->setObjectName(QStringLiteral("cbMaster"));
    m_masterFields = new QLineEdit(panel);
    m_masterFields->setObjectName(QStringLiteral("edMasterFields"));
    m_masterFields->setPlaceholderText(QStringLiteral("fields of the master, separated by commas"));
    m_detailFields = new QLineEdit(panel);
    m_detailFields->setObjectName(QStringLiteral("edDetailFields"));
    m_detailFields->setPlaceholderText(QStringLiteral("the matching fields of this view"));
    m_orderBy = new QLineEdit(panel);
    m_orderBy->setObjectName(QStringLiteral("edOrderBy"));
    m_orderBy->setPlaceholderText(QStringLiteral("fields separated by commas; add DESC to sort downwards"));
    form->addRow(QStringLiteral("&Name:"), m_name);
    form->addRow(QStringLiteral("Ma&ster view:"), m_master);
    form->addRow(QStringLiteral("Master &fields:"), m_masterFields);
    form->addRow(QStringLiteral("Detail f&ields:"), m_detailFields);
    form->addRow(QStringLiteral("&Sort by:"), m_orderBy);
    connect(m_name, &QLineEdit::editingFinished, this, &DataViewEditor::nameEdited);
    connect(m_master, &QComboBox::currentIndexChanged, this, &DataViewEditor::masterChosen);
    connect(m_masterFields, &QLineEdit::editingFinished, this, &DataViewEditor::linkEdited);
    connect(m_detailFields, &QLineEdit::editingFinished, this, &DataViewEditor::linkEdited);
    connect(m_orderBy, &QLineEdit::editingFinished, this, &DataViewEditor::orderEdited);
    return panel;
}

QWidget *DataViewEditor::buildSqlEditor()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("S&QL:"), panel);
    m_test = new QPushButton(QStringLiteral("&Test SQL"), panel);
    m_test->setObjectName(QStringLiteral("btnTestSql"));
    m_test->setToolTip(QStringLiteral("Runs the statement and shows its first %1 rows").arg(TestRows));
    bar->addWidget(label);
    bar->addStretch();
    bar->addWidget(m_test);
    layout->addLayout(bar);
    m_sql = new QPlainTextEdit(panel);
    m_sql->setObjectName(QStringLiteral("edSql"));
    m_sql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab moves focus to the next widget instead of inserting a tab into the SQL.
    m_sql->setTabChangesFocus(true);
    label->setBuddy(m_sql);
    layout->addWidget(m_sql, 2);
    m_message = new QLabel(panel);
    m_message->setObjectName(QStringLiteral("labSqlMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_message);
    m_resultModel = new QStandardItemModel(this);
    m_results = new QTableView(panel);
    m_results->setObjectName(QStringLiteral("grdTestRows"));
    m_results->setModel(m_resultModel);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->verticalHeader()->setDefaultSectionSize(m_results->fontMetrics().height() + 6);
    layout->addWidget(m_results, 3);
    // textChanged also fires on setPlainText from showView; sqlEdited ignores it through
    // m_showing.
    connect(m_sql, &QPlainTextEdit::textChanged, this, &DataViewEditor::sqlEdited);
    connect(m_test, &QPushButton::clicked, this, &DataViewEditor::testSql);
    return panel;
}

QStringList DataViewEditor::viewNames() const
{
    QStringList names;
    for (const DataView &v : m_target.reportTemplate().dataViews)
        names.append(v.name);
    return names;
}

void DataViewEditor::refresh()
{
    // The name is read before the list is cleared, because clearing drops the current item.
    const QString keep = currentView();
    m_showing = true;
    m_views->clear();
    m_views->addItems(viewNames());
    m_mainView->clear();
    m_mainView->addItems(viewNames());
    // findText answers -1 when the template's main view is not among the names, which leaves the
    // box showing nothing.
    m_mainView->setCurrentIndex(m_mainView->findText(m_target.reportTemplate().mainView, Qt::MatchFixedString));
    m_showing = false;
    // If the old view is gone (deleted, or renamed so the old text no longer matches), the first
    // view is chosen instead.
    if (!selectView(keep) && m_views->count() > 0)
        m_views->setCurrentRow(0);
    // Called directly so the details are shown even when no row change was signalled, e.g. with no
    // views at all, which disables every detail widget.
    viewChosen();
}

QString DataViewEditor::currentView() const
{
    return m_views->currentItem() ? m_views->currentItem()->text() : QString();
}

bool DataViewEditor::selectView(const QString &name)
{
    // Matching ignores case; an empty name answers false even if a view somehow had an empty name.
    const QList<QListWidgetItem *> found = m_views->findItems(name, Qt::MatchFixedString);
    if (name.isEmpty() || found.isEmpty())
        return false;
    m_views->setCurrentItem(found.first());
    return true;
}

DataView *DataViewEditor::current()
{
    // Looked up by name on each call, so the pointer follows renames and rebuilds; it is null when
    // no row is chosen or no view has that name.
    return m_target.reportTemplate().findView(currentView());
}

void DataViewEditor::viewChosen()
{
    showView(current());
}

void DataViewEditor::showView(const DataView *view)
{
    m_showing = true;
    const bool on = view != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *> {
             m_name, m_master, m_masterFields, m_detailFields, m_orderBy, m_sql, m_test, m_delete })
        w->setEnabled(on);
    m_name->setText(on ? view->name : QString());
    m_master->clear();
    m_master->addItem(QStringLiteral("(none)"), QString());
    for (const QString &name : viewNames())
        if (on && name.compare(view->name, Qt::CaseInsensitive) != 0)
            m_master->addItem(name, name);
    // findData answers -1 when the stored master is not listed, e.g. a deleted view, and qMax
    // turns that into "(none)"; the stored value itself is not changed here.
    m_master->setCurrentIndex(on ? qMax(0, m_master->findData(view->master, Qt::UserRole, Qt::MatchFixedString)) : 0);
    m_masterFields->setText(on ? joinList(view->masterFields) : QString());
    m_detailFields->setText(on ? joinList(view->detailFields) : QString());
    m_orderBy->setText(on ? joinList(view->orderBy) : QString());
    // The text is replaced only when it differs, since setPlainText resets the cursor and the undo
    // history.
    if (!on || m_sql->toPlainText() != view->sql)
        m_sql->setPlainText(on ? view->sql : QString());
    m_resultModel->clear();
    m_message->clear();
    m_showing = false;
}

bool DataViewEditor::addView(const BuiltView &built)
{
    ReportTemplate &t = m_target.reportTemplate();
    // A clashing name adds nothing and changes nothing.
    if (t.findView(built.view.name))
        return false;
    t.dataViews.append(built.view);
    // The new view becomes the main view when there is none or the stored one no longer exists.
    if (t.mainView.isEmpty() || !t.findView(t.mainView))
        t.mainView = built.view.name;
    t.criteria += built.criteria;
    // refresh keeps the previously chosen view, so the new one is selected afterwards.
    refresh();
    selectView(built.view.name);
    emit viewsChanged();
    emit changed();
    return true;
}

void DataViewEditor::newDictionaryView()
{
    BuiltView built;
    if (askDictionaryView(this, m_target.dictionary(), viewNames(), built))
        addView(built);
}

void DataViewEditor::newSqlView()
{
    QString name = QStringLiteral("View");
    // Picks the first free name: with View and View2 taken, the new view is View3, so addView
    // cannot refuse it.
    for (int i = 2; m_target.reportTemplate().findView(name); ++i)
        name = QStringLiteral("View") + QString::number(i);
    BuiltView built;
    built.view.name = name;
    addView(built);
    m_sql->setFocus();
}

void DataViewEditor::deleteView()
{
    const DataView *view = current();
    if (!view)
        return;
    if (!m_target.confirm(QStringLiteral("Delete the data view \"%1\" with its search criteria?").arg(view->name)))
        return;
    removeView(m_target.reportTemplate(), view->name);
    refresh();
    emit viewsChanged();
    emit changed();
}

void DataViewEditor::nameEdited()
{
    DataView *view = current();
    // A name that differs only in surrounding spaces counts as unchanged.
    if (m_showing || !view || m_name->text().trimmed() == view->name)
        return;
    const QString from = view->name;
    // On refusal, the box shows the old name again, and the message distinguishes an empty name
    // from a name already taken.
    if (!renameView(m_target.reportTemplate(), from, m_name->text())) {
        m_message->setText(m_name->text().trimmed().isEmpty()
                ? QStringLiteral("A data view needs a name.")
                : QStringLiteral("The report has a data view named \"%1\" already.").arg(m_name->text().trimmed()));
        m_name->setText(from);
        return;
    }
    const QString to = m_name->text().trimmed();
    // refresh would keep the old text, which no longer names a view, so the renamed view is
    // selected explicitly afterwards.
    refresh();
    selectView(to);
    emit viewsChanged();
    emit changed();
}

void DataViewEditor::masterChosen()
{
    DataView *view = current();
    if (m_showing || !view)
        return;
    view->master = m_master->currentData().toString();
    // Choosing "(none)" (empty data) also clears both linking lists in the view and in the boxes,
    // so no stale link fields remain.
    if (view->master.isEmpty()) {
        view->masterFields.clear();
        view->detailFields.clear();
        m_masterFields->clear();
        m_detailFields->clear();
    }
    emit changed();
}

void DataViewEditor::linkEdited()
{
    DataView *view = current();
    if (m_showing || !view)
        return;
    // Both lists are read again whichever box was edited, so they always match what the two boxes
    // show.
    view->masterFields = splitList(m_masterFields->text());
    view->detailFields = splitList(m_detailFields->text());
    emit changed();
}

void DataViewEditor::orderEdited()
{
    DataView *view = current();
    if (m_showing || !view)
        return;
    view->orderBy = splitList(m_orderBy->text());
    emit changed();
}

void DataViewEditor::sqlEdited()
{
    DataView *view = current();
    if (m_showing || !view)
        return;
    // What viewSql gives back is stored and compared, so an edit that leaves that result unchanged
    // emits nothing.
    const QString sql = viewSql(m_sql->toPlainText());
    if (sql == view->sql)
        return;
    view->sql = sql;
    emit sqlChanged();
    emit changed();
}

void DataViewEditor::mainViewChosen()
{
    // The index is -1 while the box is cleared during refresh.
    if (m_showing || m_mainView->currentIndex() < 0)
        return;
    m_target.reportTemplate().mainView = m_mainView->currentText();
    emit viewsChanged();
    emit changed();
}

void DataViewEditor::testSql()
{
    // Old rows and messages are cleared first, so a failed run never shows earlier results.
    m_resultModel->clear();
    m_message->clear();
    const DataView *view = current();
    if (!view)
        return;
    if (view->sql.isEmpty()) {
        m_message->setStyleSheet(QStringLiteral("color: #b00020;"));
        m_message->setText(QStringLiteral("The data view has no SQL."));
        return;
    }
    const ViewTestRun run = m_target.testRun(*view, TestRows);
    if (run.failed()) {
        m_message->setStyleSheet(QStringLiteral("color: #b00020;"));
        m_message->setText(run.error);
        return;
    }
    // Clears the error colour a failed run may have left.
    m_message->setStyleSheet(QString());
    // With TestRows at 20, 20 or more rows read "The first 20 rows.", one row reads "1 row." and
    // seven read "7 rows.".
    if (run.rows.size() >= TestRows)
        m_message->setText(QStringLiteral("The first %1 rows.").arg(TestRows));
    else
        m_message->setText(
            run.rows.size() == 1 ? QStringLiteral("1 row.") : QStringLiteral("%1 rows.").arg(run.rows.size()));
    m_resultModel->setColumnCount(int(run.columns.size()));
    m_resultModel->setHorizontalHeaderLabels(run.columns);
    for (const QVariantList &row : run.rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : row)
            items.append(new QStandardItem(v.isNull() ? QString() : v.toString()));
        m_resultModel->appendRow(items);
    }
    m_results->resizeColumnsToContents();
}

} // namespace report
