#include "DatabaseCommandsFixture.h"

#include "LWSnipeManager/DatabaseWait.h"

#include <QSemaphore>
#include <QThreadPool>
#include <functional>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

TEST_F(DatabaseCommandsTest, ABackupRestoredAfterARestartBringsItsRowsBackAndKeepsTheDatabaseAside) {
    openLiveDatabase("before");
    const QString backup = home.file("backup.mdb");
    prompts.prompter.answerText(backup).answer(lw::PromptAnswer::Ok);
    BackupDatabase(scriptedTarget);
    time.clock.advance(20 * cDatabaseBackup::StepIntervalMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the copy lets go of the connection
    ASSERT_EQ(prompts.prompter.last().title, "Backup Database Successful");
    Context().Connection()->Execute("UPDATE Marker SET v = 'after'");

    prompts.prompter.clear();
    prompts.prompter.answerText(backup).answer(lw::PromptAnswer::Yes);
    RestoreDatabaseBackup(scriptedChoice);

    EXPECT_EQ(prompts.prompter.last().title, "Backup Confirmation");
    EXPECT_EQ(window.unloads, 1);
    EXPECT_EQ(setting("RestoreDatabase"), backup);
    for (const char* side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(backup + side)) << side; // the check wrote nothing beside it

    restart();
    EXPECT_EQ(markOf(Context().Connection()), "before");
    EXPECT_EQ(markOf(home.file("database.tmp")), "after");
    EXPECT_EQ(setting("RestoreDatabase"), "NONE");
    EXPECT_TRUE(QFile::exists(backup));
}

TEST_F(DatabaseCommandsTest, AResetConfirmedThreeTimesDeletesTheDatabaseAtTheRestartAndANoChangesNothing) {
    openLiveDatabase("live");
    prompts.prompter.answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::No);
    EmergencyResetDatabase();
    EXPECT_EQ(prompts.prompter.asked().size(), 3u);
    EXPECT_EQ(setting("ResetDatabase"), "unset");
    EXPECT_EQ(window.unloads, 0);

    prompts.prompter.clear();
    prompts.prompter.answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Yes);
    EmergencyResetDatabase();
    ASSERT_EQ(prompts.prompter.asked().size(), 3u);
    EXPECT_EQ(prompts.prompter.asked()[2].text, "Seriously, THIS IS YOUR LAST CHANCE!  Should I Proceed?");
    EXPECT_EQ(setting("ResetDatabase"), "TRUE");
    EXPECT_EQ(window.unloads, 1);

    restart();
    EXPECT_FALSE(foundAtOpening); // deleted before the database was opened again
    EXPECT_EQ(markOf(Context().Connection()), "new");
    EXPECT_EQ(setting("ResetDatabase"), "FALSE");
}

