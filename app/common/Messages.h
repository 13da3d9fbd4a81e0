#pragma once

#include <QString>
#include <memory>

class QWidget;

// Every message box of the programs goes through this service, so that tests can state
// the boxes they expect and answer them. Windows call the static functions; the program
// installs the interactive presenter, the test main a scripted one.
class Messages
{
public:
    // Confirmation asks Yes/No (or Yes/No/Cancel), OkCancel asks OK/Cancel.
    enum class Kind { Error, Warning, Information, Confirmation, Plain, OkCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    // What shows the boxes: the real one uses QMessageBox, tests a script.
    class Presenter
    {
    public:
        virtual ~Presenter() = default;
        // Answers Yes or No for a confirmation (Cancel only where cancel is offered), Ok or
        // Cancel for an OK/Cancel question, Ok otherwise.
        virtual Answer show(Kind kind, const QString &text, const QString &caption, bool withCancel) = 0;
    };

    static void error(const QString &text, const QString &caption = {});
    static void warning(const QString &text, const QString &caption = {});
    static void information(const QString &text, const QString &caption = {});
    static void plain(const QString &text, const QString &caption = {});
    // A Yes/No question: true for Yes.
    static bool confirm(const QString &text, const QString &caption = {});
    // A Yes/No/Cancel question.
    static Answer ask(const QString &text, const QString &caption = {});
    // An OK/Cancel question: true for OK.
    static bool confirmOk(const QString &text, const QString &caption = {});

    // Installs a presenter and answers the one it replaces (tests restore it).
    static std::shared_ptr<Presenter> install(std::shared_ptr<Presenter> presenter);
    static std::shared_ptr<Presenter> presenter();

    static QString kindName(Kind kind);
};

// The interactive presenter: a QMessageBox over the active window.
class WidgetMessagePresenter : public Messages::Presenter
{
public:
    Messages::Answer show(Messages::Kind kind, const QString &text, const QString &caption, bool withCancel) override;
};
