#include "app/common/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

std::shared_ptr<Messages::Presenter> &currentPresenter()
{
    static std::shared_ptr<Messages::Presenter> presenter = std::make_shared<WidgetMessagePresenter>();
    return presenter;
}

Messages::Answer present(Messages::Kind kind, const QString &text, const QString &caption, bool withCancel = false)
{
    return currentPresenter()->show(kind, text, caption, withCancel);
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
    return {};
}

Messages::Answer WidgetMessagePresenter::show(
    Messages::Kind kind, const QString &text, const QString &caption, bool withCancel)
{
    QWidget *parent = QApplication::activeWindow();
    const QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
    switch (kind) {
    case Messages::Kind::Error:
        QMessageBox::critical(parent, title, text);
        return Messages::Answer::Ok;
    case Messages::Kind::Warning:
        QMessageBox::warning(parent, title, text);
        return Messages::Answer::Ok;
    case Messages::Kind::Information:
        QMessageBox::information(parent, title, text);
        return Messages::Answer::Ok;
    case Messages::Kind::Plain: {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
        box.exec();
        return Messages::Answer::Ok;
    }
    case Messages::Kind::Confirmation: {
        auto buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel)
            buttons |= QMessageBox::Cancel;
        const auto answer = QMessageBox::question(parent, title, text, buttons);
        if (answer == QMessageBox::Yes)
            return Messages::Answer::Yes;
        if (answer == QMessageBox::Cancel)
            return Messages::Answer::Cancel;
        return Messages::Answer::No;
    }
    case Messages::Kind::OkCancel: {
        const auto answer = QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel);
        return answer == QMessageBox::Ok ? Messages::Answer::Ok : Messages::Answer::Cancel;
    }
    }
    return Messages::Answer::Ok;
}
