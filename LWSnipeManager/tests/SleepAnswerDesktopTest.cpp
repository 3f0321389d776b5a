// The program asleep in a real tray (trayer) on a desktop with a window manager (openbox on a
// 1600x1000 virtual X server, scripts/xvfb-test.sh --wm), started in this process against the
// fake site. A bid's answer, shown through the linker while the user works in another window of
// the program, is what tells the user how the snipe went: the main window comes back with it,
// beside that window and without its keys, and the icon stays in the tray until the user
// restores the program from there.
#include "DesktopTray.h"
#include "ProgramRun.h"

#include "LWSnipeManager/SleepMode.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWViewManager/ui/RecordViewer.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "LWViewManager/ui/frmDataView.h"
#include "tests/support/DesktopFocus.h"
#include "tests/support/DesktopStacking.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWindow>
#include <functional>

namespace {

using lw::test::waitFor;
using LWSnipeManager::frmBrowser;
using LWSnipeManager::frmSleep;
using LWSnipeManager::test::DesktopTray;

constexpr int XEventWaitMs = 30000;

bool exposed(const QWidget* window) {
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

QString activeName() {
    QWidget* active = QApplication::activeWindow();
    return (active ? active->objectName() : QStringLiteral("none")) +
           QStringLiteral(" (the desktop's active window 0x%1)").arg(lw::test::activeWindow(), 0, 16);
}

QMenu* trayMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("mnuMenu"))
            return qobject_cast<QMenu*>(widget);
    return nullptr;
}

// The window manager has made `window` the active one and the keyboard goes to it.
bool holdsTheKeys(const QWidget* window) {
    return lw::test::activeWindow() == window->winId() && lw::test::hasTheKeys(window) &&
           QApplication::activeWindow() == window;
}

// The window the user works in besides the main window, opened as the user opens it.
struct Case {
    const char* what;
    bool asleep;
    std::function<QWidget*(frmBrowser&)> open; // nullptr: only the main window is open
};

QWidget* openAuctionsWindow(frmBrowser&) {
    LWSnipeManager::shellCommands().showAuctionWindow(QString());
    return LWViewManager::frmAuctions::Existing();
}

QWidget* openDataView(frmBrowser& window) {
    auto* viewer = window.findChild<LWViewManager::RecordViewer*>();
    return viewer ? viewer->OpenNode(QStringLiteral("SNIPESALL")) : nullptr;
}

const QString Answer = QStringLiteral("<h2>Congratulations!</h2><p>You are the current high bidder on item 1001.</p>");

using SleepAnswer = LWSnipeManager::test::ProgramRun;

