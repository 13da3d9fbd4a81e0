#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace report {

// Every failure of the report engine: a template that cannot be read, a view whose SQL fails,
// a script error. The text is meant for the user.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A field that the template needs is not among the fields its data view delivers. Callers
// recognise it by its type and show their own message; field() names the missing field.
class MissingFieldError : public ReportError
{
public:
    MissingFieldError(const QString &dataView, const QString &field);
    QString dataView() const { return m_dataView; }
    QString field() const { return m_field; }

private:
    QString m_dataView;
    QString m_field;
};

// The template's text is not a template of any format version this program reads.
class TemplateFormatError : public ReportError
{
public:
    using ReportError::ReportError;
};

// The user cancelled the run while script code ran or the database worked on a statement; the
// generator turns it into a cancelled document.
class RunCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "The report run was cancelled."; }
};

// A data source stopped a statement at the deadline it was given; the generator turns it into a
// ReportError naming the report, the data view and the limit.
class ReadTimeLimit : public std::exception
{
public:
    const char *what() const noexcept override { return "Reading the report's data took longer than allowed."; }
};

// The handlers through which report failures reach the user. Each report engine host pushes
// its handler while it lives; removing a handler brings back the one before it, so a host
// that lives shorter than another (a print from another window while the Reports center
// keeps its own) leaves the longer-lived host's handler in force.
class ErrorHandlers
{
public:
    // Answers true when it dealt with the failure.
    using Handler = std::function<bool(const std::exception &error)>;

    // Answers the handler's id for remove().
    static int push(Handler handler);
    // Removes the handler of that id, wherever it stands.
    static void remove(int id);
    // Hands the failure to the newest handler; false when there is none or it declined.
    static bool handle(const std::exception &error);
    static int count();
};

// Pushes a handler for the lifetime of the object.
class ScopedErrorHandler
{
public:
    explicit ScopedErrorHandler(ErrorHandlers::Handler handler)
        : m_id(ErrorHandlers::push(std::move(handler)))
    {
    }
    ~ScopedErrorHandler() { ErrorHandlers::remove(m_id); }
    ScopedErrorHandler(const ScopedErrorHandler &) = delete;
    ScopedErrorHandler &operator=(const ScopedErrorHandler &) = delete;

private:
    int m_id;
};

} // namespace report
