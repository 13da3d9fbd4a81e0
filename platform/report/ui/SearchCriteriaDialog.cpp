/*
 * Builds the search dialog: a scrolling column of criterion panels, a hidden message line, and OK
 * and Cancel. setCriteria replaces the panels, accept asks each panel in turn to validate and
 * stays open on the first refusal, and showSearchCriteriaDialog runs the dialog modally and copies
 * the criteria back only on acceptance.
 */
#include "platform/report/ui/SearchCriteriaDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace report {

SearchCriteriaDialogWindow::SearchCriteriaDialogWindow(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Search"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Enter the values to search for:"), this);
    layout->addWidget(intro);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    m_panelLayout = new QVBoxLayout(holder);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    // The trailing stretch keeps the panels packed at the top; setCriteria inserts each panel just
    // before it, at count() - 1.
    m_panelLayout->addStretch(1);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("labMessage"));
    m_message->setStyleSheet(QStringLiteral("color: #b00020"));
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_ok->setText(QStringLiteral("OK"));
    m_cancel->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SearchCriteriaDialogWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SearchCriteriaDialogWindow::reject);
    layout->addWidget(buttons);
    resize(480, 320);
}

SearchPanel *SearchCriteriaDialogWindow::createPanel(const SearchCriterion &criterion, QWidget *parent)
{
    // A factory that answers null falls through to the engine's panel for the criterion's
    // operator.
    if (m_panelFactory)
        if (SearchPanel *panel = m_panelFactory(criterion, parent))
            return panel;
    return new SearchPanel(SearchPanel::kindFor(criterion.op), criterion, parent);
}

void SearchCriteriaDialogWindow::setCriteria(
    const ReportTemplate &reportTemplate, const QList<SearchCriterion> &criteria)
{
    m_template = reportTemplate;
    // The panels of an earlier call are deleted first, so setCriteria can be called again on the
    // same dialog.
    qDeleteAll(m_panels);
    m_panels.clear();
    QWidget *holder = m_panelLayout->parentWidget();
    for (const SearchCriterion &c : criteria) {
        SearchPanel *panel = createPanel(c, holder);
        m_panelLayout->insertWidget(m_panelLayout->count() - 1, panel);
        // initialize is called here rather than from the panel's constructor, where a subclass's
        // override would not yet be dispatched.
        panel->initialize();
        m_panels.append(panel);
    }
    if (!m_panels.isEmpty())
        m_panels.first()->setFocus();
}

QList<SearchCriterion> SearchCriteriaDialogWindow::criteria() const
{
    QList<SearchCriterion> list;
    for (const SearchPanel *p : m_panels)
        list.append(p->criterion());
    return list;
}

void SearchCriteriaDialogWindow::accept()
{
    for (SearchPanel *p : m_panels) {
        if (!p->validate()) {
            m_message->setText(p->message());
            // A panel that refuses with an empty message, having shown its own box, leaves the
            // line hidden.
            m_message->setVisible(!p->message().isEmpty());
            return;
        }
    }
    m_message->hide();
    QDialog::accept();
}

bool showSearchCriteriaDialog(QWidget *owner, const ReportTemplate &reportTemplate, QList<SearchCriterion> &criteria)
{
    SearchCriteriaDialogWindow dialog(owner);
    dialog.setCriteria(reportTemplate, criteria);
    // On Cancel or close the caller's criteria stay as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    criteria = dialog.criteria();
    return true;
}

} // namespace report
