/*
 * Tests for process marks, the text that ties a process id to one run of that process so a later
 * check can tell whether it still runs. A mark has three blank-separated parts, the first being
 * the id. processState reads one mark and processStates reads many at once. A mark handed back by
 * ProgramStarter follows the session the started program was given, not only the program itself.
 */
#include "platform/ProcessMark.h"
#include "platform/ProgramStarter.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lw {
namespace {

TEST(ProcessMark, TellsARunningProcessFromOneThatEndedOrWhoseIdWasTakenOver) {
    test::StandInProgram child;
    ASSERT_TRUE(child.running());
    const auto mark = processMark(child.processId());
    ASSERT_TRUE(mark);
    EXPECT_EQ(processState(*mark), ProcessState::Running);
    EXPECT_EQ(processState(*processMark(QCoreApplication::applicationPid())), ProcessState::Running);

    // Each case alters one part of the live child's mark. A changed third part with the same id
    // stands for a new process that took the id over. A changed second part stands for another
    // boot. Any other departure from the exact written form gives Unknown, not Ended.
    const QStringList parts = mark->split(' ');
    ASSERT_EQ(parts.size(), 3);
    const struct {
        const char* what;
        QString mark;
        ProcessState state;
    } cases[] = {
        {"another process has its id now", parts[0] + ' ' + parts[1] + " 1", ProcessState::Ended},
        {"from another boot", parts[0] + " another-boot " + parts[2], ProcessState::Ended},
        {"empty", "", ProcessState::Unknown},
        {"not a mark", "installer", ProcessState::Unknown},
        {"no id", "0 " + parts[1] + ' ' + parts[2], ProcessState::Unknown},
        // Edited by hand: nothing but the form it was written in reads.
        {"with a line end", *mark + '\n', ProcessState::Unknown},
        {"with a blank before it", ' ' + *mark, ProcessState::Unknown},
        {"with two blanks between its parts", QString(*mark).replace(' ', "  "), ProcessState::Unknown},
        {"with a fourth part", *mark + " 1", ProcessState::Unknown},
        {"an id with a sign", '+' + *mark, ProcessState::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(processState(c.mark), c.state) << c.what;

    // Once the child has ended, its old mark reads as Ended, and no mark can be made for its id or
    // for id 0.
    child.end();
    EXPECT_EQ(processState(*mark), ProcessState::Ended);
    EXPECT_FALSE(processMark(child.processId()));
    EXPECT_FALSE(processMark(0));
}

// An installer that starts a child and ends at once is not done while that child works: the
// program starter gives it a session of its own, which the mark follows.
TEST(ProcessMark, AStartedProgramCountsAsRunningWhileAProgramItStartedRuns) {
    QTemporaryDir folder;
    test::HandingOverInstaller installer(folder.filePath("child.id"));
    const QString script = folder.filePath("setup.sh");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(installer.script());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QString mark;
    ASSERT_TRUE(ProgramStarter::instance().startDetached(script, {}, &mark));
    ASSERT_FALSE(mark.isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return installer.childStarted(); }));
    // The first part of the mark is the id of the installer itself, which ends at once while its
    // child keeps running.
    const qint64 started = mark.section(' ', 0, 0).toLongLong();
    ASSERT_TRUE(test::waitFor([&] { return !processMark(started); })); // the installer has ended
    // Running even though the installer's own id is gone, because its child still works in the
    // session the mark follows.
    EXPECT_EQ(processState(mark), ProcessState::Running);
    // Read together, each mark gives what it gives alone.
    const QString self = *processMark(QCoreApplication::applicationPid());
    // Batched results keep the order of the input, duplicates included. An unreadable mark yields
    // Unknown there as it does alone.
    EXPECT_EQ(
        processStates({mark, QStringLiteral("installer"), self, mark}),
        (std::vector{ProcessState::Running, ProcessState::Unknown, ProcessState::Running, ProcessState::Running}));

    installer.endChild();
    ASSERT_TRUE(test::waitFor([&] { return !installer.childRunning(); }));
    EXPECT_EQ(processState(mark), ProcessState::Ended);
    EXPECT_EQ(processStates({mark, self, mark}),
              (std::vector{ProcessState::Ended, ProcessState::Running, ProcessState::Ended}));
    EXPECT_TRUE(processStates({}).empty());
}

} // namespace
} // namespace lw
