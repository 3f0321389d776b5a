#include "launcher/FileHelpers.h"
#include "launcher/mMain.h"
#include "launcher/tests/FakeWindows.h"
#include "launcher/tests/LauncherFixture.h"
#include "tests/support/RecordingProgramStarter.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace lwlaunch::test {
namespace {

// A launcher over the fixture's folders with every prerequisite confirmed, a main program
// in place, and nothing really started.
class StartSequence : public LauncherFixture {
protected:
    StartSequence() {
        installed("main", "main program");
        SaveLauncherSetting("Launcher", "Confirmed", "True");
    }

    mMain::Options options() {
        mMain::Options o;
        o.folders = folders;
        o.windows = &windows;
        o.probe = [](Prerequisite) { return true; };
        o.sleep = [this](int ms) { sleeps.push_back(ms); };
        return o;
    }
    // One start of the launcher, as the user starting it.
    void start() {
        mMain launcher(options());
        EXPECT_FALSE(launcher.Main());
    }
    bool mainStarted() const {
        return std::any_of(starts.starter.starts.begin(), starts.starter.starts.end(), [this](const auto& s) {
            return s.path == folders.mainProgram() && s.args == QStringList{"RUN"};
        });
    }
    QStringList asideRecords() const { return QDir(folders.aside()).entryList(QDir::Files); }

