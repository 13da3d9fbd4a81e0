/*
 * Tests the guard that lets only one copy of a program run per install path. keyFor turns the
 * program's path into a key, and a SingleInstance built on that key learns from anotherIsRunning
 * whether an earlier copy holds the lock. When a second copy starts, it is told to end and the
 * first emits activationRequested. Different paths, a stale lock left by a dead process, or a lock
 * released by a destroyed first copy never block a start. A lock that cannot be made raises
 * SingleInstanceError, whose message names lockFilePath() in native form and gives the reason.
 */
#include "platform/os/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

TEST(SingleInstance, SecondCopyOfOneProgramEndsAndBringsTheFirstToTheFront)
{
    // The same path string is used here and passed to the probe below, so both processes derive
    // the same key.
    const QString key = os::SingleInstance::keyFor(QStringLiteral("/opt/shop/Inventory"));
    os::SingleInstance first(key);
    ASSERT_FALSE(first.anotherIsRunning());
    // The spy is attached before the probe starts, so an activation that arrives during the wait
    // loop is counted.
    QSignalSpy activated(&first, &os::SingleInstance::activationRequested);

    // The second copy runs in another process, as a second start would.
    QProcess second;
    // SINGLE_INSTANCE_PROBE names a helper program that builds its own SingleInstance from the
    // path argument and reports the result through its exit code.
    second.start(QStringLiteral(SINGLE_INSTANCE_PROBE), { QStringLiteral("/opt/shop/Inventory") });
    ASSERT_TRUE(second.waitForStarted());
    // Serve the first copy's socket while the second one knocks.
    QDeadlineTimer deadline(20000);
    // QTest::qWait keeps the event loop turning, which a blocking waitForFinished would not. The
    // 20 s deadline stops the loop if the probe hangs.
    while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    // Exit code 1 is how the probe reports that it found another copy running.
    EXPECT_EQ(second.exitCode(), 1) << "the second copy must be told to end";
    // The activation may be processed only after the probe has exited, so the spy waits up to 2 s
    // more if nothing has arrived yet.
    EXPECT_TRUE(activated.count() >= 1 || activated.wait(2000));
}

TEST(SingleInstance, CopiesInDifferentFoldersRunSideBySide)
{
    os::SingleInstance shop(os::SingleInstance::keyFor(QStringLiteral("/opt/kitchen/Inventory")));
    os::SingleInstance bar(os::SingleInstance::keyFor(QStringLiteral("/opt/bar/Inventory")));
    // The two paths differ only in their folder, yet they must give different keys, so neither
    // copy sees the other.
    EXPECT_FALSE(shop.anotherIsRunning());
    EXPECT_FALSE(bar.anotherIsRunning());
}

TEST(SingleInstance, AStaleLockOfACrashedCopyDoesNotBlockTheNextStart)
{
    const QString key = os::SingleInstance::keyFor(QStringLiteral("/opt/crashed/Inventory"));
    os::SingleInstance probe(key);
    // What a killed process leaves: a lock file naming a process that no longer exists.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished());
    // lockFilePath() comes from the key, so the file written here is the one that the next
    // instance will read.
    QFile lock(probe.lockFilePath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lock file is written as three lines: process id, program name and host name. A finished
    // QProcess may report id 0, so a fixed fallback id is written instead.
    lock.write(QByteArray::number(gone.processId() ? gone.processId() : 999999) + "\nInventory\n"
        + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    os::SingleInstance next(key);
    EXPECT_FALSE(next.anotherIsRunning());
}

TEST(SingleInstance, TheFirstCopyReleasesItsLockWhenItEnds)
{
    const QString key = os::SingleInstance::keyFor(QStringLiteral("/opt/again/Inventory"));
    {
        os::SingleInstance first(key);
        ASSERT_FALSE(first.anotherIsRunning());
    }
    os::SingleInstance later(key);
    EXPECT_FALSE(later.anotherIsRunning());
}

// Only a running copy brings the first one forward; a lock that cannot be made is an error with
// the operating system's reason, and a leftover that names no copy does not block the start.
TEST(SingleInstance, ALockThatCannotBeMadeIsAnErrorNotAnotherCopy)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QFile plainFile(scratch.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    const struct
    {
        const char *name;
        std::function<void(os::SingleInstance &)> prepare;
        // An empty reason means the case must not throw, and the instance must see no other copy.
        const char *reason; // empty: this copy is the first
    } cases[] = {
        { "a folder where the lock file goes",
            [](os::SingleInstance &instance) { ASSERT_TRUE(QDir().mkpath(instance.lockFilePath())); },
            "a folder of that name is in the way" },
        { "a lock folder that cannot be made",
            [&](os::SingleInstance &instance) {
                // The new folder lies under a plain file, so creating it fails at the
                // operating-system level.
                instance.setFolder(plainFile.fileName() + QStringLiteral("/runtime"));
            },
            "Not a directory" },
        { "an empty lock file a start left behind",
            [](os::SingleInstance &instance) {
                // The file is opened for writing and closed at scope end, which leaves a
                // zero-length lock file that names no process.
                QFile leftover(instance.lockFilePath());
                ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
            },
            "" },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own path and its own runtime folder (runtime1, runtime2, ...), so no
        // case sees another case's lock.
        os::SingleInstance instance(os::SingleInstance::keyFor(QStringLiteral("/opt/lock%1/Inventory").arg(++n)));
        instance.setFolder(scratch.filePath(QStringLiteral("runtime%1").arg(n)));
        // The folder is created before prepare runs, so the first case can make a directory at
        // lockFilePath(). The second case then points the folder somewhere that cannot be made.
        ASSERT_TRUE(QDir().mkpath(instance.folder()));
        c.prepare(instance);
        if (QString::fromLatin1(c.reason).isEmpty()) {
            EXPECT_FALSE(instance.anotherIsRunning());
            continue;
        }
        try {
            instance.anotherIsRunning();
            ADD_FAILURE() << "the check must fail";
        } catch (const os::SingleInstanceError &error) {
            // The message must name the path in native separators and carry the case's reason
            // text.
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(instance.lockFilePath())))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.reason))) << error.message().toStdString();
        }
    }
}
