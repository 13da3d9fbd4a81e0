#include "app/common/ui/ShortDateEdit.h"

#include "app/common/InternationalFormats.h"
#include "app/common/TypedValues.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Longer than any date a user types in any format.
constexpr int LongestTypedDate = 40;

bool isPrintable(const QKeyEvent *event)
{
    return !event->text().isEmpty() && event->text().at(0).isPrint()
        && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

} // namespace

ShortDateEdit::ShortDateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QtDateFormat(ShortDateFormat));
}

QDate ShortDateEdit::readTyped(const QString &text) const
{
    return typed::parseDateInFormat(text, displayFormat());
}

// While a whole date is being typed the box holds whatever the user typed so far; it is read
// when the typing ends.
QValidator::State ShortDateEdit::validate(QString &input, int &pos) const
{
    if (!m_retyping)
        return QDateEdit::validate(input, pos);
    return input.size() <= LongestTypedDate ? QValidator::Intermediate : QValidator::Invalid;
}

bool ShortDateEdit::startsRetyping(const QKeyEvent *event) const
{
    if (!isPrintable(event) || isReadOnly())
        return false;
    const QLineEdit *edit = lineEdit();
    const bool allSelected = !edit->text().isEmpty() && edit->selectedText() == edit->text();
    const bool blank = !specialValueText().isEmpty() && date() == minimumDate();
    return allSelected || blank;
}

void ShortDateEdit::settleRetyping()
{
    if (!m_retyping)
        return;
    const QDate typed = readTyped(lineEdit()->text());
    m_retyping = false;
    const bool fits = typed.isValid() && typed >= minimumDate() && typed <= maximumDate();
    setDate(fits ? typed : m_dateBefore);
}

// Qt's date box reads its text back into parts whenever the text or the cursor moves; while a
// whole date is typed the box shows the typed text without telling it.
void ShortDateEdit::showTyped(const QString &text)
{
    QLineEdit *edit = lineEdit();
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

void ShortDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (!m_retyping && startsRetyping(event)) {
        m_retyping = true;
        m_dateBefore = date();
        showTyped(QString());
    }
    if (!m_retyping) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    QLineEdit *edit = lineEdit();
    if (isPrintable(event)) {
        if (edit->text().size() < LongestTypedDate)
            showTyped(edit->text() + event->text());
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        showTyped(edit->text().chopped(std::min<qsizetype>(1, edit->text().size())));
        event->accept();
        return;
    case Qt::Key_Escape:
        m_retyping = false;
        setDate(m_dateBefore);
        event->accept();
        return;
    default:
        // Enter, the arrows: the typed date is taken first, then the key does what it does.
        settleRetyping();
        QDateEdit::keyPressEvent(event);
        return;
    }
}

// Tab moves on from part to part of the date, or out of the box: the typed date is taken first.
bool ShortDateEdit::focusNextPrevChild(bool next)
{
    settleRetyping();
    return QDateEdit::focusNextPrevChild(next);
}

void ShortDateEdit::focusOutEvent(QFocusEvent *event)
{
    settleRetyping();
    QDateEdit::focusOutEvent(event);
}
