#pragma once

// The running program for the database commands: its relay, its open database, the
// launcher beside it, and a restart that runs the start-up again.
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
#include <QTimer>
#include <sqlite3.h>

namespace LWSnipeManager::test {

// The choosers as the scripted prompter answers them (the window's own go through the common
// dialog and are tested with the window).
inline std::optional<QString> scriptedChoice() {
    return lw::Prompter::instance().openFile("Restore Database", {}, "Access Database (*.mdb)");
}
inline std::optional<QString> scriptedTarget() {
    return lw::Prompter::instance().saveFile("Backup Database", {}, "Access Database (*.mdb)");
}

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
    // The live database of a program with one watching snipe whose send time is `sendIn`
    // seconds away. `damaged`: a page of its Snipes table is broken, so the program opens
    // and runs on the database but nothing of the snipes can be read.
    void openLiveDatabaseWithSnipe(bool damaged, int sendIn = 3600) {
        {
            lw::ado::Connection c;
            c.Create(DatabasePath());
            for (const char* sql :
                 {"CREATE TABLE MetaTable (Name TEXT)", "CREATE TABLE Marker (v TEXT)",
                  "INSERT INTO Marker VALUES ('live')", "CREATE TABLE Users (Usr_UserName TEXT, Usr_Password TEXT)",
                  "CREATE TABLE WatchAuctions (WAuc_Item TEXT, WAuc_EndTime TEXT)",
                  "CREATE TABLE Snipes (Sni_Auction TEXT, Sni_Bidder TEXT, Sni_Status TEXT, Sni_SnipeTime INTEGER)",
                  "INSERT INTO Users VALUES ('buyer', 'x')",
                  "INSERT INTO Snipes VALUES ('1001', 'buyer', 'WATCHING', 60)"})
                c.Execute(sql);
            c.Execute("INSERT INTO WatchAuctions VALUES ('1001', ?)", {lw::Clock::instance().now().addSecs(sendIn + 60)});
        }
        ASSERT_FALSE(QFile::exists(DatabasePath() + "-wal"));
        if (damaged) {
            sqlite3* db = nullptr;
            sqlite3_stmt* st = nullptr;
            int root = 0, pageSize = 0;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(DatabasePath()).constData(), &db), SQLITE_OK);
            if (sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                       "WHERE name = 'Snipes'", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW) {
                root = sqlite3_column_int(st, 0);
                pageSize = sqlite3_column_int(st, 1);
            }
            sqlite3_finalize(st);
            sqlite3_close(db);
            ASSERT_GT(root, 1);
            QFile file(DatabasePath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(qint64(root - 1) * pageSize));
            ASSERT_EQ(file.write(QByteArray(pageSize, '\xff')), pageSize);
        }
        auto live = lw::ado::Connection::create();
        live->Open(DatabasePath());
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
    QString setting(const char* key) const { return LWTypeLibrary::LWGetSetting("Application", key, "unset"); }

    lw::test::ScopedFakeClock time;
    CallLog log;
    LWTypeLibrary::cLinker linker;
    Window window;
    RequestRelay relay{linker, window, window};
    bool foundAtOpening = false;
};

} // namespace LWSnipeManager::test
