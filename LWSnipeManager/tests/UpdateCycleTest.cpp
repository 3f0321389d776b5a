// The whole update: lists and packages served on 127.0.0.1, fetched by the download
// manager, checked, unpacked and recorded; the restart asked through the relay; then the
// launcher installing what was prepared.
#include "Fakes.h"
#include "UpdateFixture.h"

#include "LWProcessManager/DownloadManagerCore.h"
#include "LWSnipeManager/InstalledVersions.h"
#include "LWSnipeManager/RequestRelay.h"
#include "LWSnipeManager/RestartGate.h"
#include "platform/InstallRecord.h"
#include "LWSnipeManager/UpdateCycle.h"
#include "LWSnipeManager/UpdateSettings.h"
#include "LWSnipeManager/cAutoUpdater.h"
#include "LWTypeLibrary/IStatusManager.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "launcher/mMain.h"
#include "platform/Folders.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

// The main window's parts the relay serves, but the downloader, which is the real one.
struct Window : LWTypeLibrary::IProcessManager, LWTypeLibrary::IStatusManager, ShellWindow {
    QStringList statuses;
    QStringList executed;
    int unloads = 0;
    void Add(LWTypeLibrary::IProcessPtr) override {}
    void Remove(const QString&) override {}
    void Cancel() override {}
    void Execute(const QString& key) override { executed << key; }
    void ProcessComplete(const QString& key) override { executed << "complete " + key; }
    QString Status() const override { return {}; }
    void SetStatus(const QString&) override {}
    void ShowStatusText(const QString& s) override { statuses << s; }
    void Navigate(const QString&) override {}
    void ShowPage(const QString&, const QUrl&) override {}
    void ShowWindow() override {}
    void Unload() override { ++unloads; }
};

class UpdateCycleTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(installUnzipLibrary(programFolder()));
        ASSERT_TRUE(writeFile(LauncherPath(), "#!/bin/sh\n"));
        ASSERT_TRUE(writeFile(programFolder() + "/main", "#!/bin/sh\n"));
        Context().SetLinker(&linker);
        Context().SetConnection(lw::test::openFreshDatabase(home.file("database.mdb")));
        // The engine's part of the relay: downloads and processes.
        using E = LWTypeLibrary::cLinkerEvents;
        QObject::connect(linker.events(), &E::DownloadRequested,
                         [this](const LWTypeLibrary::IDownloadablePtr& item) { downloader.Download(item); });
        QObject::connect(linker.events(), &E::DownloadsRequested,
                         [this](const LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable>& items) {
                             downloader.DownloadCollection(items);
                         });
        QObject::connect(linker.events(), &E::ExecuteProcess, [this](const QString& key) { window.Execute(key); });
        QObject::connect(linker.events(), &E::ProcessComplete,
                         [this](const QString& key) { window.ProcessComplete(key); });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::CancelDownloadRequested,
                         [this] { ++cancels; });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::RestartRequested, [this] { ++restarts; });
        UpdateCycle::SetNoticeSink(
            [this](const QString& text, const QString& title) { notices << title + ": " + text; });
        cAutoUpdater::SetNetProbes({[] { return true; }, [] { return true; }});

        LWSetSetting("Launcher", "ProductSite", server.url(""));
        source = std::make_shared<FakeUpdateableSharer>("Standard Processes",
                                                        server.url("/download/components/version1/genprocessdata.xml"));
        gUpdateables.Add(source, source->source);
        UpdateSettings::SetInstalledVersion("Standard Processes", {2, 1, 5});

        ASSERT_TRUE(writeZip(home.file("widget.zip"), {{"build/Widget.so", "the new widget"}}));
        package = readAll(home.file("widget.zip"));
        ListedComponent widget;
        widget.Name = "Widget";
        widget.Destination = "Components/Widget.so";
        widget.Major = 1;
        widget.Minor = 10;
        widget.Source = server.url("/download/components/widget.zip");
        widget.FileSize = static_cast<qint32>(package.size());
        ListedComponent same;
        same.Name = "Standard Processes";
        same.Major = 2;
        same.Minor = 1;
        same.Revision = 5;
        same.Destination = "Components/LWProcesses.so";
        same.Source = server.url("/download/components/processes.zip");
        list = componentListXml({widget, same});
        serve("/download/components/version1/genprocessdata.xml", list);
        serve("/download/components/version1/genprocessdata.xml.sig", keys.sign(list));
        serve("/download/components/widget.zip", package);
        serve("/download/components/widget.zip.sig", keys.sign(package));
        server.setHandler([this](const lw::test::LoopbackHttpServer::Request& r) {
            lw::test::LoopbackHttpServer::Response response;
            if (!files.contains(r.path)) {
                response.status = 404;
                response.reason = "Not Found";
            } else {
                response.body = files.value(r.path);
            }
            return response;
        });
    }
    void TearDown() override {
        // A package still being checked on a worker would deliver into the next test, or end
        // its thread while the program exits.
        QThreadPool::globalInstance()->waitForDone();
        cAutoUpdater::SetNetProbes({});
        UpdateCycle::Reset();
        ShellFixture::TearDown();
    }
    void serve(const QByteArray& path, const QByteArray& body) { files.insert(path, body); }

    // One run of the process, until the restart or `timeoutMs`.
    bool runCycle(int timeoutMs = 20000) {
        updater.Execute();
        return lw::test::waitFor([this] { return restarts > 0 || window.unloads > 0; }, timeoutMs);
    }
    // Waits until the downloads of the cycle are over (nothing more happens).
    void settle() {
        lw::test::waitFor([this] { return downloader.WaitingCount() == 0 && downloader.RunningCount() == 0; });
        lw::test::waitFor([] { return false; }, 300);
    }
    QString record() const { return lw::dataPath("TEMP/Widget.dat"); }

    lw::test::LoopbackHttpServer server;
    QHash<QByteArray, QByteArray> files;
    MakerKeys keys;
    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloader{5};
    Window window;
    RequestRelay relay{linker, window, window};
    cAutoUpdater updater;
    std::shared_ptr<FakeUpdateableSharer> source;
    QByteArray package, list;
    int cancels = 0, restarts = 0;
    QStringList notices;
};

