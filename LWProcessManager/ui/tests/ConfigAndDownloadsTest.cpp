/*
 * Checks the component's registration, its settings page and the download control. The first test
 * sees the component's linker become the library's, along with its single page and its version.
 * The second reads and saves both page settings and then reloads them. The third runs two requests
 * against a local server that holds its answers, with one download allowed at a time, and follows
 * them through the two queue lists.
 */
#include "LWProcessManager/Library.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWProcessManager/ui/DownloadManager.h"
#include "LWProcessManager/ui/cSharer.h"
#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingRequester.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace LWTypeLibrary;
using namespace LWProcessManager;

namespace {

TEST(ProcessManagerComponent, SharesUnderItsNameAndOffersOnlyItsSettingsPage) {
    lw::test::TempHome home;
    cSharer sharer;
    cLinker linker;
    sharer.SetLinker(&linker);
    EXPECT_EQ(Linker(), &linker);
    EXPECT_EQ(sharer.Name(), "Process Manager");
    EXPECT_EQ(sharer.GetProcesses().Count(), 0);
    EXPECT_EQ(sharer.GetDisplays().Count(), 0);
    const auto configs = sharer.GetConfigs();
    ASSERT_EQ(configs.Count(), 1);
    EXPECT_EQ(configs.At(0)->Name(), "Process Manager");
    EXPECT_EQ((std::tuple{sharer.Major(), sharer.Minor(), sharer.Revision()}),
              (std::tuple<short, short, short>{1, 2, 1}));
    // The linker lives on this test's stack, so the shared context is cleared before the linker
    // goes.
    Context().SetLinker(nullptr);
}

TEST(ProcessManagerSettingsPage, ShowsTheDefaultsAndSavesBothChoices) {
    lw::test::TempHome home;
    // The page outlives the temporary component that made it.
    auto page = cSharer().GetConfigs().At(0);
    page->Load();
    QWidget* w = page->hWnd();
    auto* slider = w->findChild<QSlider*>("sldMaxDownloads");
    auto* frame = w->findChild<QGroupBox*>("FraMaxDownloads");
    auto* execute = w->findChild<QRadioButton*>("optDblClick(1)");
    auto* edit = w->findChild<QRadioButton*>("optDblClick(0)");
    ASSERT_TRUE(slider && frame && execute && edit);
    // A fresh home has no settings, so the defaults apply: 5 downloads, and Edit on double-click.
    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(frame->title(), "(5) Maximum Simultaneous Downloads");
    EXPECT_TRUE(edit->isChecked());
    EXPECT_EQ(execute->text(), "Execute Selected Process");

    execute->setChecked(true);
    slider->setValue(12);
    EXPECT_EQ(frame->title(), "(12) Maximum Simultaneous Downloads");
    page->Save();
    EXPECT_EQ(ProcessSetting("DoubleClick", "0"), "1");
    EXPECT_EQ(ProcessSetting("MaxDownloads", "5"), "12");
    EXPECT_EQ(DownloadManagerCore().MaxDownloads(), 12); // at the downloader's next start

    page->Unload();
    SetProcessSetting("MaxDownloads", "1");
    page->Load();
    // The reloaded page is new: 1 equals the slider's minimum and start value, so no value change
    // fires and the constructor's short title remains.
    EXPECT_EQ(page->hWnd()->findChild<QGroupBox*>("FraMaxDownloads")->title(), "(1) Max Downloads");
    EXPECT_TRUE(page->hWnd()->findChild<QRadioButton*>("optDblClick(1)")->isChecked());
    page->Unload();
}

// One string per top-level row, with cells joined by '|'; an empty cell shows as "||".
QStringList rows(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        out << cells.join('|');
    }
    return out;
}

TEST(DownloadManagerControl, ListsWaitingAndRunningRequestsWithProgress) {
    lw::test::TempHome home;
    // One download at a time, so the second request must wait.
    SetProcessSetting("MaxDownloads", "1");
    lw::test::LoopbackHttpServer server;
    server.setHandler([](const lw::test::LoopbackHttpServer::Request&) {
        lw::test::LoopbackHttpServer::Response r;
        r.body = QByteArray(100, 'x');
        // Each answer sends 40 of its 100 bytes and then holds, which shows as 40.00% progress.
        r.hold = true;
        r.sendFirst = 40;
        return r;
    });
    DownloadManagerCore core;
    DownloadManager control{core};
    auto* waiting = control.findChild<QTreeWidget*>("lvwWaiting");
    auto* running = control.findChild<QTreeWidget*>("lvwDownloading");
    ASSERT_TRUE(waiting && running);
    EXPECT_EQ(waiting->headerItem()->text(2), "Download Waiting Queue");
    EXPECT_EQ(running->headerItem()->text(2), "Download Running Queue");

    std::vector<std::shared_ptr<lw::test::RecordingRequester>> rs;
    for (const char* key : {"GETWATCH1", "GETWATCH2"}) {
        auto r = lw::test::recordingRequest(QString::fromLatin1(key), server.url("/" + QString::fromLatin1(key)));
        r->item.Description = QStringLiteral("Get Watch Auction ") + QString::fromLatin1(key).mid(8);
        rs.push_back(r);
        core.Download(r);
    }
    EXPECT_EQ(rows(waiting), QStringList{"GETWATCH2||Get Watch Auction 2"});
    EXPECT_EQ(rows(running), QStringList{"GETWATCH1||Get Watch Auction 1|0%"});
    ASSERT_TRUE(
        lw::test::waitFor([&] { return rows(running) == QStringList{"GETWATCH1||Get Watch Auction 1|40.00%"}; }));
    // Releasing finishes the first download, which lets the waiting one start.
    server.releaseAll();
    ASSERT_TRUE(lw::test::waitFor(
        [&] { return rs[0]->answers.size() == 1 && rows(running).value(0).startsWith("GETWATCH2"); }));
    EXPECT_TRUE(rows(waiting).isEmpty());
    // Cancelling empties the running list, and the held second request still ends with exactly one
    // answer.
    core.Cancel();
    EXPECT_TRUE(rows(running).isEmpty());
    EXPECT_EQ(rs[1]->answers.size(), 1);
}

} // namespace
