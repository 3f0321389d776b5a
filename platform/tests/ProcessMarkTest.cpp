#include "platform/ProcessMark.h"
#include "tests/support/StandInProgram.h"

#include <QCoreApplication>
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(processState(c.mark), c.state) << c.what;

    child.end();
    EXPECT_EQ(processState(*mark), ProcessState::Ended);
    EXPECT_FALSE(processMark(child.processId()));
    EXPECT_FALSE(processMark(0));
}

} // namespace
} // namespace lw
