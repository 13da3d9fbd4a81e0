/*
 * Builds a read-only, frameless plain-text box whose Base colour is set to the Window colour, so
 * the notes read as part of the window.
 */
#include "app/common/ui/NotesText.h"

#include <QPlainTextEdit>

QPlainTextEdit *notesText(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *notes = new QPlainTextEdit(parent);
    notes->setObjectName(objectName);
    notes->setReadOnly(true);
    notes->setFrameShape(QFrame::NoFrame);
    notes->setPlainText(text);
    QPalette palette = notes->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    notes->setPalette(palette);
    return notes;
}
