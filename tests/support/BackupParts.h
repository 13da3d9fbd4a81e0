#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace testsupport {

// A backup file taken apart: its header and the engine's copy after it.
struct BackupParts
{
    QJsonObject header;
    QByteArray body;
};

// The parts of a backup file; empty parts when it cannot be read.
BackupParts readParts(const QString &file);
// Writes the parts into a backup file, keeping its signature; false when it cannot.
bool writeParts(const QString &file, const BackupParts &parts);

} // namespace testsupport
