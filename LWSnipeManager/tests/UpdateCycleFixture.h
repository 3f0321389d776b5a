/*
 * Sets up a full update cycle. A loopback HTTP server serves a signed component list and a signed
 * Widget package, the real DownloadManagerCore fetches them through the linker's events, and
 * cAutoUpdater runs the check. SetUp records "Standard Processes" as installed at 2.1.5 and lists
 * it at that same version next to Widget 1.10, so only Widget is newer. The server's handler
 * picks, per path, a generated lazy body, a 404, or a stored body whose sending may be held.
 * TearDown waits for both thread pools before clearing the net probes and resetting UpdateCycle.
 */
#pragma once

// The whole update: lists and packages served on 127.0.0.1, fetched by the download
// manager, checked, unpacked and recorded; the restart asked through the relay.
#include "Fakes.h"
#include "UpdateFixture.h"

#include "LWProcessManager/DownloadManagerCore.h"
#include "LWSnipeManager/InstalledVersions.h"
#include "LWSnipeManager/RequestRelay.h"
#include "LWSnipeManager/RestartGate.h"
#include "LWSnipeManager/StartedPackages.h"
#include "platform/InstallRecord.h"
#include "LWSnipeManager/UpdateCycle.h"
#include "LWSnipeManager/UpdateSettings.h"
#include "LWSnipeManager/cAutoUpdater.h"
#include "LWTypeLibrary/IStatusManager.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "launcher/mMain.h"
#include "platform/Folders.h"
#include "platform/WorkerPool.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>


