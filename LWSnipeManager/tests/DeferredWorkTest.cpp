/*
 * Tests the work the program does at start-up when a setting asks for it: a reset deletes the
 * database with its journals, a restore swaps a checked backup into place, a plugin file is
 * removed, and a copy that runs out of room leaves its destination alone. Each test stores the
 * request with LWSetSetting, calls the matching AtStart function and then inspects the files on
 * disk and the setting. Every request is cleared afterwards, to "FALSE" or "NONE", so it runs only
 * once. The fixture builds small databases that each hold a Marker row, so markOf can tell which
 * file ended up where after a swap. An empty result means success; a refused restore returns a
 * problem with a title and a text.
 */
#include "ShellFixture.h"

#include "LWSnipeManager/DeferredWork.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FileSizeLimit.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <optional>

using namespace LWSnipeManager;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

class DeferredWorkTest : public test::ShellFixture {
public:
    // Resolves a name inside the fixture's home directory, where these tests also expect the
    // restore's side files database.tmp and database.restore to appear.
    QString data(const QString& name) const { return home.file(name); }

    // A database of this program (it holds MetaTable) that remembers `mark`.
    void makeDatabase(const QString& path, const QString& mark, bool withMetaTable = true) {
        // Creating a fresh file means the caller must first remove any database already at `path`,
        // which is why the loops below call RemoveDatabaseFiles between cases.
        lw::ado::Connection c;
        c.Create(path);
        // Leaving MetaTable out still gives a valid database, but the refused-restore test shows
        // the restore rejects it as another program's database.
        if (withMetaTable)
            c.Execute("CREATE TABLE MetaTable (Name TEXT)");
        c.Execute("CREATE TABLE Marker (v TEXT)");
        // The mark is what later lets markOf tell the live file, the backup and the kept copy
        // apart once a restore has moved them.
        c.Execute("INSERT INTO Marker VALUES (?)", {mark});
        c.Close();
    }
    QString markOf(const QString& path) {
        lw::ado::Connection c;
        c.Open(path);
        // Opening through a connection also reads a "-wal" log beside the file, so a mark
        // committed only into that log is the one returned.
        return c.Execute("SELECT v FROM Marker")->Collect(0).toString();
    }
    // WriteOnly truncates an existing file. A failed open ends only this helper (ASSERT_TRUE
    // returns from the void function), not the calling test.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

// A reset deletes only when the stored value is exactly "TRUE": lowercase "true", "FALSE" and
// "YES" all leave the files where they are.
TEST_F(DeferredWorkTest, ResetDeletesTheDatabaseWithItsJournalsOnlyForExactlyTRUE) {
    const struct {
        const char* stored;
        bool databaseGone;
    } cases[] = {{"TRUE", true}, {"true", false}, {"FALSE", false}, {"YES", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        makeDatabase(DatabasePath(), "live");
        // A stale journal beside the file must share the database's fate, deleted or kept along
        // with it.
        write(DatabasePath() + "-journal", "stale journal");
        LWSetSetting("Application", "ResetDatabase", c.stored);

        // No problem is reported either way, whether the files were deleted or left.
        EXPECT_FALSE(ResetDatabaseAtStart());

        EXPECT_EQ(QFile::exists(DatabasePath()), !c.databaseGone);
        EXPECT_EQ(QFile::exists(DatabasePath() + "-journal"), !c.databaseGone);
        // In every case the request is rewritten as "FALSE", so the next start does not reset
        // again.
        EXPECT_EQ(LWGetSetting("Application", "ResetDatabase", ""), "FALSE");
        // Clears what a case left behind, so the next case's makeDatabase can create its file
        // anew.
        RemoveDatabaseFiles(DatabasePath());
    }
    // Nothing to delete is no failure.
    LWSetSetting("Application", "ResetDatabase", "TRUE");
    // With no database at all to delete, the reset still reports nothing.
    EXPECT_FALSE(ResetDatabaseAtStart());
}

// Here database.tmp already holds an older kept copy. The restore must replace it with the live
// database, leaving the backup itself in place.
TEST_F(DeferredWorkTest, RestorePutsACheckedCopyInPlaceAndKeepsTheDatabaseWithItsJournalsAside) {
    makeDatabase(DatabasePath(), "live");
    // This log belongs to the live file. It must not stay beside the restored file, where it would
    // be read as part of the backup.
    write(DatabasePath() + "-wal", "not the restored file's log");
    makeDatabase(data("database.tmp"), "older kept copy");
    const QString backup = data("backup.mdb");
    makeDatabase(backup, "backup");
    LWSetSetting("Application", "RestoreDatabase", backup);

    EXPECT_FALSE(RestoreDatabaseAtStart());

    EXPECT_FALSE(QFile::exists(DatabasePath() + "-wal"));
    // The live file's log travels with it into database.tmp.
    EXPECT_TRUE(QFile::exists(data("database.tmp-wal")));
    EXPECT_EQ(markOf(DatabasePath()), "backup");
    EXPECT_EQ(markOf(data("database.tmp")), "live");
    EXPECT_TRUE(QFile::exists(backup));
    // database.restore is the restore's staging copy and is gone once the backup has been moved
    // in.
    EXPECT_FALSE(QFile::exists(data("database.restore")));
    EXPECT_EQ(LWGetSetting("Application", "RestoreDatabase", ""), "NONE");
}

TEST_F(DeferredWorkTest, RestoreWithoutADatabaseCopiesTheBackupIn) {
    const QString backup = data("backup.mdb");
    makeDatabase(backup, "backup");
    LWSetSetting("Application", "RestoreDatabase", backup);
    EXPECT_FALSE(RestoreDatabaseAtStart());
    EXPECT_EQ(markOf(DatabasePath()), "backup");
    // With no live database there is nothing to set aside, so no database.tmp is made.
    EXPECT_FALSE(QFile::exists(data("database.tmp")));
}

// When the backup named is database.tmp itself, the kept copy and the live database trade places
// instead of one overwriting the other.
TEST_F(DeferredWorkTest, RestoreFromTheCopyKeptByTheLastRestoreSwapsTheTwo) {
    makeDatabase(DatabasePath(), "live");
    makeDatabase(data("database.tmp"), "previous");
    LWSetSetting("Application", "RestoreDatabase", data("database.tmp"));
    EXPECT_FALSE(RestoreDatabaseAtStart());
    EXPECT_EQ(markOf(DatabasePath()), "previous");
    EXPECT_EQ(markOf(data("database.tmp")), "live");
}

// The program's database keeps its latest rows in its log ("-wal") until they are copied
// into the file; a program that ended abruptly leaves them there. Such a log goes with its
// file: into the restored database, aside with the database kept, and away with a reset.
TEST_F(DeferredWorkTest, RowsCommittedIntoALogBesideTheFileAreKeptByRestoreAndGoWithAReset) {
    // A database whose last row is only in its log, as a run that ended abruptly leaves it.
    const auto withRowInLog = [this](const QString& path, const QString& mark) {
        // The last row is built in a scratch file and then copied into place, so both the live
        // database and the backup can be given a row that sits only in their logs.
        const QString running = data("running.mdb");
        // The helper runs several times on the same scratch file, so it starts from nothing each
        // time.
        RemoveDatabaseFiles(running);
        makeDatabase(running, "in the file");
        lw::ado::Connection c;
        c.Open(running);
        // With automatic checkpoints off, the update stays in the "-wal" log instead of being
        // written into the file.
        c.Execute("PRAGMA wal_autocheckpoint=0");
        c.Execute("UPDATE Marker SET v = ?", {mark});
        // Proves the row really is in the log before it is copied.
        ASSERT_TRUE(QFileInfo(running + "-wal").size() > 0);
        // QFile::copy does not overwrite an existing file, so the target and its journals are
        // removed first.
        RemoveDatabaseFiles(path);
        // The copies are made while `c` is still open, so the log is copied before anything could
        // fold it back into the file.
        ASSERT_TRUE(QFile::copy(running, path));
        ASSERT_TRUE(QFile::copy(running + "-wal", path + "-wal"));
    };
    withRowInLog(DatabasePath(), "live, in the log");
    const QString backup = data("backup.mdb");
    withRowInLog(backup, "backup, in the log");
    LWSetSetting("Application", "RestoreDatabase", backup);

    EXPECT_FALSE(RestoreDatabaseAtStart());
    // Each mark read back is one that existed only in a log, so the backup's log went into the
    // live place and the live log went aside with database.tmp.
    EXPECT_EQ(markOf(DatabasePath()), "backup, in the log");
    EXPECT_EQ(markOf(data("database.tmp")), "live, in the log");

    // The restore moved the previous live files away, so a live database with a logged row is
    // built again for the reset.
    withRowInLog(DatabasePath(), "live, in the log");
    LWSetSetting("Application", "ResetDatabase", "TRUE");
    EXPECT_FALSE(ResetDatabaseAtStart());
    // A reset has to remove the log and the shared-memory file as well as the database itself.
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(DatabasePath() + suffix)) << suffix;
}

// Each refused source must produce a single report and must also clear the request. The live
// database and any kept copy stay untouched.
TEST_F(DeferredWorkTest, ARefusedRestoreIsReportedOnceAndLeavesTheDatabaseAlone) {
    const struct {
        const char* name;
        // Each source is a function because some cases must first create their file with the
        // fixture before naming it.
        std::function<QString(DeferredWorkTest&)> source;
        const char* reason;
    } cases[] = {
        {"missing file", [](DeferredWorkTest& t) { return t.data("gone.mdb"); }, "the file was not found"},
        {"the live database", [](DeferredWorkTest&) { return DatabasePath(); }, "it is the database itself"},
        {"a text file",
         [](DeferredWorkTest& t) {
             // The name ends in .mdb but the content is plain text, so only a check of the content
             // can refuse it.
             write(t.data("notes.mdb"), "Just some notes, not a database at all.");
             return t.data("notes.mdb");
         },
         "it is not a database"},
        {"another program's database",
         [](DeferredWorkTest& t) {
             // A real database without MetaTable, built to be refused as another program's.
             t.makeDatabase(t.data("other.mdb"), "other", false);
             return t.data("other.mdb");
         },
         "it is not a Lotwise database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeDatabase(DatabasePath(), "live");
        LWSetSetting("Application", "RestoreDatabase", c.source(*this));

        const auto problem = RestoreDatabaseAtStart();

        // A refusal is the one outcome that returns a problem.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->title, "Restore Database Backup");
        EXPECT_TRUE(problem->text.contains(c.reason)) << problem->text.toStdString();
        // Every refusal ends its text with the same sentence, whatever the reason.
        EXPECT_TRUE(problem->text.endsWith("Your database was not changed."));
        EXPECT_EQ(markOf(DatabasePath()), "live");
        EXPECT_FALSE(QFile::exists(data("database.tmp")));
        EXPECT_FALSE(QFile::exists(data("database.restore")));
        // The request is cleared even when refused, so the next call finds nothing to do (checked
        // on the next line).
        EXPECT_EQ(LWGetSetting("Application", "RestoreDatabase", ""), "NONE");
        EXPECT_FALSE(RestoreDatabaseAtStart()); // the request is gone: no second report
        RemoveDatabaseFiles(DatabasePath());
    }
}

// The restore's copies: the database's own is checked by its size afterwards, its log's
// only by the copy.
TEST_F(DeferredWorkTest, ACopyThatRunsOutOfRoomFailsAndLeavesTheDestinationAsItWas) {
    // The cases run CopyFile under a limit on the size a file may grow to, with 0 meaning no
    // limit. The second case fails only when its buffered tail is written out; the third fails
    // part way, after about 100 KiB of a 300 KiB file.
    const struct {
        const char* name;
        qsizetype size;
        rlim_t room; // 0: no limit
        bool copied;
    } cases[] = {
        {"room enough", 3000, 0, true},
        {"no room for the last bytes, still buffered", 3000, 64, false},
        {"no room part way through a large file", 300 * 1024, 100 * 1024, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination has the name the restore gives its copy of a log.
        const QString source = data("backup.mdb-wal"), copy = data("database.restore-wal");
        write(source, QByteArray(c.size, 'w'));
        // An earlier copy is put in place so the test can see that a failed copy leaves it
        // unchanged.
        write(copy, "the earlier copy");
        bool copied = false;
        {
            // The limit lives only inside this block, so it is lifted before the test reopens and
            // reads the destination.
            std::optional<lw::test::FileSizeLimit> limit;
            if (c.room)
                limit.emplace(c.room);
            copied = CopyFile(source, copy);
        }
        EXPECT_EQ(copied, c.copied);
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // On success the destination holds all of the source's bytes; on failure it still holds
        // the earlier copy rather than a partial one.
        EXPECT_EQ(f.readAll(), c.copied ? QByteArray(c.size, 'w') : QByteArray("the earlier copy"));
        // Whatever CopyFile writes on the way, no other database.restore* file is left behind,
        // hidden ones included.
        EXPECT_EQ(QDir(home.path()).entryList({"database.restore*"}, QDir::Files | QDir::Hidden),
                  QStringList{"database.restore-wal"});
    }
}

// A stored plugin path is deleted at start-up. Run a second time, when the file is already gone,
// it still reports nothing and the request is still cleared.
TEST_F(DeferredWorkTest, APluginFileLeftFromTheLastStartIsDeletedAndTheRequestCleared) {
    const QString plugin = components() + "/Stuck.so";
    write(plugin, "library");
    for (const QString& stored : {plugin, plugin /* already gone */}) {
        LWSetSetting("Plugins", "RemoveFile", stored);
        EXPECT_FALSE(RemovePluginFileAtStart());
        EXPECT_FALSE(QFile::exists(plugin));
        EXPECT_EQ(LWGetSetting("Plugins", "RemoveFile", ""), "NONE");
    }
}
