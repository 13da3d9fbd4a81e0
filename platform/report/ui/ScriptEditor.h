#pragma once

#include "platform/report/ReportTemplate.h"
#include "platform/report/ScriptFunctions.h"

#include <QWidget>

class QPlainTextEdit;
class QTreeWidget;

namespace report {

// The designer's code tab: the template's script (run once before the first page; its
// functions serve the expressions) and the list of the functions the program adds, by
// category with their signatures. A double click on a function writes its name into the code.
class ScriptEditor : public QWidget
{
    Q_OBJECT
public:
    ScriptEditor(ReportTemplate *reportTemplate, ScriptFunctions functions, QWidget *parent = nullptr);

    void refresh();
    QPlainTextEdit *editor() const { return m_code; }
    QTreeWidget *functionList() const { return m_functions; }

signals:
    void changed();

private:
    void listFunctions();

    ReportTemplate *m_template;
    ScriptFunctions m_available;
    QPlainTextEdit *m_code;
    QTreeWidget *m_functions;
    bool m_showing = false;
};

} // namespace report
