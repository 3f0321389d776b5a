/*
 * Drives the program's start-up sequence through the fixture's fakes and checks the order of its
 * steps, the status lines and prompts it shows, and the crash marker it leaves. Each test arranges
 * components, plug-ins, settings, an instance lock or a database state, queues prompt answers in
 * advance, calls start() and compares the outcome with the call log and the host's records. A
 * failed start is expected to show one critical prompt, write the crash marker text and end with
 * every window unloaded. A start that stops for another instance or a held database is expected to
 * end without the marker.
 */
#include "StartUpFixture.h"

#include "LWDataManager/cDataManager.h"
#include "LWSnipeManager/ConfigPages.h"
#include "LWSnipeManager/StartUpSequence.h"
#include "platform/Notices.h"
#include "platform/ado/Errors.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/LockHolder.h"
#include "tests/support/OtherProgram.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <functional>
#include <optional>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

// The complete marker text a failed start must leave. The failure test first writes a longer file,
// so an exact match shows that the whole file is replaced and not just written over from its
// start.
const QByteArray kCrashLine = "This file is created when the program terminates unexpectedly.  The next time you run "
                              "Lotwise Summit, this file will be examined.\r\n";

} // namespace

TEST_F(StartUpTest, SharesInOrderThenHandsOverShowsRunsHooksAndChecksForUpdates) {
    auto one = component("One");
    // Both components list SAME, but the loaded process list below expects it once, at the first
    // component's position: P1, SAME, P2, then the plug-in's process.
    one->processes = {"P1", "SAME"};
    one->pages = {"General Settings"};
    one->displays = {"D1"};
    one->viewMenus = {"V1"};
    auto two = component("Two");
    two->processes = {"SAME", "P2"};
    two->pages = {"Second Page"};
    // The plug-in is expected to add the third sharer "Good Fixture", the process FIXTUREPROCESS,
    // one updateable, a status line and a Revision of 5 under its Versions setting.
    installPlugin("GoodPlugin");
    QStringList linkerStatus;
    // Connected inside the LoadData callback, where the host is handed the linker, so the status
    // lines the plug-in sends after that point are collected.
    host.onLoadData = [&](LWTypeLibrary::cLinker& linker) {
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                         [&](const QString& s, short) { linkerStatus << s; });
    };

    ASSERT_EQ(start(), StartUpSequence::Outcome::Running);

    const QStringList expected{"ShowSplash",        "LoadMainWindow", "One.SetConnection", "One.SetLinker",
                               "Two.SetConnection", "Two.SetLinker",  "LoadData",          "ShowForm",
                               "One.Execute",       "Two.Execute",    "RunUpdateCheck",    "UnloadSplash"};
    // Only the listed calls are kept, so other logged calls in between do not upset the order
    // check. A listed call made twice would still show up as a mismatch.
    QStringList order;
    for (const QString& call : log.calls)
        if (expected.contains(call))
            order << call;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(gSharers.Count(), 3);
    EXPECT_EQ(gSharers.KeyAt(2), "Good Fixture"); // plug-ins come after the fixed components
    EXPECT_EQ(host.loadedProcesses, QStringList({"P1", "SAME", "P2", "FIXTUREPROCESS"}));
    EXPECT_EQ(host.loadedDisplays, QStringList({"D1"}));
    EXPECT_EQ(host.loadedViewMenus, QStringList({"V1"}));
    // Each component adds one page. General Settings, from the first component, comes first.
    ASSERT_EQ(pages->Pages().Count(), 2);
    EXPECT_EQ(pages->Pages().KeyAt(0), "General Settings");
    EXPECT_EQ(gUpdateables.Count(), 1);
    EXPECT_TRUE(linkerStatus.contains("Good Fixture started"));
    EXPECT_EQ(LWGetSetting("Versions\\Good Fixture", "Revision", ""), "5");
    // The first two status lines are checked in place. The ones after them are checked only for
    // presence, not position.
    EXPECT_EQ(host.statuses.mid(0, 2),
              QStringList({"Checking for Previous Instance...", "Loading Application Window..."}));
    for (const char* text : {"Opening Database...", "Loading Component One...", "Loading Processes and Displays...",
                             "Opening Web Browser...", "Executing Process Two Startup..."})
        EXPECT_TRUE(host.statuses.contains(text)) << text;
    // A successful start leaves no marker file.
    EXPECT_TRUE(crashMarker().isNull());
}

