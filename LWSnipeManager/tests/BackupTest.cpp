#include "ShellFixture.h"

#include "LWSnipeManager/cDatabaseBackup.h"
#include "LWSnipeManager/mMain.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using LWSnipeManager::cDatabaseBackup;

namespace {

// A database in write-ahead-log mode whose rows stay in the log (never checkpointed), as the
// running program's are between checkpoints.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(QFile::encodeName(live).constData(), &db), SQLITE_OK);
        exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t (n INTEGER, pad TEXT);");
        insert(0, 3000);
    }
    void TearDown() override { sqlite3_close(db); }

    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    void insert(int from, int to) {
        exec("BEGIN");
        for (int i = from; i < to; ++i)
            exec(QStringLiteral("INSERT INTO t VALUES (%1, printf('%.*c', 400, 'x'))").arg(i).toUtf8().constData());
        exec("COMMIT");
    }
    static long long rows(const QString& path) {
        sqlite3* copy = nullptr;
        long long n = -1;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &copy, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(copy, "SELECT COUNT(*) FROM t", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(copy);
        return n;
    }
    QStringList leftovers() const { return QDir(home.path()).entryList({".lwbackup-*"}, QDir::Files | QDir::Hidden); }

    lw::test::TempHome home;
    lw::test::ScopedFakeClock time;
    QString live = home.file("database.mdb");
    sqlite3* db = nullptr;
};

