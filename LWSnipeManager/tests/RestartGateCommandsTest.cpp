// The database commands with the restart gate as the program has it: snipes that cannot be
// read, a snipe that is due, and the request's fate when the program ends meanwhile.
#include "DatabaseCommandsFixture.h"

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWSetSetting;

namespace {

using lw::PromptAnswer;

TEST_F(DatabaseCommandsTest, WithTheSnipesUnreadableAResetTellsTheUserAndGoesAheadThroughTheRealGate) {
    SetSnipeWindowProbe({}); // the restart gate as the program has it
    openLiveDatabaseWithSnipe(true);
    ASSERT_ANY_THROW(Context().Connection()->Execute("SELECT COUNT(*) FROM Snipes")); // the damage is there

    // Three Yes, then the question about the snipes; No there changes nothing.
    prompts.prompter.answer(PromptAnswer::Yes).answer(PromptAnswer::Yes).answer(PromptAnswer::Yes);
    prompts.prompter.answer(PromptAnswer::No);
    EmergencyResetDatabase();
    ASSERT_EQ(prompts.prompter.asked().size(), 4u);
    EXPECT_TRUE(prompts.prompter.last().text.startsWith("Lotwise cannot read its Snipes ("));
    EXPECT_TRUE(prompts.prompter.last().text.contains("malformed")) << prompts.prompter.last().text.toStdString();
    EXPECT_EQ(setting("ResetDatabase"), "unset");
    EXPECT_EQ(window.unloads, 0);

    prompts.prompter.clear();
    for (int i = 0; i < 4; ++i)
        prompts.prompter.answer(PromptAnswer::Yes);
    EmergencyResetDatabase();
    EXPECT_EQ(prompts.prompter.asked().size(), 4u);
    EXPECT_EQ(window.unloads, 1);
    EXPECT_FALSE(relay.RestartPostponed());
    EXPECT_TRUE(window.statuses.isEmpty()) << window.statuses.join('\n').toStdString();
    EXPECT_EQ(setting("ResetDatabase"), "TRUE");

    restart();
    EXPECT_FALSE(foundAtOpening);
    EXPECT_EQ(markOf(Context().Connection()), "new");
}

TEST_F(DatabaseCommandsTest, WithTheSnipesUnreadableARestoreTellsTheUserAndGoesAheadThroughTheRealGate) {
    SetSnipeWindowProbe({});
    openLiveDatabaseWithSnipe(true);
    makeDatabase(home.file("backup.mdb"), "backup");
    prompts.prompter.answerText(home.file("backup.mdb")).answer(PromptAnswer::Yes).answer(PromptAnswer::Yes);
    RestoreDatabaseBackup(scriptedChoice);
    ASSERT_EQ(prompts.prompter.asked().size(), 3u);
    EXPECT_EQ(prompts.prompter.asked()[1].title, "Backup Confirmation");
    EXPECT_TRUE(prompts.prompter.last().text.startsWith("Lotwise cannot read its Snipes ("));
    EXPECT_EQ(prompts.prompter.last().title, "Restart Confirmation"); // a question, not an error
    EXPECT_EQ(prompts.prompter.last().buttons, lw::PromptButtons::YesNo);
    EXPECT_EQ(window.unloads, 1);
    EXPECT_EQ(setting("RestoreDatabase"), home.file("backup.mdb"));

    restart();
    EXPECT_EQ(markOf(Context().Connection()), "backup");
}

TEST_F(DatabaseCommandsTest, ARestartTheProgramAsksForItselfWaitsWhileTheSnipesCannotBeReadAndSaysWhy) {
    SetSnipeWindowProbe({});
    openLiveDatabaseWithSnipe(true);
    linker.RestartRequested(); // as the update cycle asks once its packages are ready
    time.clock.advance(2 * RestartRetryMs);
    EXPECT_EQ(window.unloads, 0);
    EXPECT_TRUE(relay.RestartPostponed());
    ASSERT_EQ(window.statuses.size(), 1);
    EXPECT_TRUE(window.statuses[0].startsWith("Restart postponed: the Snipes could not be read ("))
        << window.statuses[0].toStdString();
    EXPECT_TRUE(prompts.prompter.asked().empty()); // nothing asked inside the program's own work
}

TEST_F(DatabaseCommandsTest, AResetPostponedForADueSnipeIsKeptWhenTheProgramEndsAndCarriedOutAtTheNextStart) {
    SetSnipeWindowProbe({});
    openLiveDatabaseWithSnipe(false, 60); // sent in a minute
    prompts.prompter.answer(PromptAnswer::Yes).answer(PromptAnswer::Yes).answer(PromptAnswer::Yes);
    EmergencyResetDatabase();
    EXPECT_EQ(window.unloads, 0);
    EXPECT_TRUE(relay.RestartPostponed());
    ASSERT_FALSE(window.statuses.isEmpty());
    EXPECT_TRUE(window.statuses[0].startsWith("Restart postponed: a Snipe is about to be sent."));

    // The user, told so, closes Lotwise before the snipe has gone out.
    const QStringList told =
        SettleDeferredDatabaseWork(relay.RestartPostponed(), "Lotwise ended before it restarted");
    EXPECT_EQ(told, QStringList{"The database is reset at the next start of Lotwise."});
    EXPECT_EQ(setting("ResetDatabase"), "TRUE");

    restart();
    EXPECT_FALSE(foundAtOpening);
    EXPECT_EQ(markOf(Context().Connection()), "new");
}

TEST_F(DatabaseCommandsTest, TheChosenBackupIsCheckedWhileTheEventsOfThisThreadGoOn) {
    openLiveDatabase("live");
    // A backup large enough that reading it through takes a while.
    const QString backup = home.file("large.mdb");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(backup).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE MetaTable (Name TEXT); CREATE TABLE Pad (p TEXT); "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                           "INSERT INTO Pad SELECT printf('%.*c', 400, 'x') FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    int ticks = 0;
    QTimer timer;
    timer.callOnTimeout([&] { ++ticks; });
    timer.start(0);
    prompts.prompter.answerText(backup).answer(PromptAnswer::No);
    RestoreDatabaseBackup(scriptedChoice);
    EXPECT_GT(ticks, 0); // the timers of this thread ran while the file was read
    EXPECT_EQ(prompts.prompter.last().title, "Backup Confirmation"); // found sound
    EXPECT_EQ(setting("RestoreDatabase"), "unset");
}

} // namespace
