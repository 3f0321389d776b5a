/*
 * Tests frmSleep's sleep states (Awake, InTray, Minimised) against one fake Desktop that plays
 * both the tray and the window with its scheduler. Every call lands in a single string log, so
 * each test checks which calls frmSleep makes and in what order. Sleep picks the tray icon when
 * IsAvailable is true and minimises the window otherwise. Each way back, whether the Restore item,
 * a double click or a window restore, ends in ShowForm, and the tray ways remove the icon first.
 */
#include "LWSnipeManager/SleepMode.h"

#include <QStringList>
#include <gtest/gtest.h>

using LWSnipeManager::frmSleep;
using State = frmSleep::State;
using TrayEvent = frmSleep::TrayEvent;

namespace {

// The tray and the main window with its scheduler, as one log.
struct Desktop : LWSnipeManager::TraySeam, LWSnipeManager::SleepHost {
    // False makes Sleep minimise the window instead of showing an icon.
    bool trayAvailable = true;
    // The scheduler's state; Sleep reads it to choose the icon's on or off look and which menu
    // item to check.
    bool execution = true;
    bool iconShown = false;
    QStringList log;

    bool IsAvailable() const override { return trayAvailable; }
    void ShowIcon(bool on, const QString& tip, bool onChecked, bool offChecked) override {
        iconShown = true;
        // Logged as, e.g., "icon on [x| ]": the first box is the on item's check mark and the
        // second the off item's, so "[x|x]" means both are checked.
        log << QStringLiteral("icon %1 [%2|%3]").arg(on ? "on" : "off", onChecked ? "x" : " ", offChecked ? "x" : " ");
        EXPECT_EQ(tip, frmSleep::Tip);
    }
    void RemoveIcon() override {
        iconShown = false;
        log << "icon removed";
    }
    bool ExecutionEnabled() const override { return execution; }
    void SetExecutionEnabled(bool on) override {
        execution = on;
        log << (on ? "scheduler on" : "scheduler off");
    }
    void HideWindow() override { log << "window hidden"; }
    void MinimizeWindow() override { log << "window minimised"; }
    void ShowForm() override { log << "ShowForm"; }
    void ShutDown() override {
        log << "shut down";
        EXPECT_FALSE(iconShown); // the icon goes before the program ends
    }
};

class SleepModeTest : public ::testing::Test {
protected:
    Desktop desktop;
    // Both seams are the same Desktop object, so tray and window calls interleave in one log in
    // the order frmSleep makes them.
    frmSleep sleep{desktop, desktop};
};

} // namespace

TEST_F(SleepModeTest, SleepShowsTheIconOfTheSchedulersStateWithItsItemCheckedThenHidesTheWindow) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        desktop.log.clear();
        desktop.execution = on;
        sleep.Sleep();
        EXPECT_EQ(sleep.state(), State::InTray);
        EXPECT_EQ(desktop.log, QStringList({on ? "icon on [x| ]" : "icon off [ |x]", "window hidden"}));
        sleep.mnuRestore_Click();
        EXPECT_EQ(sleep.state(), State::Awake);
        // mid(2) skips the icon and hide entries from Sleep, leaving only what the restore did.
        EXPECT_EQ(desktop.log.mid(2), QStringList({"icon removed", "ShowForm"}));
    }
}

TEST_F(SleepModeTest, TheMenuSwitchesTheSchedulerAndTheIconAndTheWindowStaysHidden) {
    desktop.execution = false;
    sleep.Sleep();
    desktop.log.clear();
    sleep.mnuProcessManON_Click();
    sleep.mnuProcessManOFF_Click();
    sleep.mnuProcessManON_Click();
    // Each menu click logs the scheduler change first, then the icon redrawn to match.
    EXPECT_EQ(desktop.log, QStringList({"scheduler on", "icon on [x| ]", "scheduler off", "icon off [ |x]",
                                        "scheduler on", "icon on [x| ]"}));
    EXPECT_EQ(sleep.state(), State::InTray);
    // The choice stays in force after the window comes back.
    sleep.mnuRestore_Click();
    EXPECT_TRUE(desktop.execution);
}

TEST_F(SleepModeTest, OnlyADoubleClickOnTheIconRestores) {
    sleep.Sleep();
    desktop.log.clear();
    for (TrayEvent e : {TrayEvent::Click, TrayEvent::MiddleClick, TrayEvent::ContextMenu})
        sleep.OnTrayEvent(e);
    EXPECT_TRUE(desktop.log.isEmpty());
    EXPECT_EQ(sleep.state(), State::InTray);
    sleep.OnTrayEvent(TrayEvent::DoubleClick);
    EXPECT_EQ(desktop.log, QStringList({"icon removed", "ShowForm"}));
    // Awake, the icon's leftovers and the menu do nothing.
    desktop.log.clear();
    sleep.OnTrayEvent(TrayEvent::DoubleClick);
    sleep.mnuProcessManOFF_Click();
    sleep.mnuClose_Click();
    EXPECT_TRUE(desktop.log.isEmpty());
}

TEST_F(SleepModeTest, CloseRemovesTheIconThenEndsTheProgram) {
    sleep.Sleep();
    desktop.log.clear();
    sleep.mnuClose_Click();
    EXPECT_EQ(desktop.log, QStringList({"icon removed", "shut down"}));
}

TEST_F(SleepModeTest, SleepingAgainWhileTheIconStaysKeepsOneIconAndTheOtherCheckMark) {
    // A page shown on a component's request brought the window back; the icon stayed.
    sleep.Sleep();
    sleep.mnuProcessManOFF_Click();
    desktop.execution = true; // switched on from the window meanwhile
    desktop.log.clear();
    sleep.Sleep();
    // The off item keeps its check from the earlier click, and the on item is checked because
    // execution is now true, which gives [x|x].
    EXPECT_EQ(desktop.log, QStringList({"icon on [x|x]", "window hidden"}));
    // A new sleep after a restore starts with a fresh menu.
    sleep.mnuRestore_Click();
    desktop.log.clear();
    sleep.Sleep();
    EXPECT_EQ(desktop.log.first(), "icon on [x| ]");
}

TEST_F(SleepModeTest, WithoutATrayTheWindowIsMinimisedAndComingBackShowsIt) {
    desktop.trayAvailable = false;
    sleep.Sleep();
    // The second Sleep while already minimised logs nothing, so the log keeps a single entry.
    sleep.Sleep();
    EXPECT_EQ(sleep.state(), State::Minimised);
    EXPECT_EQ(desktop.log, QStringList({"window minimised"}));
    sleep.WindowRestored();
    EXPECT_EQ(sleep.state(), State::Awake);
    EXPECT_EQ(desktop.log.last(), "ShowForm");
    sleep.WindowRestored(); // an ordinary restore later is no wake-up
    EXPECT_EQ(desktop.log.count("ShowForm"), 1);
}

TEST_F(SleepModeTest, UnloadingTheWindowRemovesTheIcon) {
    sleep.Sleep();
    sleep.Unload();
    EXPECT_FALSE(desktop.iconShown);
    // Unload takes the state back to Awake as well as removing the icon.
    EXPECT_EQ(sleep.state(), State::Awake);
}
