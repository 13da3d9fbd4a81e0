#include "platform/os/SingleInstance.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(SingleInstance, SecondCopyOfOneProgramEndsAndBringsTheFirstToTheFront)
{
    const QString key = os::SingleInstance::keyFor(QStringLiteral("/opt/shop/Inventory"));
    os::SingleInstance first(key);
    ASSERT_FALSE(first.anotherIsRunning());
    QSignalSpy activated(&first, &os::SingleInstance::activationRequested);

    // The second copy runs in another process, as a second start would.
    QProcess second;
    second.start(QStringLiteral(SINGLE_INSTANCE_PROBE), { QStringLiteral("/opt/shop/Inventory") });
    ASSERT_TRUE(second.waitForStarted());
    // Serve the first copy's socket while the second one knocks.
    QDeadlineTimer deadline(20000);
    while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_EQ(second.exitCode(), 1) << "the second copy must be told to end";
    EXPECT_TRUE(activated.count() >= 1 || activated.wait(2000));
}

TEST(SingleInstance, CopiesInDifferentFoldersRunSideBySide)
{
    os::SingleInstance shop(os::SingleInstance::keyFor(QStringLiteral("/opt/kitchen/Inventory")));
    os::SingleInstance bar(os::SingleInstance::keyFor(QStringLiteral("/opt/bar/Inventory")));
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
    QFile lock(probe.lockFilePath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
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
