// The real program ended by the system (SIGTERM, as at a logout) while its start's update check
// unpacks a large component package served on 127.0.0.1.
#include "MainRun.h"
#include "UpdateFixture.h"

#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Folders.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <gtest/gtest.h>

namespace {

using namespace LWSnipeManager::test;
using LWTypeLibrary::LWSetSetting;

// The folders in TEMP/Updates, and how many files the fullest of them holds.
QStringList packageFolders(qsizetype* mostFiles = nullptr) {
    const QDir updates(lw::dataPath("TEMP/Updates"));
    const QStringList folders = updates.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    if (mostFiles) {
        *mostFiles = 0;
        for (const QString& folder : folders)
            *mostFiles =
                std::max(*mostFiles, QDir(updates.filePath(folder)).entryList(QDir::Files | QDir::Hidden).size());
    }
    return folders;
}

} // namespace

// The unpack stops before its next entry and its folder goes: the program exits 0 within the
// end's bound, and TEMP/Updates holds no folder that nothing names (the next check would fetch
// the package again into a new one).
TEST(MainProgramEnd, SigtermWhileAnUpdatesPackageUnpacksLeavesNoFolderThatNothingNames) {
    lw::test::TempHome home;
    lw::test::LoopbackHttpServer server;
    QHash<QByteArray, QByteArray> files;
    server.setHandler([&](const lw::test::LoopbackHttpServer::Request& r) {
        lw::test::LoopbackHttpServer::Response response;
        if (files.contains(r.path)) {
            response.body = files.value(r.path);
        } else {
            response.status = 404;
            response.reason = "Not Found";
        }
        return response;
    });
    const MakerKeys keys;
    // A package that unpacks to 400 MB in 400 entries, the wanted file last.
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 400; ++i)
        entries.emplace_back(QStringLiteral("data/part%1.bin").arg(i), QByteArray(1 << 20, char('a' + i % 26)));
    entries.emplace_back("build/Widget.so", "the new widget");
    ASSERT_TRUE(writeZip(home.file("widget.zip"), entries));
    const QByteArray package = readAll(home.file("widget.zip"));
    QFile::remove(home.file("widget.zip"));
    LWSnipeManager::ListedComponent widget;
    widget.Name = "Widget";
    widget.Destination = "Components/Widget.so";
    widget.Major = 99;
    widget.Source = server.url("/download/components/widget.zip");
    widget.FileSize = static_cast<qint32>(package.size());
    const QByteArray list = componentListXml({widget});
    files.insert("/download/components/version1/coredata.xml", list);
    files.insert("/download/components/version1/coredata.xml.sig", keys.sign(list));
    files.insert("/download/components/widget.zip", package);
    files.insert("/download/components/widget.zip.sig", keys.sign(package));
    LWSetSetting("Launcher", "ProductSite", server.url(""));
    LWSetSetting("ProcessManager", "ConnectionTestSites", server.url("/"));
    LWSetSetting("GenProcesses", "UpdateOnStart", "TRUE");

    MainRun run(home);
    QProcess& main = run.process();
    ASSERT_TRUE(run.start()) << main.readAllStandardError().toStdString();
    qsizetype unpacked = 0;
    ASSERT_TRUE(lw::test::waitFor(
        [&] {
            packageFolders(&unpacked);
            return unpacked >= 20;
        },
        120000))
        << main.readAllStandardError().toStdString();
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    main.terminate();
    ASSERT_TRUE(lw::test::waitFor([&] { return main.state() == QProcess::NotRunning; }, 30000));
    const qint64 endMs = sinceSignal.elapsed();
    RecordProperty("files_unpacked_at_the_signal", int(unpacked));
    RecordProperty("end_ms", int(endMs));
    const QByteArray said = main.readAllStandardError();

    EXPECT_EQ(main.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(main.exitCode(), 0);
    // The unpack stopped within the end's own bound: the program did not leave past it.
    EXPECT_FALSE(said.contains("Background work did not stop")) << said.toStdString();
    EXPECT_EQ(packageFolders(), QStringList());
    EXPECT_FALSE(QFile::exists(lw::dataPath("TEMP/Widget.dat")));
}