TEST_F(SleepAnswer, ABidsAnswerWhileAsleepBringsTheMainWindowBackWithThePageAndLeavesTheKeysWhereTheUserWorks) {
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
        GTEST_FAIL() << "trayer is needed (scripts/setup.sh installs it)";
    DesktopTray tray;
    ASSERT_TRUE(tray.started());
    ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, XEventWaitMs));

    const Case cases[] = {
        {"asleep, the auctions window active", true, openAuctionsWindow},
        {"asleep, a data view active", true, openDataView},
        {"asleep, only the main window open", true, nullptr},
        {"awake, the auctions window active", false, openAuctionsWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runProgram([&](frmBrowser& window) {
            ASSERT_TRUE(waitFor([&] { return exposed(&window) && holdsTheKeys(&window); }, XEventWaitMs))
                << "active: " << activeName().toStdString();
            QPointer<QWidget> other = c.open ? c.open(window) : nullptr;
            if (c.open) {
                ASSERT_TRUE(other);
                ASSERT_TRUE(waitFor([&] { return exposed(other) && holdsTheKeys(other); }, XEventWaitMs))
                    << "active: " << activeName().toStdString();
            }
            if (c.asleep) {
                // File, Sleep Mode in the main window; then the user goes on in the other window.
                LWTypeLibrary::BringToFront(&window);
                ASSERT_TRUE(waitFor([&] { return holdsTheKeys(&window); }, XEventWaitMs));
                auto* sleep = window.findChild<QAction*>(QStringLiteral("mnuSleep"));
                ASSERT_TRUE(sleep);
                sleep->trigger();
                ASSERT_EQ(window.Sleeper().state(), frmSleep::State::InTray);
                ASSERT_TRUE(waitFor([&] { return !lw::test::viewable(window.winId()); }, XEventWaitMs));
                ASSERT_TRUE(waitFor([] { return DesktopTray::ProgramIconInTheTray(); }, XEventWaitMs));
                if (other) {
                    other->activateWindow();
                    ASSERT_TRUE(waitFor([&] { return holdsTheKeys(other); }, XEventWaitMs))
                        << "active: " << activeName().toStdString();
                }
            }

            // As the bid sender hands the site's answer over.
            ASSERT_TRUE(LWSnipeManager::Context().Linker());
            LWSnipeManager::Context().Linker()->NavigateText(Answer);
            ASSERT_FALSE(browser->log.isEmpty());
            EXPECT_TRUE(browser->log.last().startsWith(QStringLiteral("html ") + Answer))
                << browser->log.last().toStdString();
            if (!c.asleep) {
                // Awake, the page waits in the browser: the main window does not take the keys,
                // nor rise over the window that has them.
                ASSERT_TRUE(lw::test::roundTripThroughWindowManager(XEventWaitMs));
                EXPECT_TRUE(holdsTheKeys(other)) << "active: " << activeName().toStdString();
                EXPECT_TRUE(lw::test::stackedAbove(other, &window));
                other->close();
                return;
            }
            EXPECT_TRUE(waitFor([&] { return lw::test::viewable(window.winId()); }, XEventWaitMs))
                << "the main window stayed off the screen";
            EXPECT_TRUE(window.isVisible() && window.IsShown() && browser->widget()->isVisible());
            // The window manager has handled the mapping and whatever activation came with it.
            ASSERT_TRUE(lw::test::roundTripThroughWindowManager(XEventWaitMs));
            if (other) {
                EXPECT_TRUE(holdsTheKeys(other)) << "active: " << activeName().toStdString();
                // Not over the window the keys go to, which the user would no longer see.
                EXPECT_TRUE(waitFor([&] { return lw::test::stackedAbove(other, &window); }, XEventWaitMs))
                    << "the main window covers the window with the keys";
                // Still so a moment later: nothing of the program asked for the keys after it.
                waitFor([] { return false; }, 1000);
                EXPECT_TRUE(holdsTheKeys(other)) << "active: " << activeName().toStdString();
                EXPECT_TRUE(lw::test::stackedAbove(other, &window));
            } else {
                // With no other window of the program, the desktop gives the main window the keys.
                EXPECT_TRUE(
                    waitFor([&] { return lw::test::activeWindow() == window.winId() && lw::test::hasTheKeys(&window); },
                            XEventWaitMs))
                    << "active: " << activeName().toStdString();
            }
            EXPECT_EQ(window.Sleeper().state(), frmSleep::State::InTray);
            EXPECT_TRUE(DesktopTray::ProgramIconInTheTray());

            // "Restore Lotwise" chosen in the icon's menu: the icon goes, the window shows the
            // home page, in front with the keys.
            QMenu* menu = trayMenu();
            ASSERT_TRUE(menu);
            auto* restore = menu->findChild<QAction*>(QStringLiteral("mnuRestore"));
            ASSERT_TRUE(restore);
            const QRect icon = DesktopTray::Geometry();
            ASSERT_FALSE(icon.isEmpty());
            ASSERT_TRUE(DesktopTray::Click(icon.center(), 3));
            ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }, XEventWaitMs));
            ASSERT_TRUE(DesktopTray::Click(menu->mapToGlobal(menu->actionGeometry(restore).center()), 1));
            EXPECT_TRUE(waitFor([&] { return window.Sleeper().state() == frmSleep::State::Awake; }, XEventWaitMs));
            EXPECT_TRUE(waitFor([] { return !DesktopTray::ProgramIconInTheTray(); }, XEventWaitMs));
            EXPECT_TRUE(browser->log.contains(QStringLiteral("navigate ") + LWSnipeManager::ProductSite() + "/home/"));
            EXPECT_TRUE(waitFor([&] { return holdsTheKeys(&window); }, XEventWaitMs))
                << "active: " << activeName().toStdString();
            if (other) {
                EXPECT_TRUE(waitFor([&] { return lw::test::stackedAbove(&window, other); }, XEventWaitMs));
                other->close();
            }
        });
        forgetRun();
    }
}

} // namespace
