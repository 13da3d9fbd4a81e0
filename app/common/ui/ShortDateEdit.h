#pragma once

#include <QDateEdit>

// A date box in the program's short date format (ShortDateFormat), the form every window shows
// dates in. Besides Qt's editing of one part at a time, a whole date typed over the selected
// (or blank) box is taken: with one- or two-digit days and months, a two- or four-digit year and
// any one separator (typed::parseDateInFormat). Enter, Tab or leaving the box takes it; Esc, or a
// text that is no date, gives the former date back.
class ShortDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit ShortDateEdit(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // The date a whole typed text means; a null date when it means none.
    virtual QDate readTyped(const QString &text) const;

private:
    bool startsRetyping(const QKeyEvent *event) const;
    void settleRetyping();
    void showTyped(const QString &text);

    bool m_retyping = false;
    QDate m_dateBefore;
};
