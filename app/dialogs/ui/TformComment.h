#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Add Comment": a memo for a free comment, saved or cancelled.
class TformComment : public QDialog
{
    Q_OBJECT
public:
    explicit TformComment(QWidget *parent = nullptr);

    bool savePressed() const { return m_savePressed; }
    // The comment when saved, else empty.
    QString comment() const;

    QPlainTextEdit *memo() const { return m_memoComment; }
    QPushButton *saveButton() const { return m_btnSave; }
    QPushButton *cancelButton() const { return m_btnCancel; }

private:
    QPlainTextEdit *m_memoComment;
    QPushButton *m_btnSave;
    QPushButton *m_btnCancel;
    bool m_savePressed = false;
};

// Asks for a comment; true with the text when "&Save" was pressed, false with empty text otherwise.
bool AskComment(QWidget *owner, QString &text);
