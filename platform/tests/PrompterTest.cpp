/*
 * Tests that the default Prompter answers every prompt at once without asking anyone, and that the
 * real ProgramStarter refuses a program given by a relative path.
 */
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"

#include <gtest/gtest.h>

using namespace lw;

TEST(Prompter, DefaultNeverBlocksAndGivesTheCancelLikeAnswer) {
    struct Case {
        PromptButtons buttons;
        PromptAnswer answer;
    };
    // Each button set maps to its cancel-like answer. A lone Ok can only answer Ok, and Abort is
    // the answer taken for abort, retry and ignore.
    const Case cases[] = {
        {PromptButtons::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::No},
        {PromptButtons::YesNoCancel, PromptAnswer::Cancel},
        {PromptButtons::RetryCancel, PromptAnswer::Cancel},
        {PromptButtons::AbortRetryIgnore, PromptAnswer::Abort},
    };
    Prompter& p = Prompter::instance();
    for (const Case& c : cases)
        EXPECT_EQ(p.message(QStringLiteral("text"), QStringLiteral("title"), c.buttons), c.answer);
    // The input, file and colour prompts give nullopt, as if cancelled.
    EXPECT_EQ(p.input(QStringLiteral("Name"), QStringLiteral("t"), QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(p.saveFile(QStringLiteral("t"), QString(), QString()), std::nullopt);
    EXPECT_EQ(p.chooseColor(0xFF), std::nullopt);
}

TEST(ProgramStarter, RealStarterRefusesARelativePath) {
    EXPECT_FALSE(ProgramStarter::instance().startDetached(QStringLiteral("lwlaunch"), {}));
    EXPECT_FALSE(ProgramStarter::instance().startDetached(QStringLiteral("./lwlaunch"), {}));
    // An address that begins like an option is refused as well.
    EXPECT_FALSE(ProgramStarter::instance().openUrl(QStringLiteral("--help")));
}
