#pragma once

#include "reports/criteria/ReportLookup.h"

#include <QComboBox>
#include <QWidget>

class QToolButton;

// A drop-down list over a lookup table: the columns of the lookup's "Selected Fields" with
// titles and grid lines, 20 rows, the lookup field's value in the box. Typing completes from
// the listed values; only a listed value (or nothing) is accepted. F6 released in the box,
// or the search button beside it when the lookup shows one, asks for the pop-up search.
class LookupCombo : public QWidget
{
    Q_OBJECT
public:
    LookupCombo(LookupTableModel *model, const ReportLookupDefinition &definition, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void clear() { setText(QString()); }
    // The typed text is empty or one of the listed values (then it takes the list's spelling).
    bool holdsListedValue();

    QComboBox *combo() const { return m_combo; }
    QToolButton *searchButton() const { return m_button; }

signals:
    void popupSearchRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LookupTableModel *m_model;
    QComboBox *m_combo;
    QToolButton *m_button = nullptr;
};
