/*
 * Tells the room left on the disk of a path, through QStorageInfo or a replaceable probe, and
 * words a full disk for the user; diskIsFull and diskFullText both ask freeDiskSpace, so a probe
 * set for a test reaches them too.
 */
#include "platform/db/DiskSpace.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace db {

namespace {

// What a write of ours needs at the least beyond its own bytes: SQLite's journals and the
// file system's own blocks.
constexpr qint64 Margin = 1024 * 1024;

std::function<qint64(const QString &)> &probe()
{
    static std::function<qint64(const QString &)> instance;
    return instance;
}

// The nearest existing folder holding `path`.
QString existingFolder(const QString &path)
{
    // Walks up until a folder exists: for /data/new/copy.db with no /data/new it answers /data; at
    // the root the parent is the folder itself and the walk stops.
    QFileInfo info(path);
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    return folder;
}

} // namespace

qint64 freeDiskSpace(const QString &path)
{
    if (const auto &replaced = probe())
        return replaced(path);
    const QStorageInfo storage(existingFolder(path));
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

void setFreeDiskSpaceProbe(std::function<qint64(const QString &path)> replacement)
{
    probe() = std::move(replacement);
}

bool diskIsFull(const QString &path, qint64 needed)
{
    const qint64 free = freeDiskSpace(path);
    // An unknown figure (-1) never counts as full, and a negative `needed` counts as 0. Example: 5
    // MB needed with 5.5 MB free is full, since 5 MB plus the 1 MB margin is more.
    return free >= 0 && free < qMax(needed, qint64(0)) + Margin;
}

QString diskFullText(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    // A figure of -1 shows as 0 KB; the folder named is the path's own, not the existing folder
    // the figure was read from.
    const qint64 free = qMax(freeDiskSpace(path), qint64(0));
    return QStringLiteral("The disk holding %1 is full (%2 KB free).").arg(folder).arg(free / 1024);
}

} // namespace db