TEST_F(StartUpTest, SleepLoadsTheWindowWithoutShowingItAndStillRunsHooksAndUpdateCheck) {
    component("One");
    ASSERT_EQ(start(StartMode::Sleep), StartUpSequence::Outcome::Running);
    // Sleep is logged after LoadData and before the hooks, and ShowForm is never called.
    EXPECT_GE(log.indexOf("LoadData"), 0);
    EXPECT_GT(log.indexOf("Sleep"), log.indexOf("LoadData"));
    EXPECT_EQ(log.indexOf("ShowForm"), -1);
    EXPECT_GT(log.indexOf("One.Execute"), log.indexOf("Sleep"));
    EXPECT_GT(log.indexOf("RunUpdateCheck"), log.indexOf("One.Execute"));
}

TEST_F(StartUpTest, EveryFailureEndsTheStartWithItsMessageAndOneCrashMarker) {
    const struct {
        const char* name;
        std::function<void(StartUpTest&)> arrange;
        QString text; // start of the message
        QString title;
    } cases[] = {
        {"database cannot be opened", [](StartUpTest& t) { t.failOpening = true; },
         "There seems to be a critical error when attempting to load the database.", "LWSnipeManager"},
        {"fixed component cannot be created",
         [](StartUpTest& t) {
             // This replaces the made components, so the only factory throws error 429 when
             // called, and the prompt title is expected to be the error's source.
             t.fixedOverride = std::vector<ComponentFactory>{
                 {"LWMissing.cSharer", []() -> LWTypeLibrary::ISharerPtr {
                      throw lw::Error(429, "ActiveX component can't create object", "LWSnipeManager");
                  }}};
         },
         "ActiveX component can't create object", "LWSnipeManager"},
        {"main window fails",
         [](StartUpTest& t) {
             // The throw comes from ShowForm, after data has loaded, and the prompt title is
             // expected to be the error's source, frmBrowser.
             t.host.onShowForm = [] { throw lw::Error(91, "Object variable not set", "frmBrowser"); };
         },
         "Object variable not set", "frmBrowser"},
        {"a component's start-up hook fails", [](StartUpTest& t) { t.made.front()->failIn = {"Execute"}; },
         "One: One failed in Execute", "One"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture. StartUpTest::SetUp only renews pages, so the
        // fixture's own members and the host's callback are cleared here by hand.
        TearDown();
        SetUp();
        made.clear();
        log.calls.clear();
        host.onShowForm = nullptr;
        fixedOverride.reset();
        failOpening = false;
        {
            // A longer, two-line marker is written first, so the exact comparison below proves
            // that the new marker replaces all of it.
            QFile old(CrashMarkerPath());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an older marker with more text than the new one\r\nand a second line\r\n");
        }
        // This must be made before arrange runs, since the hook-failure case reaches it through
        // made.front().
        component("One");
        c.arrange(*this);
        // One Ok answer is queued for the single critical prompt that each failure must show.
        prompts.prompter.answer(lw::PromptAnswer::Ok);

        EXPECT_EQ(start(), StartUpSequence::Outcome::Failed);

        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_TRUE(prompts.prompter.last().text.startsWith(c.text)) << prompts.prompter.last().text.toStdString();
        EXPECT_EQ(prompts.prompter.last().title, c.title);
        EXPECT_EQ(prompts.prompter.last().icon, lw::PromptIcon::Critical);
        EXPECT_EQ(crashMarker(), kCrashLine);
        // UnloadAllWindows must be the very last logged call of a failed start.
        EXPECT_EQ(log.calls.last(), "UnloadAllWindows");
        prompts.prompter.clear();
    }
}

TEST_F(StartUpTest, TheDatabaseMessageNamesTheDatabaseFile) {
    failOpening = true;
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    ASSERT_EQ(start(), StartUpSequence::Outcome::Failed);
    // The database message ends with its path on a line of its own, after a CRLF.
    EXPECT_TRUE(prompts.prompter.last().text.endsWith("The database is located at: \r\n" + DatabasePath()));
    // Opening fails before LoadData, so LoadData is never called.
    EXPECT_EQ(log.indexOf("LoadData"), -1);
}

TEST_F(StartUpTest, AnInstanceThatStaysRunningEndsTheStartAfterTenChecksWithoutACrashMarker) {
    lw::test::LockHolder other;
    // Holding the main program's lock makes this start find another instance running.
    ASSERT_TRUE(other.hold(lw::InstanceLock::mainProgramLockPath()));
    component("One");
    prompts.prompter.answer(lw::PromptAnswer::Ok);

    EXPECT_EQ(start(), StartUpSequence::Outcome::AnotherInstance);

    // Each check logs one "Wait 1000" through the host, and the start gives up after the tenth.
    EXPECT_EQ(log.calls.count("Wait 1000"), 10);
    EXPECT_EQ(prompts.prompter.last().text, "A Current instance of this program is already running.");
    EXPECT_EQ(prompts.prompter.last().title, "Close Program or Reboot");
    EXPECT_EQ(prompts.prompter.last().icon, lw::PromptIcon::Warning);
    // The start ends before the main window is loaded, so only the splash is unloaded.
    EXPECT_EQ(log.indexOf("LoadMainWindow"), -1);
    EXPECT_EQ(log.calls.last(), "UnloadSplash");
    EXPECT_TRUE(crashMarker().isNull());
    EXPECT_TRUE(host.statuses.contains("Waiting for Other Instances to Close..."));
}

TEST_F(StartUpTest, AnInstanceThatEndsDuringTheWaitLetsTheStartGoOn) {
    lw::test::LockHolder other;
    ASSERT_TRUE(other.hold(lw::InstanceLock::mainProgramLockPath()));
    component("One");
    // The lock is released during the third wait, so the next check finds it free: exactly three
    // waits are logged, and nothing is asked.
    host.onWait = [&](int) {
        if (log.calls.count("Wait 1000") == 3)
            other.release();
    };
    EXPECT_EQ(start(), StartUpSequence::Outcome::Running);
    EXPECT_EQ(log.calls.count("Wait 1000"), 3);
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

TEST_F(StartUpTest, APluginWhoseEntryNamesAreDataIsSkippedAndTheProgramStartsWithTheOthers) {
    component("One");
    // The second argument gives the plug-in file the name AData. The status text below expects its
    // LWPluginAbiVersion entry to be refused as not a function, while GoodPlugin still loads.
    installPlugin("DataEntries", "AData");
    installPlugin("GoodPlugin");
    lw::setNoticeHandler(nullptr); // an earlier start's, whose status line is gone
    QStringList linkerStatus;
    host.onLoadData = [&](LWTypeLibrary::cLinker& linker) {
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                         [&](const QString& s, short) { linkerStatus << s; });
    };
    ASSERT_EQ(start(), StartUpSequence::Outcome::Running);
    EXPECT_TRUE(gSharers.Contains("Good Fixture"));
    EXPECT_TRUE(linkerStatus.contains("The plug-in AData.so was not loaded: its entry LWPluginAbiVersion is not a "
                                      "function."))
        << linkerStatus.join('\n').toStdString();
    EXPECT_TRUE(crashMarker().isNull());
}

TEST_F(StartUpTest, TheRunningInstanceHoldsTheLockForItsLifetime) {
    component("One");
    // Built directly rather than through start(), so the sequence, and the lock it holds, stays
    // alive until the end of the test.
    StartUpSequence sequence(host, factories(), StartMode::Run);
    ASSERT_EQ(sequence.Start(), StartUpSequence::Outcome::Running);
    lw::InstanceLock second(lw::InstanceLock::mainProgramLockPath());
    // A second lock on the same path fails while the sequence is still in scope.
    EXPECT_FALSE(second.tryLock());
}

TEST_F(StartUpTest, APluginFileThatResistsRemovalRequestsARestartAfterTheUpdateCheck) {
    component("One");
    installPlugin("GoodPlugin");
    // The setting asks for Good Fixture's removal, and the remover set through configure always
    // returns false, so the file cannot be removed.
    LWSetSetting("Plugins", "Remove", "Good Fixture");
    configure = [](StartUpSequence& s) { s.Loader().SetFileRemover([](const QString&) { return false; }); };
    bool restartAfterUpdateCheck = false;
    // Records whether RunUpdateCheck had already been logged when the linker asked for a restart.
    host.onLoadData = [&](LWTypeLibrary::cLinker& linker) {
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::RestartRequested,
                         [&] { restartAfterUpdateCheck = log.indexOf("RunUpdateCheck") >= 0; });
    };
    prompts.prompter.answer(lw::PromptAnswer::Ok); // "Component won't let go"

    ASSERT_EQ(start(), StartUpSequence::Outcome::Running);
    EXPECT_TRUE(restartAfterUpdateCheck);
    // The plug-in is not registered as a sharer, even though its file could not be removed.
    EXPECT_FALSE(gSharers.Contains("Good Fixture"));
}

