/*
 * Shows that promptReporter turns each report into a prompt with only an OK button and no icon.
 * The prompt is titled "LWDataManager" when the given title is empty and takes the given title
 * otherwise. procedureErrorText builds "Error n (cause) in procedure P of Class Module M".
 */
#include "LWDataManager/SchemaReporter.h"

#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

TEST(SchemaReporter, ProgramShowsEachFailureAsAnOkMessageThroughThePromptSeam) {
    lw::test::ScopedPrompter p;
    // One scripted Ok answer is queued for each of the two reports, so neither prompt is left
    // waiting for a reply.
    p.prompter.answer(lw::PromptAnswer::Ok).answer(lw::PromptAnswer::Ok);
    const LWDataManager::SchemaReporter report = LWDataManager::promptReporter();
    report(LWDataManager::procedureErrorText(121, QStringLiteral("cause"), QStringLiteral("AddColumn"),
                                             QStringLiteral("cDBTable")),
           QString());
    report(QStringLiteral("-2147467259 / cause"), QStringLiteral("Error In CreateTables"));
    ASSERT_EQ(p.prompter.asked().size(), 2u);
    const lw::test::PromptQuestion& first = p.prompter.asked()[0];
    EXPECT_EQ(first.text, QStringLiteral("Error 121 (cause) in procedure AddColumn of Class Module cDBTable"));
    EXPECT_EQ(first.title, QStringLiteral("LWDataManager"));
    EXPECT_EQ(first.buttons, lw::PromptButtons::Ok);
    EXPECT_EQ(first.icon, lw::PromptIcon::None);
    EXPECT_EQ(p.prompter.asked()[1].title, QStringLiteral("Error In CreateTables"));
}
