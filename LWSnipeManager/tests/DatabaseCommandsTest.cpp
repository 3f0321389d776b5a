#include "Fakes.h"
#include "ShellFixture.h"

#include "LWSnipeManager/DatabaseCommands.h"
#include "LWSnipeManager/DeferredWork.h"
#include "LWSnipeManager/RequestRelay.h"
#include "LWSnipeManager/RestartGate.h"
#include "LWSnipeManager/cDatabaseBackup.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

// The main window and the status window as the relay sees them.
struct Window : ShellWindow, LWTypeLibrary::IStatusManager {
    int unloads = 0;
    QStringList statuses;
    void ShowStatusText(const QString& s) override { statuses << s; }
    void Navigate(const QString&) override {}
    void ShowPage(const QString&, const QUrl&) override {}
    void ShowWindow() override {}
    void Unload() override { ++unloads; }
    QString Status() const override { return {}; }
    void SetStatus(const QString&) override {}
};

// The running program: its relay, its open database and the launcher beside it. A restart
// drops the connection and runs the start-up again, with a database opener that makes a new
// database (holding MetaTable) where there is none, as the data manager does.
class DatabaseCommandsTest : public ShellFixture {
public:
    void SetUp() override {
        ShellFixture::SetUp();
        setLauncher(true);
        SetSnipeWindowProbe([] { return false; }); // no snipe is due
        Context().SetLinker(&linker);
        SetDatabaseOpener([this](const QString& path, const StatusSink&) -> LWTypeLibrary::ConnectionPtr {
            foundAtOpening = QFile::exists(path);
            auto connection = lw::ado::Connection::create();
            if (!foundAtOpening) {
                connection->Create(path);
                connection->Execute("CREATE TABLE MetaTable (Name TEXT)");
                connection->Execute("CREATE TABLE Marker (v TEXT)");
                connection->Execute("INSERT INTO Marker VALUES ('new')");
            } else {
                connection->Open(path);
            }
            return connection;
        });
    }

    void TearDown() override {
        SetSnipeWindowProbe({});
        ShellFixture::TearDown();
    }

    void setLauncher(bool present) {
        if (!present) {
            QFile::remove(LauncherPath());
            return;
        }
        QFile launcher(LauncherPath());
        ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    }
    // A database of this program that remembers `mark`; in write-ahead-log mode with what
    // is written after its creation kept in the log, as the running program's database is.
    static void makeDatabase(const QString& path, const QString& mark, bool withMetaTable = true) {
        lw::ado::Connection c;
        c.Create(path);
        c.Execute("PRAGMA journal_mode=WAL");
        c.Execute("PRAGMA wal_autocheckpoint=0");
        if (withMetaTable)
            c.Execute("CREATE TABLE MetaTable (Name TEXT)");
        c.Execute("CREATE TABLE Marker (v TEXT)");
        c.Execute("INSERT INTO Marker VALUES (?)", {mark});
    }
    static QString markOf(const LWTypeLibrary::ConnectionPtr& c) {
        return c ? c->Execute("SELECT v FROM Marker")->Collect(0).toString() : QString();
    }
    static QString markOf(const QString& path) {
        auto c = lw::ado::Connection::create();
        c->Open(path);
        return markOf(c);
    }
    void openLiveDatabase(const QString& mark) {
        makeDatabase(DatabasePath(), mark);
        auto live = lw::ado::Connection::create();
        live->Open(DatabasePath());
        live->Execute("PRAGMA wal_autocheckpoint=0");
        Context().SetConnection(live);
    }
    // Ends the run as the restart does and starts the program again.
    void restart() {
        Context().Reset();
        FakeHost host(log);
        StartUpSequence startUp(host, {}, StartMode::Run);
        startUp.Loader().SetWaiter([](int) {});
        ASSERT_EQ(startUp.Start(), StartUpSequence::Outcome::Running);
    }
    QString setting(const char* key) const { return LWGetSetting("Application", key, "unset"); }

    lw::test::ScopedFakeClock time;
    CallLog log;
    LWTypeLibrary::cLinker linker;
    Window window;
    RequestRelay relay{linker, window, window};
    bool foundAtOpening = false;
};

} // namespace

TEST_F(DatabaseCommandsTest, ABackupRestoredAfterARestartBringsItsRowsBackAndKeepsTheDatabaseAside) {
    openLiveDatabase("before");
    const QString backup = home.file("backup.mdb");
    prompts.prompter.answerText(backup).answer(lw::PromptAnswer::Ok);
    BackupDatabase();
    time.clock.advance(20 * cDatabaseBackup::StepIntervalMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the copy lets go of the connection
    ASSERT_EQ(prompts.prompter.last().title, "Backup Database Successful");
    Context().Connection()->Execute("UPDATE Marker SET v = 'after'");

    prompts.prompter.clear();
    prompts.prompter.answerText(backup).answer(lw::PromptAnswer::Yes);
    RestoreDatabaseBackup();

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
    } cases[] = {
        {DatabasePath(), "Restore Database Error"},
        {DatabasePath() + "-wal", "Restore Database Error"},
        {home.file("notes.mdb"), "Database Confirmation Failure"},
        {home.file("gone.mdb"), "Database Confirmation Failure"},
        {home.file("other.mdb"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        prompts.prompter.clear();
        prompts.prompter.answerText(c.file);
        if (c.messageTitle)
            prompts.prompter.answer(lw::PromptAnswer::Ok);

        RestoreDatabaseBackup();

        EXPECT_EQ(prompts.prompter.asked().size(), c.messageTitle ? 2u : 1u);
        if (c.messageTitle) {
            EXPECT_EQ(prompts.prompter.last().title, c.messageTitle);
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
    RestoreDatabaseBackup();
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