TEST_F(UpdateCycleTest, ASignedPackageEndsInItsInstallRecordOneRestartAndTheLauncherInstallsIt) {
    ASSERT_TRUE(runCycle());
    settle();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(window.unloads, 1);
    EXPECT_EQ(cancels, 0); // other downloads go on
    EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
    EXPECT_TRUE(window.statuses.contains("1 New Components Found.  Downloading Updates..."));
    EXPECT_TRUE(window.executed.contains("complete CHECKUPDATES"));
    EXPECT_EQ(LWGetSetting("GenProcesses", "LastUpdateCheck", ""),
              lw::Clock::instance().now().date().toString(Qt::ISODate));
    // Only the newer component was fetched.
    EXPECT_FALSE(server.paths().contains("/download/components/processes.zip"));

    const auto prepared = lw::readInstallRecord(record());
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->destination.trimmed(), "Components/Widget.so");
    EXPECT_EQ(readAll(prepared->location.trimmed()), "the new widget");

    lwlaunch::mMain launcher({{programFolder(), lw::dataFolder()}, nullptr, {}, [](int) {}});
    launcher.ApplyPendingUpdates();
    EXPECT_EQ(readAll(programFolder() + "/Components/Widget.so"), "the new widget");
    EXPECT_FALSE(QFile::exists(record()));

    LearnInstalledVersions(); // the next start learns what the launcher did
    EXPECT_EQ(UpdateSettings::InstalledVersion("Widget").text(), "1.10.0");
}

TEST_F(UpdateCycleTest, ARestartWaitsForASnipeInsideItsMonitoringWindow) {
    lw::test::ScopedFakeClock time(lw::Clock::instance().now());
    const QDateTime end = lw::Clock::instance().now().addSecs(60 + 120); // send in 2 minutes
    auto run = [&](const QString& sql, const QVariantList& params) { Context().Connection()->Execute(sql, params); };
    run("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('buyer', 'x')", {});
    run("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES ('1001', ?)", {end});
    run("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_SnipeTime) VALUES ('1001', 'buyer', 60)", {});

    ASSERT_TRUE(runCycle(8000) || restarts > 0);
    settle();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(window.unloads, 0);
    EXPECT_TRUE(relay.RestartPostponed());
    EXPECT_TRUE(QFile::exists(record())); // prepared; installed at the restart

    run("UPDATE Snipes SET Sni_Status = 'SUCCESSFULLY SENT'", {});
    time.clock.advance(RestartRetryMs);
    EXPECT_EQ(window.unloads, 1);
}

TEST_F(UpdateCycleTest, AnUnsignedListOrPackageIsRefusedAndNothingOfItIsInstalled) {
    const struct {
        const char* name;
        QByteArray path;
        QByteArray signature;
        const char* notice;
    } cases[] = {
        {"list unsigned", "/download/components/version1/genprocessdata.xml.sig", {}, "Component List"},
        {"list signed by a stranger", "/download/components/version1/genprocessdata.xml.sig",
         MakerKeys(false).sign(list), "Component List"},
        {"package unsigned", "/download/components/widget.zip.sig", {}, "Widget could not be verified"},
        {"package signed by a stranger", "/download/components/widget.zip.sig", MakerKeys(false).sign(package),
         "Widget could not be verified"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QByteArray, QByteArray> served = files;
        if (c.signature.isEmpty())
            files.remove(c.path);
        else
            files.insert(c.path, c.signature);
        notices.clear();
        LWSetSetting("GenProcesses", "LastUpdateCheck", "");
        updater.Execute();
        EXPECT_TRUE(lw::test::waitFor([this] { return !notices.isEmpty(); }));
        settle();
        EXPECT_EQ(restarts, 0);
        EXPECT_FALSE(QFile::exists(record()));
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(c.notice)) << notices[0].toStdString();
        EXPECT_EQ(LWGetSetting("GenProcesses", "LastUpdateCheck", ""), ""); // tried again next time
        files = served;
    }
}

TEST_F(UpdateCycleTest, AListThatCannotBeFetchedLeavesTheOthersToGoOn) {
    auto broken = std::make_shared<FakeUpdateableSharer>("Application", server.url("/missing/coredata.xml"));
    gUpdateables.Add(broken, broken->source);
    ASSERT_TRUE(runCycle());
    settle();
    EXPECT_TRUE(QFile::exists(record()));
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(window.statuses.contains("Error Downloading Component List " + broken->source + "."));
    // A cycle with a failed list is not a successful check.
    EXPECT_EQ(LWGetSetting("GenProcesses", "LastUpdateCheck", ""), "");
}

} // namespace