TEST_F(StartUpTest, DeferredWorkThatFailsIsReportedOnceAndTheStartGoesOn) {
    component("One");
    // A live database file with known content is written, and the restore below names that same
    // file as its source.
    QFile db(DatabasePath());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write("live");
    db.close();
    LWSetSetting("Application", "RestoreDatabase", DatabasePath()); // the live database itself
    prompts.prompter.answer(lw::PromptAnswer::Ok);

    ASSERT_EQ(start(), StartUpSequence::Outcome::Running);
    // The failed restore is reported once, as a warning, and the start still comes up.
    EXPECT_EQ(prompts.prompter.last().title, "Restore Database Backup");
    EXPECT_EQ(prompts.prompter.last().icon, lw::PromptIcon::Warning);
    // The request is set to NONE even though the restore failed.
    EXPECT_EQ(LWGetSetting("Application", "RestoreDatabase", ""), "NONE");
    EXPECT_TRUE(crashMarker().isNull());
}

TEST_F(StartUpTest, AFolderThatCannotBeWrittenEndsTheStartWithItsMessageBeforeAnythingRuns) {
    // TEMP cannot be made a folder: a file of that name is in the way.
    {
        // rmdir removes only an empty folder. Once TEMP is gone, a file with the same name is
        // created in its place.
        QDir(lw::dataFolder()).rmdir(QStringLiteral("TEMP"));
        QFile blocker(lw::dataPath(QStringLiteral("TEMP")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    component("One");
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    EXPECT_EQ(start(), StartUpSequence::Outcome::Failed);
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_TRUE(prompts.prompter.last().text.startsWith("Lotwise cannot write in its folder " +
                                                        QDir::toNativeSeparators(lw::dataPath("TEMP"))))
        << prompts.prompter.last().text.toStdString();
    // openedPaths stays empty: the folder check comes before any opening.
    EXPECT_TRUE(openedPaths.isEmpty());
    EXPECT_EQ(log.indexOf("LoadData"), -1);
    EXPECT_EQ(crashMarker(), kCrashLine);
}

TEST_F(StartUpTest, ADatabaseRefusedForWhatItIsIsNamedAsSuch) {
    // The data manager's own refusals (another program's file, a file that cannot be
    // written) keep their words; nothing is shared, so no snipe can be sent.
    for (long number :
         {LWDataManager::cDataManager::ForeignDatabaseError, LWDataManager::cDataManager::UnwritableDatabaseError}) {
        SCOPED_TRACE(number);
        prompts.prompter.clear();
        log.calls.clear();
        // The opener throws the data manager's own error number and text, which must reach the
        // prompt unchanged.
        SetDatabaseOpener([number](const QString&, const StatusSink&) -> LWTypeLibrary::ConnectionPtr {
            throw lw::Error(number, QStringLiteral("Lotwise cannot write to its database x."),
                            QStringLiteral("LWDataManager.cDataManager"));
        });
        component("One");
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        EXPECT_EQ(start(), StartUpSequence::Outcome::Failed);
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().text, "Lotwise cannot write to its database x.");
        // The title is the program's name, not the source the error was thrown with.
        EXPECT_EQ(prompts.prompter.last().title, "LWSnipeManager");
        EXPECT_EQ(log.indexOf("LoadData"), -1);
    }
}

// Another program (a database tool with unsaved changes) holds the database in a write
// transaction as the program starts, or starts again after an update: the start waits for it
// while its events go on, with the splash saying so, and comes up once it lets go.
TEST_F(StartUpTest, AStartMeetingAnotherProgramsWriteTransactionWaitsForItThenComesUp) {
    SetDatabaseOpener({}); // the data manager itself
    ASSERT_TRUE(lw::test::writeFreshDatabase(DatabasePath()));
    // The other program opens the fresh database and keeps a write transaction open, so the start
    // meets a held database.
    lw::test::OtherProgram other(DatabasePath());
    ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));
    component("One");
    bool released = false;
    host.onStatus = [&](const QString& text) {
        if (text == DatabaseWaitText(StartUpSequence::DatabaseWaitMs))
            // Runs only if this thread's events go on while the start waits.
            QTimer::singleShot(0, [&] { released = other.run("ROLLBACK;"); });
    };

    ASSERT_EQ(start(), StartUpSequence::Outcome::Running);

    EXPECT_TRUE(released);
    EXPECT_TRUE(host.statuses.contains("The database is in use by another program.  Waiting up to 30 seconds for it "
                                       "to finish..."))
        << host.statuses.join(u'\n').toStdString();
    // Once the other program rolls back, the context holds an open connection.
    ASSERT_TRUE(Context().Connection());
    EXPECT_EQ(Context().Connection()->State(), lw::ado::adStateOpen);
    EXPECT_GE(log.indexOf("One.Execute"), 0);
    EXPECT_TRUE(prompts.prompter.asked().empty());
    EXPECT_TRUE(crashMarker().isNull());
}