TEST_F(DatabaseCommandsTest, TheLiveDatabaseAndFilesThatAreNotBackupsAreRefusedBeforeAnythingIsRecorded) {
    openLiveDatabase("live");
    QFile notes(home.file("notes.mdb"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Just some notes, not a database at all.");
    notes.close();
    makeDatabase(home.file("other.mdb"), "other", false);
    const struct {
        QString file;
        const char* messageTitle; // nullptr: refused without a word
        QString text;             // the message's whole text; empty: not looked at
    } cases[] = {
        {DatabasePath(), "Restore Database Error", {}},
        {DatabasePath() + "-wal", "Restore Database Error", {}},
        {home.file("notes.mdb"), "Database Confirmation Failure",
         home.file("notes.mdb") + " is not a Lotwise database; nothing was changed."},
        {home.file("gone.mdb"), "Database Confirmation Failure",
         home.file("gone.mdb") + " could not be read as a Lotwise database (the file was not found); nothing was "
                                 "changed."},
        {home.file("other.mdb"), nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        prompts.prompter.clear();
        prompts.prompter.answerText(c.file);
        if (c.messageTitle)
            prompts.prompter.answer(lw::PromptAnswer::Ok);

        RestoreDatabaseBackup(scriptedChoice);

        EXPECT_EQ(prompts.prompter.asked().size(), c.messageTitle ? 2u : 1u);
        if (c.messageTitle) {
            EXPECT_EQ(prompts.prompter.last().title, c.messageTitle);
        }
        if (!c.text.isEmpty()) {
            EXPECT_EQ(prompts.prompter.last().text.toStdString(), c.text.toStdString());
        }
        EXPECT_EQ(setting("RestoreDatabase"), "unset");
        EXPECT_EQ(window.unloads, 0);
    }
    EXPECT_EQ(markOf(Context().Connection()), "live");
}

TEST_F(DatabaseCommandsTest, TheCheckReadsALogBesideTheFileWithoutMakingAnythingBesideIt) {
    // A copy of a running program's files: the rows, MetaTable among them, are in the log.
    {
        lw::ado::Connection running;
        running.Create(home.file("running.mdb"));
        running.Execute("PRAGMA journal_mode=WAL");
        running.Execute("PRAGMA wal_autocheckpoint=0");
        running.Execute("CREATE TABLE MetaTable (Name TEXT)");
        ASSERT_TRUE(QFile::copy(home.file("running.mdb"), home.file("copy.mdb")));
        ASSERT_TRUE(QFile::copy(home.file("running.mdb-wal"), home.file("copy.mdb-wal")));
    }
    const qint64 logSize = QFileInfo(home.file("copy.mdb-wal")).size();
    ASSERT_GT(logSize, 0);

    EXPECT_TRUE(IsValidDatabase(home.file("copy.mdb")));
    EXPECT_FALSE(QFile::exists(home.file("copy.mdb-shm")));
    EXPECT_EQ(QFileInfo(home.file("copy.mdb-wal")).size(), logSize);
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(DatabaseCommandsTest, ARequestWhoseRestartCannotHappenIsClearedWithAMessage) {
    openLiveDatabase("live");
    makeDatabase(home.file("backup.mdb"), "backup");
    setLauncher(false);
    prompts.prompter.answerText(home.file("backup.mdb")).answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Ok);
    RestoreDatabaseBackup(scriptedChoice);
    EXPECT_EQ(setting("RestoreDatabase"), "NONE");
    EXPECT_EQ(window.unloads, 0);
    EXPECT_TRUE(prompts.prompter.last().text.startsWith("Lotwise could not restart"));
    ASSERT_EQ(window.statuses.size(), 2);
    EXPECT_EQ(window.statuses[0], "Launcher not found.  Restart aborted.");
    EXPECT_TRUE(window.statuses[1].contains("was not restored: the launcher was not found"));

    // A request left by a restart that did not happen (the program ended first) is cleared
    // once, each with its text.
    LWSetSetting("Application", "ResetDatabase", "TRUE");
    LWSetSetting("Application", "RestoreDatabase", home.file("backup.mdb"));
    EXPECT_EQ(DropDeferredDatabaseWork("Lotwise ended before it restarted").size(), 2);
    EXPECT_TRUE(DropDeferredDatabaseWork("again").isEmpty());

    restart(); // nothing is carried out at the next start
    EXPECT_TRUE(foundAtOpening);
    EXPECT_EQ(markOf(Context().Connection()), "live");
}


} // namespace

// Qt's painting waits for its fills on Qt's global pool: a job of the shell that took a
// place there would hold every paint of every window, and the snipe check beside them. With
// every place of that pool held (one, as on a small machine whose paints are under way), the
// checks of a database still answer; a watchdog frees the pool so that a fault fails instead
// of hanging.
TEST_F(DatabaseCommandsTest, TheDatabaseChecksNeverWaitForQtsGlobalPool) {
    makeDatabase(home.file("backup.mdb"), "backup");
    const struct {
        const char* what;
        std::function<bool()> answers;
    } cases[] = {
        {"the wait for a held database",
         [&] { return WaitForDatabase(home.file("backup.mdb"), 60000) == DatabaseWait::Free; }},
        {"the check of a database to restore", [&] { return IsValidDatabase(home.file("backup.mdb")); }},
    };
    QThreadPool& global = *QThreadPool::globalInstance();
    const int places = global.maxThreadCount();
    global.setMaxThreadCount(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QSemaphore paints;
        global.start([&paints] { paints.acquire(); });
        bool freedByTheWatchdog = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            freedByTheWatchdog = true;
            paints.release();
        });
        watchdog.start(10000);
        EXPECT_TRUE(c.answers());
        EXPECT_FALSE(freedByTheWatchdog);
        if (!freedByTheWatchdog)
            paints.release();
        global.waitForDone();
    }
    global.setMaxThreadCount(places);
}
