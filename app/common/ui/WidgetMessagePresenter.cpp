/*
 * Turns each message kind into a modal QMessageBox over whichever window is active, and turns the
 * button pressed into a Messages::Answer. show covers every kind, with Yes/No(/Cancel) or
 * Ok/Cancel for the kinds that ask something. showWithDetails shows one Ok box with a details
 * section.
 */
#include "app/common/ui/WidgetMessagePresenter.h"

#include <QApplication>
#include <QMessageBox>

Messages::Answer WidgetMessagePresenter::show(
    Messages::Kind kind, const QString &text, const QString &caption, bool withCancel)
{
    // With no active window the parent is null and the box has no owner window.
    QWidget *parent = QApplication::activeWindow();
    // An empty caption falls back to the application's display name.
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
    // Plain is built by hand because QMessageBox has no static helper for a box without an icon.
    case Messages::Kind::Plain: {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
        box.exec();
        return Messages::Answer::Ok;
    }
    case Messages::Kind::Confirmation: {
        auto buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel)
            buttons |= QMessageBox::Cancel;
        // Cancel is one of the buttons only when withCancel is set, so without it the answer is
        // always Yes or No.
        const auto answer = QMessageBox::question(parent, title, text, buttons);
        if (answer == QMessageBox::Yes)
            return Messages::Answer::Yes;
        if (answer == QMessageBox::Cancel)
            return Messages::Answer::Cancel;
        // Any answer other than Yes or Cancel counts as No, including a box closed without a
        // button.
        return Messages::Answer::No;
    }
    case Messages::Kind::OkCancel: {
        const auto answer = QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel);
        // Any answer but Ok counts as Cancel.
        return answer == QMessageBox::Ok ? Messages::Answer::Ok : Messages::Answer::Cancel;
    }
    }
    // Reached only for a kind value outside the listed ones.
    return Messages::Answer::Ok;
}

void WidgetMessagePresenter::showWithDetails(
    Messages::Kind kind, const QString &text, const QString &details, const QString &caption)
{
    // Information, Confirmation and OkCancel keep the information icon here, and each box gets
    // only an Ok button.
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case Messages::Kind::Error:
        icon = QMessageBox::Critical;
        break;
    case Messages::Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Messages::Kind::Plain:
        icon = QMessageBox::NoIcon;
        break;
    default:
        break;
    }
    QMessageBox box(icon, caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text, QMessageBox::Ok,
        QApplication::activeWindow());
    box.setDetailedText(details);
    box.exec();
}
