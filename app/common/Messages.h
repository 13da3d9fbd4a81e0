#pragma once

#include <QString>
#include <memory>

// Every message box of the programs goes through this service, so that tests can state
// the boxes they expect and answer them. Windows and data classes call the static functions;
// the program installs the interactive presenter (WidgetMessagePresenter, with the windows),
// the test main a scripted one. The service itself shows nothing and links no widgets.
class Messages
{
public:
    // Confirmation asks Yes/No (or Yes/No/Cancel), OkCancel asks OK/Cancel.
    enum class Kind { Error, Warning, Information, Confirmation, Plain, OkCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    // What shows the boxes: the program's uses QMessageBox, tests a script. While none is
    // installed the text goes to the log and a question is answered No (Cancel where offered),
    // an OK/Cancel question Cancel.
    class Presenter
    {
    public:
        virtual ~Presenter() = default;
        // Answers Yes or No for a confirmation (Cancel only where cancel is offered), Ok or
        // Cancel for an OK/Cancel question, Ok otherwise.
        virtual Answer show(Kind kind, const QString &text, const QString &caption, bool withCancel) = 0;
        // A box whose `details` the user can open below the text. A presenter without such a
        // place shows them after the text, behind an empty line.
        virtual void showWithDetails(Kind kind, const QString &text, const QString &details, const QString &caption)
        {
            show(kind, details.isEmpty() ? text : text + QStringLiteral("\n\n") + details, caption, false);
        }
    };

    static void error(const QString &text, const QString &caption = {});
    static void warning(const QString &text, const QString &caption = {});
    static void information(const QString &text, const QString &caption = {});
    // Information with details the user can open (a list too long for the text itself).
    static void informationWithDetails(const QString &text, const QString &details, const QString &caption = {});
    static void plain(const QString &text, const QString &caption = {});
    // A Yes/No question: true for Yes.
    static bool confirm(const QString &text, const QString &caption = {});
    // A Yes/No/Cancel question.
    static Answer ask(const QString &text, const QString &caption = {});
    // An OK/Cancel question: true for OK.
    static bool confirmOk(const QString &text, const QString &caption = {});

    // The text of every window and data class whose record is not there (any more).
    static QString recordNotFoundText() { return QStringLiteral("Cannot find record"); }

    // Installs a presenter and answers the one it replaces (tests restore it).
    static std::shared_ptr<Presenter> install(std::shared_ptr<Presenter> presenter);
    static std::shared_ptr<Presenter> presenter();

    static QString kindName(Kind kind);
};
