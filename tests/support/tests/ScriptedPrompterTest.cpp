#include "tests/support/ScriptedPrompter.h"
#include "tests/support/RecordingProgramStarter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace lw;
using lw::test::ScopedPrompter;

TEST(ScriptedPrompter, AnswersInOrderAndRecordsEveryQuestion) {
    ScopedPrompter p;
    // Four answers are queued for four questions; the cancelled text is what openFile consumes, so
    // it returns nullopt.
    p.prompter.answer(PromptAnswer::Yes).answerText(QStringLiteral("typed")).cancelText().answerColor(0x102030u);
    // The questions go through the shared Prompter instance, which shows that ScopedPrompter
    // installed its fake there.
    Prompter& seam = Prompter::instance();
    EXPECT_EQ(seam.message(QStringLiteral("Delete it?"), QStringLiteral("Delete"), PromptButtons::YesNo,
                           PromptIcon::Question),
              PromptAnswer::Yes);
    EXPECT_EQ(seam.input(QStringLiteral("Name:"), QStringLiteral("Rename"), QStringLiteral("old")),
              QStringLiteral("typed"));
    EXPECT_EQ(seam.openFile(QStringLiteral("Open"), QStringLiteral("/tmp"), QStringLiteral("*.xml")), std::nullopt);
    EXPECT_EQ(seam.chooseColor(0), 0x102030u);
    ASSERT_EQ(p.prompter.asked().size(), 4u);
    const auto& first = p.prompter.asked()[0];
    EXPECT_EQ(first.text, QStringLiteral("Delete it?"));
    EXPECT_EQ(first.title, QStringLiteral("Delete"));
    EXPECT_EQ(first.buttons, PromptButtons::YesNo);
    EXPECT_EQ(p.prompter.asked()[1].defaultText, QStringLiteral("old"));
    EXPECT_EQ(p.prompter.asked()[2].kind, test::PromptQuestion::OpenFile);
}

TEST(ScriptedPrompter, UnscriptedOrMismatchedQuestionsFailTheTest) {
    test::ScriptedPrompter prompter;
    // Nothing is queued yet, so the first message is unscripted.
    EXPECT_NONFATAL_FAILURE(
        prompter.message(QStringLiteral("Sure?"), QStringLiteral("T"), PromptButtons::OkCancel, PromptIcon::Question),
        "Unscripted message");
    prompter.answer(PromptAnswer::Yes);
    PromptAnswer a = PromptAnswer::Ok;
    // Yes is not a button of OkCancel; the prompter reports that and answers Cancel instead.
    EXPECT_NONFATAL_FAILURE(a = prompter.message(QStringLiteral("Sure?"), QStringLiteral("T"), PromptButtons::OkCancel,
                                                 PromptIcon::Question),
                            "does not offer");
    EXPECT_EQ(a, PromptAnswer::Cancel);
    prompter.answer(PromptAnswer::Ok);
    // A queued message answer cannot answer a text input.
    EXPECT_NONFATAL_FAILURE(prompter.input(QStringLiteral("Name"), QStringLiteral("T"), QString()), "another kind");
}

TEST(ScriptedPrompter, LeftoverAnswersFailWhenUninstalled) {
    // The failure comes when ScopedPrompter is destroyed with its Ok answer unused.
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedPrompter p;
            p.prompter.answer(PromptAnswer::Ok);
        },
        "never asked for");
    // Uninstalled: the default answers at once with the cancel-like answer.
    EXPECT_EQ(Prompter::instance().message(QStringLiteral("x"), QStringLiteral("y"), PromptButtons::YesNo),
              PromptAnswer::No);
}

TEST(RecordingProgramStarter, RecordsStartsAndRefusesRelativePaths) {
    test::ScopedProgramStarter s;
    EXPECT_TRUE(ProgramStarter::instance().startDetached(QStringLiteral("/opt/x/lwlaunch"), {QStringLiteral("RUN")}));
    // A relative program path is refused and not recorded, which leaves one start.
    EXPECT_FALSE(ProgramStarter::instance().startDetached(QStringLiteral("lwlaunch"), {}));
    EXPECT_TRUE(ProgramStarter::instance().openUrl(QStringLiteral("https://example.com/")));
    ASSERT_EQ(s.starter.starts.size(), 1u);
    EXPECT_EQ(s.starter.starts[0].args, QStringList{QStringLiteral("RUN")});
    EXPECT_EQ(s.starter.urls, QStringList{QStringLiteral("https://example.com/")});
}
