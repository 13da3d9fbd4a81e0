/*
 * Builds the code tab as a splitter with a fixed-width script editor beside a tree of the
 * available functions. Edits flow one way into the template: each text change writes the script
 * and emits changed(). refresh copies the template's script back under the m_showing guard, so
 * that copy is not reported as an edit, and then rebuilds the function tree.
 */
#include "platform/report/ui/ScriptEditor.h"

#include "platform/report/ScriptFunctions.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {
// Role on a function item that holds the bare name; category items leave it unset, so a double
// click on one reads an empty name and does nothing.
constexpr int NameRole = Qt::UserRole;
}

ScriptEditor::ScriptEditor(ReportTemplate *reportTemplate, ScriptFunctions functions, QWidget *parent)
    : QWidget(parent)
    , m_template(reportTemplate)
    , m_available(std::move(functions))
{
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    auto *codePanel = new QWidget(splitter);
    auto *codeLayout = new QVBoxLayout(codePanel);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    auto *codeLabel = new QLabel(QStringLiteral("&Code (runs before the first page):"), codePanel);
    m_code = new QPlainTextEdit(codePanel);
    m_code->setObjectName(QStringLiteral("edScript"));
    m_code->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    codeLabel->setBuddy(m_code);
    codeLayout->addWidget(codeLabel);
    codeLayout->addWidget(m_code, 1);

    auto *listPanel = new QWidget(splitter);
    auto *listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto *listLabel = new QLabel(QStringLiteral("&Functions:"), listPanel);
    m_functions = new QTreeWidget(listPanel);
    m_functions->setObjectName(QStringLiteral("tvFunctions"));
    m_functions->setHeaderHidden(true);
    listLabel->setBuddy(m_functions);
    listLayout->addWidget(listLabel);
    listLayout->addWidget(m_functions, 1);
    splitter->addWidget(codePanel);
    splitter->addWidget(listPanel);
    // When the splitter grows, the code panel takes three parts of the width to the list's two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter);

    connect(m_code, &QPlainTextEdit::textChanged, this, [this] {
        // Skips the change refresh makes itself and any change that leaves the script as it was,
        // so changed() fires only for real edits.
        if (m_showing || m_template->script == m_code->toPlainText())
            return;
        m_template->script = m_code->toPlainText();
        emit changed();
    });
    connect(m_functions, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString name = item->data(0, NameRole).toString();
        if (name.isEmpty())
            return;
        m_code->insertPlainText(name + QLatin1Char('('));
        m_code->setFocus();
    });
    refresh();
}

void ScriptEditor::refresh()
{
    m_showing = true;
    if (m_code->toPlainText() != m_template->script)
        m_code->setPlainText(m_template->script);
    m_showing = false;
    listFunctions();
}

void ScriptEditor::listFunctions()
{
    m_functions->clear();
    QTreeWidgetItem *category = nullptr;
    // Consecutive functions of one category share a top-level item, and a new one starts whenever
    // the category differs from the previous function's. E.g. Text, Text, Date, Text gives three
    // category items.
    for (const ScriptFunctionInfo &f : m_available.list()) {
        if (!category || category->text(0) != f.category) {
            category = new QTreeWidgetItem(m_functions, { f.category });
            category->setExpanded(true);
        }
        auto *item = new QTreeWidgetItem(category, { f.signature });
        item->setData(0, NameRole, f.name);
        item->setToolTip(0, f.signature);
    }
}

} // namespace report
