/*
 * Replaces the program's message-box presenter for the length of a test, and checks or records
 * every box the program shows. MessageScript and MessageRecorder each install their own presenter
 * when made, keep the one Messages::install hands back, and put it back when they end. The
 * script's presenter takes one expectation off the front of its queue per box, in order. The
 * recorder's presenter keeps every box and answers Ok.
 */
#include "tests/support/MessageScript.h"

#include <gtest/gtest.h>

namespace testsupport {

struct Expected
{
    Messages::Kind kind;
    QString text;
    Messages::Answer answer;
};

class MessageScript::Presenter : public Messages::Presenter
{
public:
    // Only the kind and the text are checked; the other two arguments are ignored.
    Messages::Answer show(Messages::Kind kind, const QString &text, const QString &, bool) override
    {
        shown.append(text);
        if (expected.isEmpty()) {
            ADD_FAILURE() << "Unexpected " << Messages::kindName(kind).toStdString() << " box: \"" << text.toStdString()
                          << "\"";
            // A box nobody expected gets a refusing answer (No to a confirmation, Cancel to
            // OkCancel, Ok otherwise), so the code under test does not go on as if a user had
            // agreed.
            if (kind == Messages::Kind::Confirmation)
                return Messages::Answer::No;
            return kind == Messages::Kind::OkCancel ? Messages::Answer::Cancel : Messages::Answer::Ok;
        }
        // A mismatched box still uses up its entry and gets that entry's answer, so one wrong box
        // does not shift the rest of the script onto later boxes.
        const Expected next = expected.takeFirst();
        EXPECT_EQ(Messages::kindName(next.kind).toStdString(), Messages::kindName(kind).toStdString())
            << "for the box \"" << text.toStdString() << "\"";
        EXPECT_EQ(next.text.toStdString(), text.toStdString());
        return next.answer;
    }

    QList<Expected> expected;
    QStringList shown;
};

MessageScript::MessageScript()
    : m_presenter(std::make_shared<Presenter>())
{
    m_previous = Messages::install(m_presenter);
}

MessageScript::~MessageScript()
{
    // Whatever is still queued was never shown; each such entry fails the test before the previous
    // presenter is put back.
    for (const Expected &left : m_presenter->expected)
        ADD_FAILURE() << "Expected " << Messages::kindName(left.kind).toStdString() << " box never shown: \""
                      << left.text.toStdString() << "\"";
    Messages::install(m_previous);
}

MessageScript &MessageScript::expect(Messages::Kind kind, const QString &text, Messages::Answer answer)
{
    m_presenter->expected.append({ kind, text, answer });
    return *this;
}

QStringList MessageScript::shown() const
{
    return m_presenter->shown;
}
int MessageScript::pending() const
{
    return int(m_presenter->expected.size());
}

class MessageRecorder::Presenter : public Messages::Presenter
{
public:
    Messages::Answer show(Messages::Kind kind, const QString &text, const QString &, bool) override
    {
        boxes.append({ kind, text });
        return Messages::Answer::Ok;
    }

    QList<QPair<Messages::Kind, QString>> boxes;
};

MessageRecorder::MessageRecorder()
    : m_presenter(std::make_shared<Presenter>())
{
    m_previous = Messages::install(m_presenter);
}

MessageRecorder::~MessageRecorder()
{
    stop();
}

void MessageRecorder::stop()
{
    // m_previous is cleared after restoring, so a second stop(), or the destructor after stop(),
    // does nothing and cannot reinstall over a later presenter.
    if (!m_previous)
        return;
    Messages::install(m_previous);
    m_previous.reset();
}

const QList<QPair<Messages::Kind, QString>> &MessageRecorder::boxes() const
{
    return m_presenter->boxes;
}

QList<Messages::Kind> MessageRecorder::kinds() const
{
    QList<Messages::Kind> kinds;
    for (const auto &box : m_presenter->boxes)
        kinds.append(box.first);
    return kinds;
}

std::shared_ptr<Messages::Presenter> makeStrictPresenter()
{
    // This is a script presenter with an empty queue: every box fails the test, and nothing checks
    // it for leftovers.
    return std::make_shared<MessageScript::Presenter>();
}

} // namespace testsupport