// Still held after the wait: the user is told that another program holds the database and to
// close it, never to delete it; Retry waits again, Cancel (or an end asked by a signal, with
// nothing asked) ends the start without the crash marker, so no roll-back is offered.
TEST_F(StartUpTest, ADatabaseStillHeldAfterTheWaitIsNamedAndEndsTheStartWithoutACrashMarker) {
    SetDatabaseOpener({});
    ASSERT_TRUE(lw::test::writeFreshDatabase(DatabasePath()));
    const struct {
        const char* what;
        std::vector<lw::PromptAnswer> answers;
        bool signalled; // SIGTERM during the first wait
        StartUpSequence::Outcome outcome;
    } cases[] = {
        {"cancelled", {lw::PromptAnswer::Cancel}, false, StartUpSequence::Outcome::DatabaseHeld},
        {"retried, and it lets go during the second wait",
         {lw::PromptAnswer::Retry},
         false,
         StartUpSequence::Outcome::Running},
        {"ended by a signal", {}, true, StartUpSequence::Outcome::DatabaseHeld},
    };
    component("One");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own fake clock, so advancing it by DatabaseWaitMs ends a wait without
        // real time passing.
        lw::test::ScopedFakeClock clock;
        prompts.prompter.clear();
        log.calls.clear();
        host.statuses.clear();
        host.endRequested = false;
        // The component made before the loop is reused, so the log, statuses, end flag and program
        // state are reset for each case.
        ResetProgramState();
        lw::test::OtherProgram other(DatabasePath());
        ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));
        for (const lw::PromptAnswer answer : c.answers)
            prompts.prompter.answer(answer);
        int waits = 0;
        host.onStatus = [&](const QString& text) {
            if (text != DatabaseWaitText(StartUpSequence::DatabaseWaitMs))
                return;
            ++waits;
            // first is captured when the status arrives. On the first wait, the callback either
            // raises the end request or moves the clock past the whole wait. On a second wait,
            // which only the retried case reaches, it ends the other program so the start can come
            // up.
            QTimer::singleShot(0, [&, first = waits == 1] {
                if (!first)
                    other.end();
                else if (c.signalled)
                    host.endRequested = true;
                else
                    clock.clock.advance(StartUpSequence::DatabaseWaitMs); // the whole wait, by the clock
            });
        };

        EXPECT_EQ(start(), c.outcome);

        EXPECT_TRUE(crashMarker().isNull());
        // The prompts asked match the answers queued: one Retry/Cancel prompt when the first wait
        // times out, and none when a signal ends the start.
        ASSERT_EQ(prompts.prompter.asked().size(), c.answers.size());
        if (!c.answers.empty()) {
            const auto& told = prompts.prompter.asked().front();
            EXPECT_EQ(told.buttons, lw::PromptButtons::RetryCancel);
            EXPECT_TRUE(told.text.startsWith("Another program holds the Lotwise database " +
                                             QDir::toNativeSeparators(DatabasePath())))
                << told.text.toStdString();
            EXPECT_FALSE(told.text.contains("delete", Qt::CaseInsensitive));
        }
        if (c.outcome == StartUpSequence::Outcome::Running) {
            // The retried case waits twice: the first wait runs out on the clock, and the second
            // ends when the holder lets go.
            EXPECT_EQ(waits, 2);
            EXPECT_GE(log.indexOf("One.Execute"), 0);
        } else {
            EXPECT_EQ(log.indexOf("LoadData"), -1);
            EXPECT_GE(log.indexOf("UnloadAllWindows"), 0);
            // The other program's changes are its own to keep.
            EXPECT_TRUE(other.run("COMMIT;"));
        }
        // The connection is cleared from the context so the next case opens its own.
        Context().SetConnection(nullptr);
    }
}