    FakeWindows windows;
    std::vector<int> sleeps;
    lw::test::ScopedPrompter prompts;
    lw::test::ScopedProgramStarter starts;
};

TEST_F(StartSequence, InstallsEveryRecordOfTempAndStartsTheMainProgram) {
    installed("Components/Replaced.so", "old");
    const QString replaced = prepared("Replaced", "Components/Replaced.so", "new replaced");
    const QString added = prepared("Added", "Components/Added.so", "new added");
    const QString noFile = prepared("Gone", "Components/Gone.so", "x");
    QFile::remove(tempFile("Gone.so"));
    write(tempFile("Broken.dat"), "not a record");

    start();

    EXPECT_EQ(read(programFile("Components/Replaced.so")), "new replaced");
    EXPECT_EQ(read(programFile("Components/Added.so")), "new added");
    EXPECT_FALSE(QFile::exists(programFile("Components/Gone.so")));
    EXPECT_EQ(read(backupFile("Components/Replaced.so")), "old");
    EXPECT_EQ(QDir(folders.backup()).entryList({"*.dat"}, QDir::Files), QStringList{"Replaced.dat"});
    EXPECT_EQ(ListRecords(folders.temp()), QStringList{});
    EXPECT_TRUE(asideRecords().isEmpty());
    EXPECT_TRUE(prompts.prompter.asked().empty());
    EXPECT_TRUE(mainStarted());
}

TEST_F(StartSequence, WithoutTempNothingIsInstalledAndTempIsCreated) {
    QDir(folders.temp()).removeRecursively();
    start();
    EXPECT_TRUE(QFileInfo(folders.temp()).isDir());
    EXPECT_TRUE(mainStarted());
}

// Install records come from a folder the user (or anything the user runs) can write to.
struct ConfinementCase {
    const char* what;
    const char* destination;
    const char* location;           // "@TEMP/", "@OUT/" and "@DATA/" stand for those folders
    const char* linkFrom = nullptr; // a link made in the program folder ("@PROG/...") or TEMP
    const char* linkTo = nullptr;
};

class PathConfinementCases : public StartSequence, public ::testing::WithParamInterface<ConfinementCase> {
protected:
    QString expand(QString text) const {
        return text.replace("@TEMP", folders.temp())
            .replace("@OUT", outside.path())
            .replace("@DATA", folders.data)
            .replace("@PROG", folders.program);
    }
    QTemporaryDir outside;
};

TEST_P(PathConfinementCases, RefusedRecordsMoveNothingAndAreSetAside) {
    const ConfinementCase& k = GetParam();
    installed("Components/LWProcesses.so", "installed");
    write(outside.filePath("victim.so"), "outside");
    write(folders.data + "/database.mdb", "the user's data");
    write(tempFile("prepared.so"), "prepared");
    if (k.linkFrom) {
        ASSERT_TRUE(QFile::link(expand(k.linkTo), expand(k.linkFrom)));
    }
    writeRecord(folders.temp(), "evil", "Evil", expand(k.destination), expand(k.location), false);
    const auto programBefore = snapshot(folders.program);
    const auto outsideBefore = snapshot(outside.path());
    prompts.prompter.answer(lw::PromptAnswer::Ok);

    start();

    EXPECT_EQ(snapshot(folders.program), programBefore);
    EXPECT_EQ(snapshot(outside.path()), outsideBefore);
    EXPECT_EQ(read(tempFile("prepared.so")), "prepared");
    EXPECT_EQ(read(folders.data + "/database.mdb"), "the user's data");
    EXPECT_FALSE(QFile::exists(tempFile("evil.dat")));
    EXPECT_EQ(asideRecords(), QStringList{"evil.dat"});
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Component Update");
    EXPECT_TRUE(prompts.prompter.last().text.contains("Evil: ")) << prompts.prompter.last().text.toStdString();
    EXPECT_TRUE(mainStarted());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathConfinementCases,
    ::testing::Values(ConfinementCase{"parent steps", "../victim.so", "@TEMP/prepared.so"},
                      ConfinementCase{"parent steps inside", "Components/../../victim.so", "@TEMP/prepared.so"},
                      ConfinementCase{"backslash parent steps", "Components\\..\\..\\victim.so", "@TEMP/prepared.so"},
                      ConfinementCase{"absolute destination", "@OUT/victim.so", "@TEMP/prepared.so"},
                      ConfinementCase{"empty destination", "", "@TEMP/prepared.so"},
                      ConfinementCase{"folder link leading out", "Components/out/victim.so", "@TEMP/prepared.so",
                                      "@PROG/Components/out", "@OUT"},
                      ConfinementCase{"destination is a link", "Components/link.so", "@TEMP/prepared.so",
                                      "@PROG/Components/link.so", "@OUT/victim.so"},
                      ConfinementCase{"prepared file outside TEMP", "Components/LWProcesses.so", "@OUT/victim.so"},
                      ConfinementCase{"prepared file is the database", "Components/LWProcesses.so",
                                      "@TEMP/../database.mdb"},
                      ConfinementCase{"prepared file is a link", "Components/LWProcesses.so", "@TEMP/link.so",
                                      "@TEMP/link.so", "@OUT/victim.so"},
                      ConfinementCase{"prepared file not a full path", "Components/LWProcesses.so", "prepared.so"}),
    [](const ::testing::TestParamInfo<ConfinementCase>& p) { return "case" + std::to_string(p.index); });

TEST_F(StartSequence, ARecordThatFailsIsSetAsideOnceAndTheMainProgramStillStarts) {
    installed("Components/LWProcesses.so", "old");
    prepared("Standard Processes", "Components/LWProcesses.so", "new");
    // The record cannot follow its file into BACKUP/: a folder stands in its way.
    write(folders.backup() + "/LWProcesses.dat/blocker", "");
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    // BACKUP/ is emptied at a start without crash marker; keep the blocker by leaving one.
    write(folders.errorLog(), "crash");

    start();

    EXPECT_EQ(read(programFile("Components/LWProcesses.so")), "old");
    EXPECT_EQ(asideRecords(), QStringList{"LWProcesses.dat"});
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_TRUE(prompts.prompter.last().text.contains("the previous file was kept"));
    EXPECT_TRUE(mainStarted());

    // The next start does not try it again.
    starts.starter.starts.clear();
    start();
    EXPECT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_TRUE(mainStarted());
}

// An update of the main program itself, installed or failed, never leaves it missing or
// unable to run.
TEST_F(StartSequence, TheMainProgramIsNeverLost) {
    QFile::setPermissions(folders.mainProgram(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failing update" : "update");
        const QByteArray before = read(folders.mainProgram());
        prepared("Application", "main", "main " + QByteArray(fails ? "failed" : "installed"));
        QFile::setPermissions(tempFile("main"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (fails)
            write(folders.backup() + "/main.dat/blocker", "");
        prompts.prompter.clear();
        if (fails)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        write(folders.errorLog(), "crash"); // keeps BACKUP/ as it is

        start();

        EXPECT_EQ(read(folders.mainProgram()), fails ? before : QByteArray("main installed"));
        EXPECT_TRUE(QFileInfo(folders.mainProgram()).isExecutable());
        EXPECT_TRUE(mainStarted());
        QDir(folders.backup()).removeRecursively();
    }
}

TEST_F(StartSequence, AfterACrashTheErrorWindowRollsBackBothRecordsOfTheLastInstallation) {
    installed("Components/LWProcesses.so", "old processes");
    installed("LWParseEngine.so", "old engine");
    prepared("Standard Processes", "Components/LWProcesses.so", "new processes", true);
    prepared("Parsing Engine", "LWParseEngine.so", "new engine");
    start();
    ASSERT_EQ(read(programFile("Components/LWProcesses.so")), "new processes");
    ASSERT_EQ(read(programFile("LWParseEngine.so")), "new engine");

    // The main program's start failed.
    write(folders.errorLog(), "This file is created when the program terminates unexpectedly.\r\n");
    prepared("Standard Processes", "Components/Other.so", "pending");
    windows.onErrorWindow = [this](mMain& launcher) {
        // Nothing of this start is installed before the window.
        EXPECT_FALSE(QFile::exists(programFile("Components/Other.so")));
        launcher.RollBackAll();
    };
    start();

    EXPECT_EQ(windows.errorWindowShown, 1);
    EXPECT_TRUE(windows.rollBackOfferedWhenShown);
    EXPECT_EQ(read(programFile("Components/LWProcesses.so")), "old processes");
    EXPECT_EQ(read(programFile("LWParseEngine.so")), "old engine");
    EXPECT_TRUE(QDir(folders.backup()).entryList({"*.dat"}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(folders.errorLog()));
    EXPECT_EQ(read(programFile("Components/Other.so")), "pending");
    EXPECT_TRUE(prompts.prompter.asked().empty());
    EXPECT_TRUE(mainStarted());
}

TEST_F(StartSequence, AfterACrashWithoutRollBackTheBackupsStayAndTheMarkerGoes) {
    write(backupFile("LWParseEngine.so"), "older");
    writeRecord(folders.backup(), "LWParseEngine", "Parsing Engine", "LWParseEngine.so", tempFile("LWParseEngine.so"),
                false);
    write(folders.errorLog(), "crash");
    start();
    EXPECT_EQ(windows.errorWindowShown, 1);
    EXPECT_FALSE(QFile::exists(folders.errorLog()));
    EXPECT_EQ(read(backupFile("LWParseEngine.so")), "older");
    EXPECT_TRUE(mainStarted());
}

TEST_F(StartSequence, AfterAStartThatPassedTheOldBackupsAreDroppedBeforeInstalling) {
    write(backupFile("Components/Earlier.so"), "earlier");
    writeRecord(folders.backup(), "Earlier", "Earlier", "Components/Earlier.so", tempFile("Earlier.so"), false);
    write(folders.startPassedMark(), "");
    installed("LWParseEngine.so", "old engine");
    prepared("Parsing Engine", "LWParseEngine.so", "new engine");

    start();

    EXPECT_EQ(windows.errorWindowShown, 0);
    EXPECT_EQ(snapshot(folders.backup()).keys(), (QStringList{"Files/LWParseEngine.so", "LWParseEngine.dat"}));
    EXPECT_FALSE(QFile::exists(folders.startPassedMark()));
}

// A start that ended before its components were up (a database held by another program,
// another instance, a signal) leaves neither mark, nor does a system from before the mark: the
// backups stay for the roll-back, no error window is shown, and what is pending is installed.
TEST_F(StartSequence, WithoutTheMarkOfAPassedStartTheBackupsStay) {
    write(backupFile("Components/Earlier.so"), "earlier");
    writeRecord(folders.backup(), "Earlier", "Earlier", "Components/Earlier.so", tempFile("Earlier.so"), false);
    installed("LWParseEngine.so", "old engine");
    prepared("Parsing Engine", "LWParseEngine.so", "new engine");

    start();

    EXPECT_EQ(windows.errorWindowShown, 0);
    EXPECT_EQ(read(programFile("LWParseEngine.so")), "new engine");
    EXPECT_EQ(snapshot(folders.backup()).keys(), (QStringList{"Earlier.dat", "Files/Components/Earlier.so",
                                                              "Files/LWParseEngine.so", "LWParseEngine.dat"}));
    EXPECT_TRUE(mainStarted());

    // The next start crashes: the roll-back is offered.
    write(folders.errorLog(), "crash");
    start();
    EXPECT_EQ(windows.errorWindowShown, 1);
    EXPECT_TRUE(windows.rollBackOfferedWhenShown);
}

TEST_F(StartSequence, ErrorWindowWithAnEmptyBackupOffersNoRollBack) {
    write(folders.errorLog(), "crash");
    start();
    EXPECT_EQ(windows.errorWindowShown, 1);
    EXPECT_FALSE(windows.rollBackOfferedWhenShown);
}

// BACKUP/ damaged after the installation (a file removed, emptied or changed, a record cut
// short): the roll-back after the next failed start puts nothing in place that is not the file
// the update replaced, says which component it could not roll back and why, and offers the
// roll-back again after the following failed start. The other component is rolled back.
TEST_F(StartSequence, ARollBackOverADamagedBackupSaysSoAndStaysOnOffer) {
    const QString record = folders.backup() + "/LWProcesses.dat";
    const struct {
        const char* what;
        std::function<void()> damage;
        const char* named;
        const char* why;
    } cases[] = {
        {"backed-up file missing", [&] { QFile::remove(backupFile("Components/LWProcesses.so")); },
         "Standard Processes", "is missing"},
        {"backed-up file empty", [&] { write(backupFile("Components/LWProcesses.so"), ""); }, "Standard Processes",
         "is empty"},
        {"backed-up file changed", [&] { write(backupFile("Components/LWProcesses.so"), "old processes, changed"); },
         "Standard Processes", "is not the file the update replaced"},
        {"record cut short", [&] { write(record, read(record).left(read(record).size() / 2)); }, "LWProcesses",
         "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folders.backup()).removeRecursively();
        installed("Components/LWProcesses.so", "old processes");
        installed("LWParseEngine.so", "old engine");
        prepared("Standard Processes", "Components/LWProcesses.so", "new processes");
        prepared("Parsing Engine", "LWParseEngine.so", "new engine");
        start();
        ASSERT_TRUE(QFile::exists(record));
        c.damage();

        // The main program's start fails; the user rolls back.
        write(folders.errorLog(), "crash");
        windows.onErrorWindow = [](mMain& launcher) { launcher.RollBackAll(); };
        prompts.prompter.clear();
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        start();

        EXPECT_EQ(read(programFile("Components/LWProcesses.so")), "new processes");
        EXPECT_EQ(read(programFile("LWParseEngine.so")), "old engine");
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        const QString text = prompts.prompter.last().text;
        EXPECT_EQ(prompts.prompter.last().title, "Component Update");
        EXPECT_TRUE(text.contains(QString(c.named) + " was not rolled back: ")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.why)) << text.toStdString();
        EXPECT_TRUE(QFile::exists(record));

        // The next start without a mark of a passed one keeps it; the next failed one offers it.
        windows.onErrorWindow = nullptr;
        start();
        write(folders.errorLog(), "crash");
        start();
        EXPECT_TRUE(windows.rollBackOfferedWhenShown);
        EXPECT_TRUE(QFile::exists(record));
    }
}

// A record kept by a launcher from before the SHA-256 was recorded: its backup is put back when
// it is a file that is not empty.
TEST_F(StartSequence, ARollBackOfARecordWithoutASha256RestoresABackupThatIsNotEmpty) {
    for (const QByteArray& backup : {QByteArray("older"), QByteArray()}) {
        SCOPED_TRACE(backup.isEmpty() ? "empty" : "not empty");
        installed("LWParseEngine.so", "current");
        write(backupFile("LWParseEngine.so"), backup);
        const QString record = writeRecord(folders.backup(), "LWParseEngine", "Parsing Engine", "LWParseEngine.so",
                                           tempFile("LWParseEngine.so"), false);
        prompts.prompter.clear();
        prompts.prompter.answer(lw::PromptAnswer::Ok);
        mMain launcher(options());
        launcher.RollBackAll();
        EXPECT_EQ(read(programFile("LWParseEngine.so")), backup.isEmpty() ? QByteArray("current") : backup);
        EXPECT_EQ(QFile::exists(record), backup.isEmpty());
        EXPECT_EQ(prompts.prompter.asked().size(), backup.isEmpty() ? 1u : 0u);
        QDir(folders.backup()).removeRecursively();
    }
}

// Only the file the main program writes marks a passed start: anything else of that name leaves
// the backups, and with them the roll-back, as they are.
TEST_F(StartSequence, OnlyAFileMarksAPassedStart) {
    const struct {
        const char* what;
        std::function<void()> make;
        bool backupsDropped;
    } cases[] = {
        {"a file", [&] { write(folders.startPassedMark(), ""); }, true},
        {"a folder", [&] { QDir().mkpath(folders.startPassedMark()); }, false},
        {"a link to a file",
         [&] {
             write(folders.data + "/elsewhere", "");
             QFile::link(folders.data + "/elsewhere", folders.startPassedMark());
         },
         false},
        {"nothing", [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(backupFile("Components/Earlier.so"), "earlier");
        writeRecord(folders.backup(), "Earlier", "Earlier", "Components/Earlier.so", tempFile("Earlier.so"), false);
        c.make();
        start();
        EXPECT_EQ(QFile::exists(folders.backup() + "/Earlier.dat"), !c.backupsDropped);
        EXPECT_EQ(read(backupFile("Components/Earlier.so")), c.backupsDropped ? "<missing>" : "earlier");
        EXPECT_TRUE(mainStarted());
        QDir(folders.startPassedMark()).removeRecursively();
        QFile::remove(folders.startPassedMark());
    }
}

TEST_F(StartSequence, AMainProgramThatCannotBeStartedIsALauncherError) {
    starts.starter.result = false;
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    start();
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Launcher Error");
    EXPECT_EQ(prompts.prompter.last().icon, lw::PromptIcon::Critical);
    EXPECT_TRUE(prompts.prompter.last().text.contains(folders.mainProgram()));
}

} // namespace
} // namespace lwlaunch::test
