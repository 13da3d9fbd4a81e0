/*
 * Sends every message box through one process-wide presenter, held in a function-local shared
 * pointer that install swaps, handing back the old one. Each public function maps to a Kind; for
 * questions it turns the presenter's Answer into a bool or passes it on. With no presenter
 * installed, the text is logged as a warning and a fixed answer that changes nothing is returned.
 */
#include "app/common/Messages.h"

#include <QDebug>

namespace {

std::shared_ptr<Messages::Presenter> &currentPresenter()
{
    // Empty until install, so every box shown before then is only logged.
    static std::shared_ptr<Messages::Presenter> presenter;
    return presenter;
}

Messages::Answer present(Messages::Kind kind, const QString &text, const QString &caption, bool withCancel = false)
{
    // The pointer is copied before the call, so an install made from inside show cannot destroy
    // the presenter while it is still running.
    if (const std::shared_ptr<Messages::Presenter> presenter = currentPresenter())
        return presenter->show(kind, text, caption, withCancel);
    qWarning().noquote() << Messages::kindName(kind) << caption << text;
    // Nobody can answer: a question gets the answer that changes nothing.
    switch (kind) {
    case Messages::Kind::Confirmation:
        return withCancel ? Messages::Answer::Cancel : Messages::Answer::No;
    case Messages::Kind::OkCancel:
        return Messages::Answer::Cancel;
    default:
        return Messages::Answer::Ok;
    }
}

} // namespace

void Messages::error(const QString &text, const QString &caption)
{
    present(Kind::Error, text, caption);
}
void Messages::warning(const QString &text, const QString &caption)
{
    present(Kind::Warning, text, caption);
}
void Messages::information(const QString &text, const QString &caption)
{
    present(Kind::Information, text, caption);
}
void Messages::informationWithDetails(const QString &text, const QString &details, const QString &caption)
{
    if (const std::shared_ptr<Presenter> presenter = currentPresenter()) {
        presenter->showWithDetails(Kind::Information, text, details, caption);
        return;
    }
    // Without a presenter, the details are joined after an empty line, as the base showWithDetails
    // does, and then logged.
    present(Kind::Information, details.isEmpty() ? text : text + QStringLiteral("\n\n") + details, caption);
}

void Messages::plain(const QString &text, const QString &caption)
{
    present(Kind::Plain, text, caption);
}

bool Messages::confirm(const QString &text, const QString &caption)
{
    return present(Kind::Confirmation, text, caption) == Answer::Yes;
}

Messages::Answer Messages::ask(const QString &text, const QString &caption)
{
    return present(Kind::Confirmation, text, caption, true);
}

bool Messages::confirmOk(const QString &text, const QString &caption)
{
    return present(Kind::OkCancel, text, caption) == Answer::Ok;
}

std::shared_ptr<Messages::Presenter> Messages::install(std::shared_ptr<Presenter> presenter)
{
    auto previous = currentPresenter();
    // After the move, the old presenter is held only by `previous`, so the caller can restore it
    // by passing it back to install.
    currentPresenter() = std::move(presenter);
    return previous;
}

std::shared_ptr<Messages::Presenter> Messages::presenter()
{
    return currentPresenter();
}

QString Messages::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Error:
        return QStringLiteral("error");
    case Kind::Warning:
        return QStringLiteral("warning");
    case Kind::Information:
        return QStringLiteral("information");
    case Kind::Confirmation:
        return QStringLiteral("confirmation");
    case Kind::Plain:
        return QStringLiteral("plain");
    case Kind::OkCancel:
        return QStringLiteral("OK/Cancel question");
    }
    // Reached only for a value outside the enumerators, which gets an empty name.
    return {};
}