// A database that cannot be read at all (a damaged file, a folder in its place) is not taken
// for one another program holds: the start does not wait for it and names the database, never
// another program.
TEST_F(StartUpTest, ADatabaseThatCannotBeReadIsNamedAtOnceNotWaitedForAsHeld) {
    SetDatabaseOpener({});
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"damaged",
         [] {
             QFile file(DatabasePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // 8192 bytes of 'x' make a file that exists but is not a readable database.
             file.write(QByteArray(8192, 'x'));
         }},
        {"a folder in its place", [] { ASSERT_TRUE(QDir().mkpath(DatabasePath())); }},
    };
    component("One");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lw::test::ScopedFakeClock clock;
        prompts.prompter.clear();
        host.statuses.clear();
        ResetProgramState();
        // Whichever was left by the last case, file or folder, is removed. Each call does nothing
        // when the path holds the other kind.
        QFile::remove(DatabasePath());
        QDir().rmdir(DatabasePath());
        ASSERT_NO_FATAL_FAILURE(c.make());
        host.onStatus = [&](const QString& text) {
            if (text == DatabaseWaitText(StartUpSequence::DatabaseWaitMs)) // a wrong wait ends at once
                QTimer::singleShot(0, [&] { clock.clock.advance(StartUpSequence::DatabaseWaitMs); });
        };
        prompts.prompter.answer(lw::PromptAnswer::Ok);

        EXPECT_EQ(start(), StartUpSequence::Outcome::Failed);

        EXPECT_FALSE(host.statuses.contains(DatabaseWaitText(StartUpSequence::DatabaseWaitMs)));
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        // Only Ok is offered, unlike the Retry/Cancel given for a held database.
        EXPECT_EQ(prompts.prompter.last().buttons, lw::PromptButtons::Ok);
        EXPECT_TRUE(prompts.prompter.last().text.contains(QDir::toNativeSeparators(DatabasePath())));
        EXPECT_FALSE(prompts.prompter.last().text.contains("Another program"))
            << prompts.prompter.last().text.toStdString();
    }
}