namespace LWSnipeManager::test {

// The main window's parts the relay serves, but the downloader, which is the real one.
struct UpdateWindow : LWTypeLibrary::IProcessManager, LWTypeLibrary::IStatusManager, ShellWindow {
    // Only ShowStatusText is recorded; SetStatus and Status do nothing, so tests read statuses
    // from here.
    QStringList statuses;
    QStringList executed;
    int unloads = 0;
    void Add(LWTypeLibrary::IProcessPtr) override {}
    void Remove(const QString&) override {}
    void Cancel() override {}
    void Execute(const QString& key) override { executed << key; }
    // Completions go into the same list as executions, prefixed "complete ", which keeps their
    // order together.
    void ProcessComplete(const QString& key) override { executed << "complete " + key; }
    QString Status() const override { return {}; }
    void SetStatus(const QString&) override {}
    void ShowStatusText(const QString& s) override { statuses << s; }
    void Navigate(const QString&) override {}
    void ShowPage(const QString&, const QUrl&) override {}
    void ShowWindow() override {}
    // Each Unload counts toward runCycle's end condition.
    void Unload() override { ++unloads; }
};

class UpdateCycleTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Stub shell scripts stand in for the launcher and the main program in the program folder.
        ASSERT_TRUE(installUnzipLibrary(programFolder()));
        ASSERT_TRUE(writeFile(LauncherPath(), "#!/bin/sh\n"));
        ASSERT_TRUE(writeFile(programFolder() + "/main", "#!/bin/sh\n"));
        // The linker and a fresh database go into the shared Context before any event is connected
        // or the updater runs.
        Context().SetLinker(&linker);
        Context().SetConnection(lw::test::openFreshDatabase(home.file("database.mdb")));
        // The engine's part of the relay: downloads and processes.
        using E = LWTypeLibrary::cLinkerEvents;
        // Each download request raised on the linker goes straight to the real downloader.
        QObject::connect(linker.events(), &E::DownloadRequested,
                         [this](const LWTypeLibrary::IDownloadablePtr& item) { downloader.Download(item); });
        QObject::connect(linker.events(), &E::DownloadsRequested,
                         [this](const LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable>& items) {
                             downloader.DownloadCollection(items);
                         });
        QObject::connect(linker.events(), &E::ExecuteProcess, [this](const QString& key) { window.Execute(key); });
        QObject::connect(linker.events(), &E::ProcessComplete,
                         [this](const QString& key) { window.ProcessComplete(key); });
        // Cancels and restarts are only counted; tests compare these counters.
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::CancelDownloadRequested,
                         [this] { ++cancels; });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::RestartRequested, [this] { ++restarts; });
        // Notices are collected as "title: text", so tests can match either part.
        UpdateCycle::SetNoticeSink(
            [this](const QString& text, const QString& title) { notices << title + ": " + text; });
        // Both net probes are replaced with ones returning true; TearDown sets them back to empty.
        cAutoUpdater::SetNetProbes({[] { return true; }, [] { return true; }});

        // ProductSite points at the loopback server's root.
        LWTypeLibrary::LWSetSetting("Launcher", "ProductSite", server.url(""));
        source = std::make_shared<FakeUpdateableSharer>("Standard Processes",
                                                        server.url("/download/components/version1/genprocessdata.xml"));
        gUpdateables.Add(source, source->source);
        UpdateSettings::SetInstalledVersion("Standard Processes", {2, 1, 5});

        ASSERT_TRUE(writeZip(home.file("widget.zip"), {{"build/Widget.so", "the new widget"}}));
        package = readAll(home.file("widget.zip"));
        widget.Name = "Widget";
        widget.Destination = "Components/Widget.so";
        widget.Major = 1;
        widget.Minor = 10;
        widget.Source = server.url("/download/components/widget.zip");
        // The listed size is the exact size of the served package.
        widget.FileSize = static_cast<qint32>(package.size());
        ListedComponent same;
        same.Name = "Standard Processes";
        same.Major = 2;
        same.Minor = 1;
        same.Revision = 5;
        same.Destination = "Components/LWProcesses.so";
        same.Source = server.url("/download/components/processes.zip");
        // processes.zip is never served, so fetching the unchanged component would get a 404.
        serveList({widget, same});
        serve("/download/components/widget.zip", package);
        // Each signature is served at its file's path plus ".sig".
        serve("/download/components/widget.zip.sig", keys.sign(package));
        server.setHandler([this](const lw::test::LoopbackHttpServer::Request& r) {
            lw::test::LoopbackHttpServer::Response response;
            // Lazy paths come first, then unknown paths get a 404, and otherwise the stored body
            // is sent.
            if (lazy.contains(r.path)) {
                response.lazyLength = lazy.value(r.path).length;
                response.chunked = lazy.value(r.path).chunked;
                // The lazy body ignores the offset and returns count bytes of 'x', calling
                // whileSending for each piece first.
                response.lazyBody = [this](qint64, qint64 count) {
                    if (whileSending)
                        whileSending();
                    return QByteArray(count, 'x');
                };
            } else if (!files.contains(r.path)) {
                response.status = 404;
                response.reason = "Not Found";
            } else {
                response.body = files.value(r.path);
                // A held path sends its headers and keeps the body back until the server releases
                // it.
                response.hold = held.contains(r.path);
            }
            return response;
        });
    }
    void TearDown() override {
        // A package still being checked on a worker would deliver into the next test, or end
        // its thread while the program exits.
        QThreadPool::globalInstance()->waitForDone();
        lw::WorkerPool().waitForDone();
        cAutoUpdater::SetNetProbes({});
        // The reset comes after both pools are idle, so no worker still touches UpdateCycle's
        // state.
        UpdateCycle::Reset();
        ShellFixture::TearDown();
    }
    void serve(const QByteArray& path, const QByteArray& body) { files.insert(path, body); }
    // The source's list, signed.
    void serveList(const std::vector<ListedComponent>& components) {
        // The list bytes are kept in `list` so tests can sign them again with another key.
        list = componentListXml(components);
        serve("/download/components/version1/genprocessdata.xml", list);
        serve("/download/components/version1/genprocessdata.xml.sig", keys.sign(list));
    }

    // An entry started at once (an installer), signed and served as setup.zip holding
    // `entries`; its list is left to the test.
    ListedComponent serveInstaller(const QString& name, short major, const QString& destination,
                                   const std::vector<ZipEntry>& entries) {
        // EXPECT rather than ASSERT, since this helper returns a value.
        EXPECT_TRUE(writeZip(home.file("setup.zip"), entries));
        const QByteArray setup = readAll(home.file("setup.zip"));
        ListedComponent installer;
        installer.Name = name;
        installer.Major = major;
        installer.Destination = destination;
        // Execute marks the entry to be started at once rather than installed by the launcher.
        installer.Execute = true;
        installer.Source = server.url("/download/components/setup.zip");
        installer.FileSize = static_cast<qint32>(setup.size());
        serve("/download/components/setup.zip", setup);
        serve("/download/components/setup.zip.sig", keys.sign(setup));
        return installer;
    }

    // One run of the process, until the restart or `timeoutMs`.
    bool runCycle(int timeoutMs = 20000) {
        // Returns true as soon as a restart is requested or the window is unloaded; false if
        // neither happens within timeoutMs.
        updater.Execute();
        return lw::test::waitFor([this] { return restarts > 0 || window.unloads > 0; }, timeoutMs);
    }
    // Waits until the downloads of the cycle are over (nothing more happens).
    void settle() {
        // The downloader going idle comes first, then a fixed 300 ms pause (the predicate never
        // holds), so late events can arrive.
        lw::test::waitFor([this] { return downloader.WaitingCount() == 0 && downloader.RunningCount() == 0; });
        lw::test::waitFor([] { return false; }, 300);
        lw::WorkerPool().waitForDone(); // what the check asked of the worker pool
    }
    // The install record the cycle writes for Widget and the launcher consumes.
    QString record() const { return lw::dataPath("TEMP/Widget.dat"); }

    lw::test::LoopbackHttpServer server;
    QHash<QByteArray, QByteArray> files;
    // Answers made as they are sent, never held whole: a length, with or without announcing it.
    struct Lazy {
        qint64 length = 0;
        bool chunked = false;
    };
    QHash<QByteArray, Lazy> lazy;
    QSet<QByteArray> held;              // answered with headers only, the body held until released
    std::function<void()> whileSending; // as each piece of a lazy answer is made
    MakerKeys keys;
    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloader{5};
    UpdateWindow window;
    // Members are built in declaration order, so the relay must stay below the linker and window
    // it takes.
    RequestRelay relay{linker, window, window};
    cAutoUpdater updater;
    std::shared_ptr<FakeUpdateableSharer> source;
    QByteArray package, list;
    ListedComponent widget;
    // Counters set by the linker events connected in SetUp; tests reset them between runs.
    int cancels = 0, restarts = 0;
    QStringList notices;
};

} // namespace LWSnipeManager::test
