#include "platform/Error.h"
#include "platform/InstanceLock.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace lw {
namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    test::TempHome home;
    QString path = InstanceLock::mainProgramLockPath();
};

TEST_F(InstanceLockTest, AHolderInAnotherProcessKeepsOthersOutUntilItEnds) {
    test::LockHolder holder;
    ASSERT_TRUE(holder.hold(path));
    InstanceLock lock(path);
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.isLocked());

    holder.release();
    EXPECT_TRUE(lock.tryLock());
    EXPECT_TRUE(lock.isLocked());
}

TEST_F(InstanceLockTest, AHolderHereKeepsAnotherProcessOutUntilUnlocked) {
    auto lock = std::make_unique<InstanceLock>(path);
    ASSERT_TRUE(lock->tryLock());
    {
        test::LockHolder holder;
        EXPECT_FALSE(holder.hold(path));
    }
    lock->unlock();
    test::LockHolder holder;
    EXPECT_TRUE(holder.hold(path));
    holder.release();

    ASSERT_TRUE(lock->tryLock());
    lock.reset();
    EXPECT_TRUE(holder.hold(path));
}

// The launcher starts the main program while it holds its own lock; the program must not
// inherit the lock and keep it after the launcher has ended.
TEST_F(InstanceLockTest, AProgramStartedWhileLockedDoesNotInheritTheLock) {
    InstanceLock lock(path);
    ASSERT_TRUE(lock.tryLock());
    QProcess child;
    child.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("for f in /proc/$$/fd/*; do readlink \"$f\"; done")});
    ASSERT_TRUE(child.waitForFinished(10000));
    const QString openFiles = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_FALSE(openFiles.contains(path)) << openFiles.toStdString();
}

// Another start asks whether a data folder's program still runs: the look takes nothing from a
// holder, keeps nobody out, and makes no file where there is none.
TEST_F(InstanceLockTest, ALookFromOutsideSeesAHolderAndLeavesTheLockAsItWas) {
    EXPECT_FALSE(InstanceLock::isHeld(path));
    EXPECT_FALSE(QFile::exists(path));
    {
        test::LockHolder holder;
        ASSERT_TRUE(holder.hold(path));
        EXPECT_TRUE(InstanceLock::isHeld(path));
        EXPECT_TRUE(InstanceLock::isHeld(path)); // the first look took nothing
    }
    EXPECT_FALSE(InstanceLock::isHeld(path));
    InstanceLock here(path);
    ASSERT_TRUE(here.tryLock());
    EXPECT_TRUE(InstanceLock::isHeld(path));
    here.unlock();
    test::LockHolder holder;
    EXPECT_TRUE(holder.hold(path));
}

TEST_F(InstanceLockTest, ALockFileThatCannotBeOpenedIsAnErrorNotABusyLock) {
    InstanceLock lock(home.file(QStringLiteral("no-such-folder/main.lock")));
    EXPECT_THROW(lock.tryLock(), Error);
}

} // namespace
} // namespace lw