// The opening met another program's lock, which was gone before the start looked: the opening
// is tried again at once, and the program comes up without a word about it.
TEST_F(StartUpTest, ABusyOpeningIsTriedAgainThoughTheLookFindsTheDatabaseFree) {
    ASSERT_TRUE(lw::test::writeFreshDatabase(DatabasePath()));
    int openings = 0;
    // The first opening throws the provider's busy error and the second opens normally, so exactly
    // two openings mean one immediate retry with no prompt.
    SetDatabaseOpener([&](const QString& path, const StatusSink&) -> LWTypeLibrary::ConnectionPtr {
        if (openings++ == 0)
            throw lw::Error(lw::ado::err::kProviderError, lw::ado::busyDescription(), QStringLiteral("DataManager"));
        auto connection = lw::ado::Connection::create();
        connection->Open(path);
        return connection;
    });
    component("One");

    ASSERT_EQ(start(), StartUpSequence::Outcome::Running);

    EXPECT_EQ(openings, 2);
    ASSERT_TRUE(Context().Connection());
    EXPECT_EQ(Context().Connection()->State(), lw::ado::adStateOpen);
    EXPECT_TRUE(prompts.prompter.asked().empty());
    EXPECT_TRUE(crashMarker().isNull());
    // The connection is cleared from the context so it does not outlive this test.
    Context().SetConnection(nullptr);
}
