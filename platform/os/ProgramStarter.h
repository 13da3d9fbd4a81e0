#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace os {

// Starts a program without waiting for it to end. Answers the system's text for the error
// when it could not be started, an empty text when it started.
using ProgramStarter = std::function<QString(const QString &program, const QStringList &arguments)>;

// Starts the program as a detached process.
ProgramStarter detachedProgramStarter();

} // namespace os
