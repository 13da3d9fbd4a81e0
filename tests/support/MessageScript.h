#pragma once

#include "app/common/Messages.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace testsupport {

// The message boxes a test expects, in order, with the answer each gets. A box that was not
// expected, or one whose kind or text differs, fails the test; so does an expected box that
// never came by the time the script goes out of scope.
class MessageScript
{
public:
    MessageScript();
    ~MessageScript();
    MessageScript(const MessageScript &) = delete;
    MessageScript &operator=(const MessageScript &) = delete;

    MessageScript &expect(Messages::Kind kind, const QString &text, Messages::Answer answer = Messages::Answer::Ok);
    MessageScript &expectError(const QString &text) { return expect(Messages::Kind::Error, text); }
    MessageScript &expectWarning(const QString &text) { return expect(Messages::Kind::Warning, text); }
    MessageScript &expectInformation(const QString &text) { return expect(Messages::Kind::Information, text); }
    MessageScript &expectPlain(const QString &text) { return expect(Messages::Kind::Plain, text); }
    MessageScript &expectConfirm(const QString &text, bool yes)
    {
        return expect(Messages::Kind::Confirmation, text, yes ? Messages::Answer::Yes : Messages::Answer::No);
    }
    MessageScript &expectOkCancel(const QString &text, bool ok)
    {
        return expect(Messages::Kind::OkCancel, text, ok ? Messages::Answer::Ok : Messages::Answer::Cancel);
    }

    // Texts of every box shown while this script was installed.
    QStringList shown() const;
    int pending() const;

    class Presenter;

private:
    std::shared_ptr<Presenter> m_presenter;
    std::shared_ptr<Messages::Presenter> m_previous;
};

// Records every box, whatever its kind or text, and answers Ok: for texts that carry the
// database engine's own words. The presenter it replaced comes back with stop() or when the
// recorder goes.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void stop();
    // Kind and text of every box, in the order shown.
    const QList<QPair<Messages::Kind, QString>> &boxes() const;
    QList<Messages::Kind> kinds() const;

    class Presenter;

private:
    std::shared_ptr<Presenter> m_presenter;
    std::shared_ptr<Messages::Presenter> m_previous;
};

// The presenter the test main installs: every box fails the test unless a script expects it.
std::shared_ptr<Messages::Presenter> makeStrictPresenter();

} // namespace testsupport
