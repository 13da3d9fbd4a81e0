#pragma once

#include "platform/report/ReportTemplate.h"
#include "platform/report/ui/SearchPanel.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace report {

// Makes the panel for one criterion; null leaves the criterion to the engine's own panel.
using SearchPanelFactory = std::function<SearchPanel *(const SearchCriterion &criterion, QWidget *parent)>;

// "Search": one panel per auto-search criterion of a report, OK and Cancel. OK validates every
// panel; the first that refuses keeps the dialog open and its reason shows under the panels
// (panels that show a message box of their own leave the line empty).
//
// The panels come from createPanel, which a program's dialog may override; by default it asks
// the dialog's panel factory and falls back on the engine's panels. Build with setCriteria
// after construction (and after setPanelFactory), so that an override is the one used.
class SearchCriteriaDialogWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SearchCriteriaDialogWindow(QWidget *parent = nullptr);

    void setPanelFactory(SearchPanelFactory factory) { m_panelFactory = std::move(factory); }
    void setCriteria(const ReportTemplate &reportTemplate, const QList<SearchCriterion> &criteria);
    // The criteria with the values entered (valid after the dialog was accepted).
    QList<SearchCriterion> criteria() const;

    QList<SearchPanel *> panels() const { return m_panels; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *messageLabel() const { return m_message; }
    const ReportTemplate &reportTemplate() const { return m_template; }

    void accept() override;

protected:
    virtual SearchPanel *createPanel(const SearchCriterion &criterion, QWidget *parent);

private:
    ReportTemplate m_template;
    SearchPanelFactory m_panelFactory;
    QList<SearchPanel *> m_panels;
    QVBoxLayout *m_panelLayout;
    QLabel *m_message;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// The engine's search-criteria dialog (see ReportEngine.h): shows a SearchCriteriaDialogWindow
// modally and writes the values back when it is accepted.
bool showSearchCriteriaDialog(QWidget *owner, const ReportTemplate &reportTemplate, QList<SearchCriterion> &criteria);

} // namespace report
