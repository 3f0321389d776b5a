#include "LWSnipeManager/CommandLine.h"

#include <gtest/gtest.h>

using LWSnipeManager::ParseCommandLine;
using LWSnipeManager::StartMode;

TEST(CommandLine, OnlyTheLaunchersTwoWordsStartTheProgram) {
    const struct {
        QStringList args;
        StartMode mode;
    } cases[] = {
        {{"RUN"}, StartMode::Run},
        {{"SLEEP"}, StartMode::Sleep},
        {{}, StartMode::Refused},
        {{""}, StartMode::Refused},
        {{"run"}, StartMode::Refused},
        {{"Sleep"}, StartMode::Refused},
        {{"RUN", "more"}, StartMode::Refused},
        {{"RUN "}, StartMode::Refused},
        {{"RUN SLEEP"}, StartMode::Refused},
        {{"SLEEP", "RUN"}, StartMode::Refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCommandLine(c.args), c.mode) << c.args.join('|').toStdString();
}
