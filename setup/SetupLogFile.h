#pragma once

#include <QFile>
#include <QString>

namespace setup {

// The setup utility's log file: each run adds its lines, each stamped with the local time, so
// that an installation run without a window leaves a record of what it did.
class SetupLogFile
{
public:
    explicit SetupLogFile(const QString &path);

    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }
    // Written through at once: a run that ends abruptly keeps its lines.
    void write(const QString &line);

private:
    QFile m_file;
};

} // namespace setup
