#pragma once

#include "platform/report/SearchCriterion.h"

#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace report {

// One criterion in the search-criteria dialog. The engine has three kinds of panel: simple
// (one value), between (two values with "and" between them) and list (a value box, an Add
// button and the list of values). Each shows the criterion's name and operator, and for a
// criterion that is not mandatory a "Show all values" box (ticked: no restriction).
//
// Panels of a program replace the edit boxes by controls of their own (replaceEdits) and
// override initialize, showAllChanged and validate.
class SearchPanel : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Simple, Between, List };
    // Between and not between take the between panel, in list and not in list the list panel,
    // every other operator the simple one.
    static Kind kindFor(SearchOperator op);

    SearchPanel(Kind kind, const SearchCriterion &criterion, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    // The criterion; after a successful validate, with the values entered.
    const SearchCriterion &criterion() const { return m_criterion; }

    // Shows the criterion's present values.
    virtual void initialize();
    // Called when "Show all values" changes: the value controls are enabled exactly while it
    // is not ticked; the first of them gets the focus.
    virtual void showAllChanged(bool showAll);
    // Writes the entry into the criterion; false keeps the dialog open, message() says why.
    virtual bool validate();

    QString message() const { return m_message; }

    QLabel *captionLabel() const { return m_caption; }
    QLineEdit *editBox() const { return m_edit; }
    QLineEdit *secondEditBox() const { return m_edit2; }
    QLabel *andLabel() const { return m_and; }
    QListWidget *listBox() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    QCheckBox *showAllBox() const { return m_showAll; }

protected:
    // Puts `first` (and for a between panel `second`) where the edit boxes stand, hiding them.
    void replaceEdits(QWidget *first, QWidget *second = nullptr);
    // The controls that hold the value(s): the edit boxes or their replacements.
    QList<QWidget *> valueControls() const;
    void setMessage(const QString &message) { m_message = message; }
    bool showAllTicked() const;
    // The Add button: puts the text into the list unless it is empty or there already; the
    // value control then is emptied and gets the focus. Answers whether it was added.
    bool addToList(const QString &text);

    // The validation every kind ends with: the show-all flag from the box, the expression
    // from the values (ignored while show-all is ticked), a mandatory criterion refused
    // without a value, and a criterion without a value and not mandatory turned into show-all.
    // Between values must both be given and in order; each value must fit the field's type.
    bool finishValidation(const QStringList &values);

    SearchCriterion m_criterion;

private:
    Kind m_kind;
    QLabel *m_caption = nullptr;
    QLineEdit *m_edit = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QLabel *m_and = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QCheckBox *m_showAll = nullptr;
    QHBoxLayout *m_row = nullptr;
    QWidget *m_first = nullptr;
    QWidget *m_second = nullptr;
    QString m_message;
};

} // namespace report
