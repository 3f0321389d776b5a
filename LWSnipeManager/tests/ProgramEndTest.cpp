// The whole program in this process, ended as the system ends it (SIGTERM) at the moments
// where it used to stay up, restarted by itself while an editor holds changes, and ended by
// the user while a backup is being taken.
#include "ProgramRun.h"

#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/RestartGate.h"
#include "LWSnipeManager/StartUpSequence.h"
#include "LWSnipeManager/cDatabaseBackup.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Registry.h"
#include "platform/InstanceLock.h"
#include "platform/PromptEnding.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LockHolder.h"
#include "tests/support/RecordingProgramStarter.h"
#include "tests/support/WaitFor.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <csignal>
#include <sqlite3.h>
#include <unistd.h>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

// The lines the program writes to its log while the test runs.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        m_previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    QString all() const { return lines().join('\n'); }

private:
    QtMessageHandler m_previous = nullptr;
};

void sendSigterm() { ::kill(::getpid(), SIGTERM); }

class ProgramEndTest : public ProgramRun {};

TEST_F(ProgramEndTest, SigtermDuringTheWaitForAnEarlierInstanceEndsTheStartAtOnceWithoutABox) {
    // The wait's one-second rounds pass only as the test lets them.
    lw::test::ScopedFakeClock time;
    lw::test::LockHolder earlier;
    ASSERT_TRUE(earlier.hold(lw::InstanceLock::mainProgramLockPath()));
    LogCapture log;

    ProgramParts parts;
    parts.browser = FakeWebBrowser::factory(browser);
    bool signalled = false;
    QElapsedTimer sinceSignal;
    QTimer rounds;
    QObject::connect(&rounds, &QTimer::timeout, [&] {
        if (!signalled) {
            signalled = true;
            sinceSignal.start();
            sendSigterm();
            return;
        }
        // Time goes on for the wait as it would: a start that missed the signal reaches its box.
        time.clock.advance(StartUpSequence::InstanceWaitMs);
    });
    rounds.start(50);
    const int code = RunMain(*qApp, {QStringLiteral("RUN")}, std::move(parts));
    rounds.stop();

    ASSERT_TRUE(signalled);
    EXPECT_LT(sinceSignal.elapsed(), 3000);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.asked().front().text.toStdString();
    EXPECT_FALSE(log.all().contains("already running")) << log.all().toStdString();
    EXPECT_FALSE(QFile::exists(home.file("errlog.txt")));
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_FALSE(lw::endingWithoutAsking()); // the next run asks again
}

TEST_F(ProgramEndTest, SigtermWhileSettingsCannotBeSavedEndsWithTheFailureInTheLogNotInABox) {
    const QString config = lw::configFolder();
    const QString aside = config + QStringLiteral(".aside");
    LogCapture log;
    QElapsedTimer sinceSignal;
    runProgram([&](frmBrowser& window) {
        // The settings have nowhere to go (for root too): the config folder is a file now.
        ASSERT_TRUE(QDir().rename(config, aside));
        QFile blocker(config);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        sinceSignal.start();
        sendSigterm();
        EXPECT_TRUE(lw::test::waitFor([&] { return window.IsUnloaded(); }, 10000));
    });
    EXPECT_LT(sinceSignal.elapsed(), 5000);
    QFile::remove(config);
    QDir().rename(aside, config);

    EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.asked().front().text.toStdString();
    // What failed is told where someone may read it.
    EXPECT_TRUE(log.all().contains("Lotwise is ending; not asked:")) << log.all().toStdString();
    EXPECT_TRUE(log.all().contains(lw::settingsWriteFailure(lw::Registry::hiveFile(lw::RegistryHive::CurrentUser))))
        << log.all().toStdString();
}

// A database big enough that its copy takes many steps of the backup's timer.
void fillDatabase(sqlite3* db) {
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Bulk (n INTEGER, pad TEXT); "
                           "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 5000) "
                           "INSERT INTO Bulk SELECT i, printf('%.*c', 400, 'x') FROM k;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
}

TEST_F(ProgramEndTest, ABackupRunningWhenTheUserEndsTheProgramIsCompletedAndItsOutcomeTold) {
    // The copy's steps run only as the test lets them: none before the end.
    lw::test::ScopedFakeClock time;
    const QString copy = home.file("copy.mdb");
    runProgram([&](frmBrowser&) {
        ASSERT_NO_FATAL_FAILURE(fillDatabase(Context().Connection()->handle()));
        prompts.prompter.answerText(copy).answer(lw::PromptAnswer::Ok);
        BackupDatabase(
            [] { return lw::Prompter::instance().saveFile("Backup Database", {}, "Access Database (*.mdb)"); });
        EXPECT_FALSE(QFile::exists(copy));
    }); // the user closes the main window now

    ASSERT_EQ(prompts.prompter.asked().size(), 2u);
    EXPECT_EQ(prompts.prompter.last().title, "Backup Database Successful");
    // The copy holds every row, read as any SQLite tool reads it.
    auto copied = lw::ado::Connection::create();
    copied->Open(copy);
    EXPECT_EQ(copied->Execute("SELECT COUNT(*) AS Rows FROM Bulk")->Collect("Rows").toInt(), 5000);
    copied->Close();
}

