#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// The room left on a disk, for the operations that write large files (backups, restores): a
// write that fails for want of room is reported as a full disk, naming where.
namespace db {

// The bytes this program may still write on the disk holding `path` (a file or a folder; one
// that does not exist yet is looked up by the nearest folder above it that does). Answers -1
// when it cannot be told.
qint64 freeDiskSpace(const QString &path);

// Replaces how freeDiskSpace finds the room (tests feign a full disk); an empty function goes
// back to the disk's own figure.
void setFreeDiskSpaceProbe(std::function<qint64(const QString &path)> probe);

// Whether the disk holding `path` has less room than `needed` more bytes (at least a small
// margin: a disk with a few kilobytes left is full for any file of ours).
bool diskIsFull(const QString &path, qint64 needed = 0);

// "The disk holding <folder> is full (<n> KB free)." for the folder of `path`.
QString diskFullText(const QString &path);

} // namespace db
