/*
 * Builds the "Add Comment" dialog, a memo beside Save and Cancel. Save's handler sets
 * m_savePressed before accepting, and comment() returns the memo text only while that flag is set.
 * AskComment runs the dialog modally and reads both.
 */
#include "app/dialogs/ui/TformComment.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformComment::TformComment(QWidget *parent)
    : QDialog(parent)
    , m_memoComment(new QPlainTextEdit(this))
    , m_btnSave(new QPushButton(QStringLiteral("&Save"), this))
    , m_btnCancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setWindowTitle(QStringLiteral("Add Comment"));
    resize(352, 301);
    // Tab moves focus on to Save instead of typing a tab character into the memo.
    m_memoComment->setTabChangesFocus(true);
    m_btnSave->setDefault(true);
    m_btnSave->setAutoDefault(false);
    m_btnCancel->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_memoComment, 1);
    layout->addLayout(buttons);
    setTabOrder(m_memoComment, m_btnSave);
    setTabOrder(m_btnSave, m_btnCancel);

    connect(m_btnSave, &QPushButton::clicked, this, [this] {
        m_savePressed = true;
        accept();
    });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TformComment::comment() const
{
    return m_savePressed ? m_memoComment->toPlainText() : QString();
}

bool AskComment(QWidget *owner, QString &text)
{
    TformComment form(owner);
    form.exec();
    text = form.comment();
    // Closing by Escape also leaves savePressed false and the text empty.
    return form.savePressed();
}
