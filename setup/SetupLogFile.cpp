/*
 * Opens the log for appending after making its folder, and writes each line as a local-time stamp,
 * two spaces and the text, in UTF-8.
 */
#include "setup/SetupLogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace setup {

SetupLogFile::SetupLogFile(const QString &path)
    : m_file(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Failure to open only warns; write() then drops every line, and construction still succeeds.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        qWarning("The log file %s cannot be written: %s", qPrintable(QDir::toNativeSeparators(path)),
            qPrintable(m_file.errorString()));
}

void SetupLogFile::write(const QString &line)
{
    if (!m_file.isOpen())
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_file.write((stamp + QStringLiteral("  ") + line + QLatin1Char('\n')).toUtf8());
    m_file.flush();
}

} // namespace setup
