// The whole program started with "SLEEP" on a real X server: its start-up, components and
// plug-ins over a saved snipe on the fake site, with a fake clock. On a desktop without a
// tray the window sleeps minimised; where a tray exists it sleeps there.
#include "DesktopTray.h"
#include "ProgramRun.h"

#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/mMain.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/SleepMode.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/Program.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWTypeLibrary/cComponentContext.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Folders.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/SnipeOnSite.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tests/support/ProgramOnSite.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QThread>
#include <QWindow>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using lw::wallTime;
using LWSnipeManager::frmBrowser;
using LWSnipeManager::frmSleep;
using LWSnipeManager::test::DesktopTray;

constexpr int XEventWaitMs = 30000;

class SleepStart : public LWSnipeManager::test::ProgramRun {
protected:
    static QMenu* trayMenu() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("mnuMenu"))
                return qobject_cast<QMenu*>(widget);
        return nullptr;
    }
    int bidsSent() const { return static_cast<int>(site.requests(QStringLiteral("AcceptBid")).size()); }

    lw::test::ScopedFakeClock clock{wallTime(2026, 11, 1, 9, 30, 0)};
};

TEST_F(SleepStart, ItSleepsSendsASnipeDueMeanwhileOnceAndComesBackWithItsBrowserAndPanes) {
    const QDateTime end = wallTime(2026, 11, 1, 9, 35, 0); // by the site's clock
    {
        auto db = lw::test::openFreshDatabase(home.file(QStringLiteral("database.mdb")));
        lw::test::addSnipeOnSite(
            db, site, {QStringLiteral("4242"), QStringLiteral("dave"), QStringLiteral("d-pass"), end, 17.25, 10});
        db->Close();
    }
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();

    const int code = runProgram({QStringLiteral("SLEEP")}, [&](frmBrowser& window) {
        // Asleep: in the tray with the window hidden, or minimised; never shown as at a RUN start.
        EXPECT_FALSE(window.IsShown());
        if (tray) {
            EXPECT_EQ(window.Sleeper().state(), frmSleep::State::InTray);
            EXPECT_FALSE(window.isVisible());
        } else {
            EXPECT_EQ(window.Sleeper().state(), frmSleep::State::Minimised);
            EXPECT_TRUE(window.isMinimized());
        }
        ASSERT_TRUE(browser);
        EXPECT_FALSE(browser->widget()->isVisible());

        // The snipe goes out while the program sleeps, once; its confirmation page is what
        // brings the window back.
        auto* linker = LWSnipeManager::Context().Linker();
        ASSERT_TRUE(linker);
        linker->ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
        auto* downloads = window.Downloader();
        ASSERT_TRUE(downloads);
        while (site.siteTime() < end.addSecs(30)) {
            ASSERT_TRUE(bidsSent() > 0 || !window.IsShown()) << browser->log.join(u'\n').toStdString();
            clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
            QCoreApplication::processEvents();
            ASSERT_TRUE(
                lw::test::waitFor([&] { return downloads->RunningCount() == 0 && downloads->WaitingCount() == 0; }));
        }
        const auto bids = site.requests(QStringLiteral("AcceptBid"));
        ASSERT_EQ(bids.size(), 1);
        EXPECT_EQ(bids[0].value(QStringLiteral("userid")), QStringLiteral("dave"));
        EXPECT_EQ(bids[0].value(QStringLiteral("maxbid")), QStringLiteral("17.25"));
        // The answer is shown once it is masked, off the window's thread.
        ASSERT_TRUE(lw::test::waitFor([&] { return !browser->log.isEmpty(); }));
        EXPECT_TRUE(browser->log.last().startsWith(QStringLiteral("html ")) &&
                    browser->log.last().contains(QStringLiteral("Bid confirmed")))
            << browser->log.last().toStdString();

        // Back with the page: without a tray minimised sleep is over; a tray icon stays until
        // the tray menu's "Restore Lotwise", which shows the window as at a RUN start.
        if (tray) {
            EXPECT_EQ(window.Sleeper().state(), frmSleep::State::InTray);
            QMenu* menu = trayMenu();
            ASSERT_TRUE(menu);
            auto* restore = menu->findChild<QAction*>(QStringLiteral("mnuRestore"));
            ASSERT_TRUE(restore);
            restore->trigger();
            EXPECT_TRUE(browser->log.contains(QStringLiteral("navigate ") + LWSnipeManager::ProductSite() + "/home/"));
        }
        ASSERT_TRUE(lw::test::waitFor(
            [&] {
                return window.Sleeper().state() == frmSleep::State::Awake && window.IsShown() &&
                       window.windowHandle() && window.windowHandle()->isExposed();
            },
            XEventWaitMs));
        EXPECT_FALSE(window.isMinimized());
        EXPECT_TRUE(window.isVisible());
        for (const char* pane : {"WebBrowser", "RecordViewer", "ProcessManager", "DownloadManager", "StatusManager"}) {
            const auto* widget = window.findChild<QWidget*>(QLatin1String(pane));
            ASSERT_TRUE(widget) << pane;
            EXPECT_TRUE(widget->isVisible()) << pane;
            EXPECT_GT(widget->width(), 0) << pane;
        }

        // Time goes on after the wake: the bid is not sent again.
        for (int i = 0; i < 8; ++i) {
            clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(
            lw::test::waitFor([&] { return downloads->RunningCount() == 0 && downloads->WaitingCount() == 0; }));
        EXPECT_EQ(bidsSent(), 1);
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("errlog.txt"))));
}

TEST_F(SleepStart, WithATrayItSleepsThereAndRestoreLotwiseInTheTrayMenuBringsTheWindowBack) {
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_FAIL() << "trayer and xdotool are needed (scripts/setup.sh installs them)";
    DesktopTray tray;
    ASSERT_TRUE(tray.started());
    ASSERT_TRUE(lw::test::waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, XEventWaitMs));

    const int code = runProgram({QStringLiteral("SLEEP")}, [&](frmBrowser& window) {
        EXPECT_EQ(window.Sleeper().state(), frmSleep::State::InTray);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.IsShown());
        QMenu* menu = trayMenu();
        ASSERT_TRUE(menu);
        auto* restore = menu->findChild<QAction*>(QStringLiteral("mnuRestore"));
        ASSERT_TRUE(restore);
        EXPECT_EQ(restore->text(), QStringLiteral("Restore Lotwise"));

        // The icon in the tray, clicked with the right button, opens the tray menu.
        QRect trayArea;
        ASSERT_TRUE(lw::test::waitFor(
            [&] {
                trayArea = DesktopTray::Geometry();
                return trayArea.width() > 0;
            },
            XEventWaitMs));
        ASSERT_TRUE(DesktopTray::Click(trayArea.center(), 3));
        ASSERT_TRUE(lw::test::waitFor([&] { return menu->isVisible(); }, XEventWaitMs));
        const QPoint item = menu->mapToGlobal(menu->actionGeometry(restore).center());
        ASSERT_TRUE(DesktopTray::Click(item, 1));

        ASSERT_TRUE(lw::test::waitFor(
            [&] {
                return window.Sleeper().state() == frmSleep::State::Awake && window.IsShown() &&
                       window.windowHandle() && window.windowHandle()->isExposed();
            },
            XEventWaitMs));
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(menu->isVisible());
    });
    EXPECT_EQ(code, 0);
}
// (Kept last: a tray that has gone is seen by Qt only some time later.)

} // namespace
