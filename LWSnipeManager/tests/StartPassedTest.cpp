// After an update was installed (BACKUP holds the replaced file and its record), the main
// program's next start and then the launcher's: only a start that brought its components up
// lets the launcher drop those backups; any start that ended before keeps them, and with them
// the roll-back that the error window offers after a failed start.
#include "StartUpFixture.h"

#include "launcher/mMain.h"
#include "launcher/tests/FakeWindows.h"
#include "platform/InstallRecord.h"
#include "platform/InstanceLock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/LockHolder.h"
#include "tests/support/OtherProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <memory>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

class StartPassedTest : public StartUpTest {
protected:
    void SetUp() override {
        StartUpTest::SetUp();
        QDir(backup()).removeRecursively();
        QFile::remove(StartPassedMarkPath());
        QFile::remove(CrashMarkerPath());
        // What the launcher's last installation replaced.
        QDir().mkpath(backup() + "/Files/Components");
        QFile old(backup() + "/Files/Components/LWProcesses.so");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the version before the update");
        old.close();
        lw::writeInstallRecord(backup() + "/LWProcesses.dat",
                               {"Standard Processes", "Components/LWProcesses.so",
                                lw::dataPath("TEMP/Updates/Standard_Processes-a1b2c3/LWProcesses.so"), false});
    }
    static QString backup() { return lw::dataPath("BACKUP"); }
    QStringList backupFiles() const {
        QStringList files;
        for (const QString& f : QDir(backup()).entryList(QDir::Files))
            files << f;
        for (const QString& f : QDir(backup() + "/Files/Components").entryList(QDir::Files))
            files << "Files/Components/" + f;
        return files;
    }
    // A case of its own: the installed update's backups, and nothing else of earlier cases.
    void freshCase() {
        TearDown();
        SetUp();
        made.clear();
        log.calls.clear();
        host.endRequested = false;
        host.onStatus = nullptr;
        host.onShowForm = nullptr;
        windows.errorWindowShown = 0;
        windows.rollBackOfferedWhenShown = false;
        prompts.prompter.clear();
    }
    // The launcher's next start, up to the point where it installs.
    void launcherStarts() {
        lwlaunch::mMain::Options o;
        o.folders = {programFolder(), lw::dataFolder()};
        o.windows = &windows;
        o.probe = [](lwlaunch::Prerequisite) { return true; };
        o.sleep = [](int) {};
        lwlaunch::mMain launcher(o);
        launcher.ErrorLogCheck();
    }

    lwlaunch::test::FakeWindows windows;
};

