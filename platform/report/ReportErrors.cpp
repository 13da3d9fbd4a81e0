/*
 * Builds the report error types and keeps a process-wide stack of error handlers. Each push gets a
 * fresh id from a counter, remove() takes out that id wherever it stands, and handle() asks only
 * the newest handler.
 */
#include "platform/report/ReportErrors.h"

#include <QList>

namespace report {

ReportError::ReportError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

MissingFieldError::MissingFieldError(const QString &dataView, const QString &field)
    : ReportError(QStringLiteral("Column not found: %1").arg(field))
    , m_dataView(dataView)
    , m_field(field)
{
}

namespace {

struct Entry
{
    int id;
    ErrorHandlers::Handler handler;
};

QList<Entry> &stack()
{
    static QList<Entry> entries;
    return entries;
}

int nextId = 1;

} // namespace

int ErrorHandlers::push(Handler handler)
{
    const int id = nextId++;
    stack().append({ id, std::move(handler) });
    return id;
}

void ErrorHandlers::remove(int id)
{
    QList<Entry> &entries = stack();
    // Scans from the newest entry. An id that is not on the stack leaves the stack unchanged, so
    // removing the same id twice does nothing.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entries[i].id == id) {
            entries.removeAt(i);
            return;
        }
    }
}

bool ErrorHandlers::handle(const std::exception &error)
{
    if (stack().isEmpty())
        return false;
    // A copy: the handler may show a box whose event loop lets a host come or go.
    const Handler handler = stack().last().handler;
    // An empty handler counts as declining, so the failure is reported as not handled.
    return handler && handler(error);
}

int ErrorHandlers::count()
{
    return int(stack().size());
}

} // namespace report
