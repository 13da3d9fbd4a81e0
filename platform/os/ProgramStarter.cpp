/*
 * Builds the starter that launches a program detached, without waiting for it.
 */
#include "platform/os/ProgramStarter.h"

#include <QProcess>

namespace os {

ProgramStarter detachedProgramStarter()
{
    return [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (process.startDetached())
            return QString();
        const QString text = process.errorString();
        // An empty answer means started, so a failure without Qt's text gets a fixed message
        // instead.
        return text.isEmpty() ? QStringLiteral("The program could not be started.") : text;
    };
}

} // namespace os