TEST_F(StartPassedTest, TheLauncherDropsTheBackupsOnlyAfterAStartThatBroughtItsComponentsUp) {
    const QStringList kept = {"LWProcesses.dat", "Files/Components/LWProcesses.so"};
    enum class Ends { HeldCancelled, HeldSignalled, AnotherInstance, SignalWhileStarting, HookFails, Passes };
    const struct {
        const char* what;
        Ends ends;
        StartUpSequence::Outcome outcome;
        bool markBefore; // an earlier start, not followed by the launcher, left its mark
        int errorWindows;
        QStringList backupAfter;
    } cases[] = {
        {"the database held by another program, Cancel", Ends::HeldCancelled, StartUpSequence::Outcome::DatabaseHeld,
         false, 0, kept},
        {"the database held, after a passed start the launcher did not follow", Ends::HeldCancelled,
         StartUpSequence::Outcome::DatabaseHeld, true, 0, kept},
        {"the database held, ended by a signal", Ends::HeldSignalled, StartUpSequence::Outcome::DatabaseHeld, false, 0,
         kept},
        {"another instance still running", Ends::AnotherInstance, StartUpSequence::Outcome::AnotherInstance, false, 0,
         kept},
        {"a signal while the components start", Ends::SignalWhileStarting, StartUpSequence::Outcome::Running, false, 0,
         kept},
        {"a component's start-up fails", Ends::HookFails, StartUpSequence::Outcome::Failed, true, 1, kept},
        {"the start passes", Ends::Passes, StartUpSequence::Outcome::Running, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        if (c.markBefore) {
            QFile mark(StartPassedMarkPath());
            ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        }
        component("One");
        lw::test::ScopedFakeClock clock;
        std::unique_ptr<lw::test::OtherProgram> other;
        lw::test::LockHolder running;
        switch (c.ends) {
        case Ends::HeldCancelled:
        case Ends::HeldSignalled:
            SetDatabaseOpener({}); // the data manager itself
            ASSERT_TRUE(lw::test::writeFreshDatabase(DatabasePath()));
            other = std::make_unique<lw::test::OtherProgram>(DatabasePath());
            ASSERT_TRUE(other->run(lw::test::OtherProgram::Writes));
            host.onStatus = [&](const QString& text) {
                if (text != DatabaseWaitText(StartUpSequence::DatabaseWaitMs))
                    return;
                QTimer::singleShot(0, [&] {
                    if (c.ends == Ends::HeldSignalled)
                        host.endRequested = true;
                    else
                        clock.clock.advance(StartUpSequence::DatabaseWaitMs);
                });
            };
            if (c.ends == Ends::HeldCancelled)
                prompts.prompter.answer(lw::PromptAnswer::Cancel);
            break;
        case Ends::AnotherInstance:
            ASSERT_TRUE(running.hold(lw::InstanceLock::mainProgramLockPath()));
            prompts.prompter.answer(lw::PromptAnswer::Ok);
            break;
        case Ends::SignalWhileStarting:
            host.onShowForm = [&] { host.endRequested = true; };
            break;
        case Ends::HookFails:
            made.front()->failIn = {"Execute"};
            prompts.prompter.answer(lw::PromptAnswer::Ok);
            break;
        case Ends::Passes:
            break;
        }

        EXPECT_EQ(start(), c.outcome);
        if (other) {
            EXPECT_TRUE(other->run("ROLLBACK;"));
        }
        Context().SetConnection(nullptr);
        launcherStarts();

        EXPECT_EQ(backupFiles(), c.backupAfter);
        EXPECT_EQ(windows.errorWindowShown, c.errorWindows);
        if (c.errorWindows) {
            EXPECT_TRUE(windows.rollBackOfferedWhenShown); // "Error Alert" with its roll-back
        }
        EXPECT_FALSE(QFile::exists(StartPassedMarkPath())); // taken by the launcher
        EXPECT_FALSE(QFile::exists(CrashMarkerPath()));
    }
}

// Something else at the mark's place (a folder or a link of that name, made by hand or by
// another program), where the main program could never write its mark: it goes, at the
// launcher's start or the main program's, so that the next start that brings its components
// up leaves its mark and the launcher then drops the backups. What a link points to stays.
TEST_F(StartPassedTest, WhatStandsAtTheMarksPlaceIsRemovedAndTheNextPassedStartDropsTheBackups) {
    const QStringList kept = {"LWProcesses.dat", "Files/Components/LWProcesses.so"};
    enum class Stands { EmptyFolder, FolderWithFiles, LinkToAFile, LinkToAFolder, LinkToNothing };
    const struct {
        const char* what;
        Stands stands;
        bool launcherFirst; // the launcher starts before the main program does
    } cases[] = {
        {"an empty folder", Stands::EmptyFolder, false},
        {"a folder holding files", Stands::FolderWithFiles, false},
        {"a folder holding files, the launcher first", Stands::FolderWithFiles, true},
        {"a link to a file elsewhere", Stands::LinkToAFile, true},
        {"a link to a folder elsewhere", Stands::LinkToAFolder, false},
        {"a link to a folder elsewhere, the launcher first", Stands::LinkToAFolder, true},
        {"a link to nothing", Stands::LinkToNothing, false},
    };
    const auto standing = [] {
        const QFileInfo info(StartPassedMarkPath());
        return info.exists() || info.isSymLink();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        const QString mark = StartPassedMarkPath();
        const QString elsewhere = home.file("elsewhere");
        QDir(elsewhere).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(elsewhere + "/folder"));
        QFile keep(elsewhere + "/folder/keep.txt");
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly) && keep.write("kept") == 4);
        keep.close();
        ASSERT_TRUE(QFile::copy(elsewhere + "/folder/keep.txt", elsewhere + "/file.txt"));
        switch (c.stands) {
        case Stands::EmptyFolder:
            ASSERT_TRUE(QDir().mkpath(mark));
            break;
        case Stands::FolderWithFiles:
            ASSERT_TRUE(QDir().mkpath(mark + "/inner"));
            ASSERT_TRUE(QFile::copy(elsewhere + "/file.txt", mark + "/inner/note.txt"));
            ASSERT_TRUE(QFile::link(elsewhere + "/folder", mark + "/to-elsewhere"));
            break;
        case Stands::LinkToAFile:
            ASSERT_TRUE(QFile::link(elsewhere + "/file.txt", mark));
            break;
        case Stands::LinkToAFolder:
            ASSERT_TRUE(QFile::link(elsewhere + "/folder", mark));
            break;
        case Stands::LinkToNothing:
            ASSERT_TRUE(QFile::link(elsewhere + "/not-there", mark));
            break;
        }
        lw::test::ScopedFakeClock clock;
        if (c.launcherFirst) {
            launcherStarts();
            EXPECT_EQ(backupFiles(), kept); // it tells nothing of how the last start ended
            EXPECT_FALSE(standing());
        }
        component("One");
        EXPECT_EQ(start(), StartUpSequence::Outcome::Running);
        Context().SetConnection(nullptr);
        EXPECT_TRUE(QFileInfo(mark).isFile() && !QFileInfo(mark).isSymLink()); // the main program's mark
        launcherStarts();

        EXPECT_EQ(backupFiles(), QStringList());
        EXPECT_FALSE(standing());
        EXPECT_EQ(windows.errorWindowShown, 0);
        // Nothing a link pointed to was touched.
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"file.txt", "folder"}));
        EXPECT_EQ(QDir(elsewhere + "/folder").entryList(QDir::Files), QStringList{"keep.txt"});
    }
}

} // namespace
