#pragma once

#include <QString>

namespace testsupport {

// While it lives, SQLite connections opened meanwhile find a disk without room: every write to
// the files of one kind fails as SQLite's own writes fail on a full disk (SQLITE_FULL). The
// files are either the temporary ones SQLite makes for itself (a statement's journal, a sort
// too large for memory), which lie in the temporary folder, or those of the databases in one
// folder (the database file, its log and journal). Other files are written as ever.
class SqliteDiskFull
{
public:
    // The disk of the temporary folder is full.
    static SqliteDiskFull temporaryFolder() { return SqliteDiskFull(QString()); }
    // The disk holding `folder` is full.
    static SqliteDiskFull folder(const QString &folder) { return SqliteDiskFull(folder); }
    ~SqliteDiskFull();
    SqliteDiskFull(SqliteDiskFull &&other) noexcept;
    SqliteDiskFull(const SqliteDiskFull &) = delete;
    SqliteDiskFull &operator=(const SqliteDiskFull &) = delete;

    // The writes refused so far.
    static int writesRefused();

private:
    explicit SqliteDiskFull(const QString &folder);
    bool m_active = true;
};

} // namespace testsupport