TEST_F(BackupTest, ACopyTakenWhileTheProgramWritesHoldsEveryRowAndIsPrivate) {
    const QString target = home.file("backup.mdb");
    cDatabaseBackup backup(db);
    QString error;
    bool ok = false;
    QObject::connect(&backup, &cDatabaseBackup::finished, [&](bool done, const QString&) { ok = done; });
    ASSERT_TRUE(backup.Start(target, &error)) << error.toStdString();
    int steps = 0;
    while (backup.IsRunning()) {
        time.clock.advance(cDatabaseBackup::StepIntervalMs);
        if (++steps == 1)
            insert(3000, 3500); // the program writes meanwhile
        ASSERT_LT(steps, 10000);
    }
    EXPECT_GT(steps, 1); // in steps, not at once
    EXPECT_TRUE(ok);
    EXPECT_EQ(rows(target), 3500);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(BackupTest, AStepThatMeetsALockedDatabaseWaitsForTheNextStep) {
    const QString target = home.file("backup.mdb");
    cDatabaseBackup backup(db);
    QString error;
    bool finished = false, ok = false;
    QObject::connect(&backup, &cDatabaseBackup::finished, [&](bool done, const QString&) {
        finished = true;
        ok = done;
    });
    ASSERT_TRUE(backup.Start(target, &error)) << error.toStdString();
    // The program is in the middle of a write of its own when the steps come.
    exec("BEGIN IMMEDIATE; INSERT INTO t VALUES (-1, 'being written');");
    for (int i = 0; i < 5; ++i)
        time.clock.advance(cDatabaseBackup::StepIntervalMs);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(backup.IsRunning());
    EXPECT_FALSE(backup.Progressed());
    exec("COMMIT");
    for (int steps = 0; backup.IsRunning() && steps < 10000; ++steps)
        time.clock.advance(cDatabaseBackup::StepIntervalMs);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rows(target), 3001);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(BackupTest, TheLiveDatabaseAndItsSideFilesAreRefusedAsTarget) {
    QDir().mkpath(home.file("sub"));
    QFile::link(home.path(), home.file("sub/link"));
    for (const QString& target : {live, live + "-wal", live + "-shm", home.file("sub/link/database.mdb"),
                                  home.file("sub/../database.mdb"), home.file("sub")}) {
        cDatabaseBackup backup(db);
        QString error;
        EXPECT_FALSE(backup.Start(target, &error)) << target.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(rows(live), 3000);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(BackupTest, AnUnwritableTargetReportsTheErrorAndLeavesNoTemporaryFile) {
    QFile blocker(home.file("notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    cDatabaseBackup backup(db);
    QString error;
    EXPECT_FALSE(backup.Start(home.file("notafolder/backup.mdb"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(BackupTest, ADiskThatFillsUpMidwayReportsTheErrorKeepsTheOldTargetAndLeavesNoTemporaryFile) {
    const QString target = home.file("backup.mdb");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous backup");
    old.close();
    cDatabaseBackup backup(db);
    QString error, reported;
    bool finished = false, ok = true;
    QObject::connect(&backup, &cDatabaseBackup::finished, [&](bool done, const QString& text) {
        finished = true;
        ok = done;
        reported = text;
    });
    bool started = false;
    {
        // A file may grow to 256 KiB only: the copy of the 1.2 MB database runs out of room.
        const lw::test::FileSizeLimit limit(256 * 1024);
        started = backup.Start(target, &error);
        for (int steps = 0; started && backup.IsRunning() && steps < 10000; ++steps)
            time.clock.advance(cDatabaseBackup::StepIntervalMs);
    }

    ASSERT_TRUE(started) << error.toStdString();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(reported.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the previous backup");
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_EQ(rows(live), 3000);
}

} // namespace

namespace {

class BackupCommandTest : public LWSnipeManager::test::ShellFixture {};

// The chooser as the scripted prompter answers it (the window's own goes through the common
// dialog and is tested with the window).
std::optional<QString> scriptedTarget() {
    return lw::Prompter::instance().saveFile("Backup Database", {}, "Access Database (*.mdb)");
}

TEST_F(BackupCommandTest, TheCommandAddsTheExtensionCopiesAndSaysThePasswordsNeedThisComputer) {
    lw::test::ScopedFakeClock time;
    sqlite3* made = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(home.file("database.mdb")).constData(), &made), SQLITE_OK);
    sqlite3_close(made);
    LWSnipeManager::Context().SetConnection(lw::ado::Connection::create());
    LWSnipeManager::Context().Connection()->Open(home.file("database.mdb"));
    LWSnipeManager::Context().Connection()->Execute("CREATE TABLE t (n INTEGER)");
    LWSnipeManager::Context().Connection()->Execute("INSERT INTO t VALUES (1)");
    prompts.prompter.answerText(home.file("copy")).answer(lw::PromptAnswer::Ok);

    LWSnipeManager::BackupDatabase(scriptedTarget);
    time.clock.advance(10 * cDatabaseBackup::StepIntervalMs);

    EXPECT_TRUE(QFile::exists(home.file("copy.mdb")));
    ASSERT_EQ(prompts.prompter.asked().size(), 2u);
    EXPECT_EQ(prompts.prompter.asked()[0].title, "Backup Database");
    EXPECT_EQ(prompts.prompter.last().title, "Backup Database Successful");
    EXPECT_TRUE(prompts.prompter.last().text.startsWith("Database Successfully Copied"));
    EXPECT_TRUE(prompts.prompter.last().text.contains(LWSnipeManager::BackupPasswordNote));

    // The live database itself is refused with the error message, and is kept.
    prompts.prompter.clear();
    prompts.prompter.answerText(home.file("database.mdb")).answer(lw::PromptAnswer::Ok);
    LWSnipeManager::BackupDatabase(scriptedTarget);
    EXPECT_EQ(prompts.prompter.last().title, "Backup Database Error");
    EXPECT_EQ(LWSnipeManager::Context().Connection()->Execute("SELECT COUNT(*) AS n FROM t")->Collect("n").toInt(), 1);
}

TEST_F(BackupCommandTest, ABackupStillRunningWhenTheProgramEndsIsCompletedAndItsOutcomeTold) {
    lw::test::ScopedFakeClock time;
    {
        sqlite3* made = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(home.file("database.mdb")).constData(), &made), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(made,
                               "CREATE TABLE t (n INTEGER, pad TEXT); "
                               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 5000) "
                               "INSERT INTO t SELECT i, printf('%.*c', 400, 'x') FROM k;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(made);
    }
    LWSnipeManager::Context().SetConnection(lw::ado::Connection::create());
    LWSnipeManager::Context().Connection()->Open(home.file("database.mdb"));
    EXPECT_FALSE(LWSnipeManager::FinishRunningBackup(true)); // none running
    prompts.prompter.answerText(home.file("copy.mdb")).answer(lw::PromptAnswer::Ok);

    LWSnipeManager::BackupDatabase(scriptedTarget);
    time.clock.advance(cDatabaseBackup::StepIntervalMs); // one step: far from done
    EXPECT_FALSE(QFile::exists(home.file("copy.mdb")));

    // The program ends (or restarts) now.
    EXPECT_TRUE(LWSnipeManager::FinishRunningBackup(true));
    LWSnipeManager::Context().Reset();
    EXPECT_EQ(prompts.prompter.last().title, "Backup Database Successful");
    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(home.file("copy.mdb")).constData(), &copy, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(copy, "SELECT COUNT(*) FROM t", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 5000);
    sqlite3_finalize(st);
    sqlite3_close(copy);
}

} // namespace