// Ended by a signal, nobody can answer whether to save what an editor holds: the changes are
// dropped, and the log names the editor, the record and the fields they were in.
TEST_F(ProgramEndTest, SigtermWithAnEditorHoldingChangesLogsWhichEditorAndRecordLostThem) {
    LogCapture log;
    runProgram([&](frmBrowser& window) {
        auto& connection = *Context().Connection();
        connection.Execute("DELETE FROM Users");
        connection.Execute("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('buyer', 'x')");
        LWEditManager::cEditManager().EditRecords(" WHERE Usr_UserName='buyer'", "User", Context().Connection(), -1);
        auto* editor = qobject_cast<LWEditManager::EditorForm*>(LWEditManager::EditorForms::Window("frmUsersEdit"));
        ASSERT_TRUE(editor);
        editor->NavButton(LWEditManager::cEditMaster::Edit)->click();
        editor->findChild<QLineEdit*>("txtFields_5")->setText("Ann");
        ASSERT_TRUE(editor->HoldsUnsavedChanges());

        sendSigterm();
        EXPECT_TRUE(lw::test::waitFor([&] { return window.IsUnloaded(); }, 10000));
        EXPECT_EQ(connection.Execute("SELECT Usr_FirstName FROM Users")->Collect(0).toString(), "");
    });

    EXPECT_TRUE(prompts.prompter.asked().empty());
    const QStringList lines = log.lines().filter("were not saved");
    ASSERT_EQ(lines.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(lines[0].contains("\"Lotwise Users\" (frmUsersEdit)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("the record Usr_UserName 'buyer'")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("changed: First Name")) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("Ann")); // what was typed stays out of the log
}

TEST_F(ProgramEndTest, TheProgramsOwnRestartWaitsForAnEditorHoldingChangesWithTheEngineRunning) {
    const struct {
        const char* name;
        lw::PromptAnswer answer; // to "Confirm Close" as the user closes the editor
        const char* stored;      // the first name in the database afterwards
    } cases[] = {{"saved", lw::PromptAnswer::Yes, "Ann"}, {"discarded", lw::PromptAnswer::No, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lw::test::ScopedFakeClock time;
        lw::test::ScopedProgramStarter starter;
        prompts.prompter.clear();
        runProgram([&](frmBrowser& window) {
            auto& connection = *Context().Connection();
            connection.Execute("DELETE FROM Users");
            connection.Execute("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('buyer', 'x')");
            LWEditManager::cEditManager().EditRecords(" WHERE Usr_UserName='buyer'", "User", Context().Connection(),
                                                      -1);
            auto* editor = qobject_cast<LWEditManager::EditorForm*>(LWEditManager::EditorForms::Window("frmUsersEdit"));
            ASSERT_TRUE(editor);
            editor->NavButton(LWEditManager::cEditMaster::Edit)->click();
            editor->findChild<QLineEdit*>("txtFields_5")->setText("Ann");
            ASSERT_TRUE(editor->HoldsUnsavedChanges());
            const int processes = window.Scheduler()->AllProcesses().Count();
            ASSERT_GT(processes, 0);

            // An update, a restore or a reset asks for the restart now.
            Context().Linker()->RestartRequested();
            EXPECT_FALSE(window.IsUnloaded());
            EXPECT_TRUE(window.RestartPostponed());
            EXPECT_EQ(window.Scheduler()->AllProcesses().Count(), processes); // the snipes stay watched
            const QString status = window.findChild<QLabel*>("StatusText")->text();
            EXPECT_EQ(status, "Restart postponed: changes in Lotwise Users are not saved.  Lotwise restarts once "
                              "they are saved or discarded.");
            EXPECT_TRUE(prompts.prompter.asked().empty()); // nobody is asked while away
            time.clock.advance(RestartRetryMs);
            EXPECT_FALSE(window.IsUnloaded()); // still held

            // The user comes back and closes the editor, saving or dropping the change.
            prompts.prompter.answer(c.answer);
            EXPECT_TRUE(editor->close());
            ASSERT_EQ(prompts.prompter.asked().size(), 1u);
            EXPECT_EQ(prompts.prompter.last().title, "Confirm Close");
            EXPECT_EQ(connection.Execute("SELECT Usr_FirstName FROM Users")->Collect(0).toString(), c.stored);
            time.clock.advance(RestartRetryMs);
            EXPECT_TRUE(window.IsUnloaded());
            EXPECT_TRUE(window.RestartRequested());
        });
        ASSERT_EQ(starter.starter.starts.size(), 1u);
        EXPECT_EQ(starter.starter.starts[0].path, LauncherPath());
    }
}

} // namespace
