/*
 * Tests of the process manager control, driven through its tree, its right-click menu, its named
 * actions and its status strip. The fixture routes a linker to the control's core and registers
 * five fake processes under four subjects, one of them disabled. It also records the sounds and
 * download cancels that the linker's events emit. Each test calls refreshRecords first so the tree
 * matches the core. Helpers turn the tree and the menu into string lists, so each expectation
 * compares whole lines against the fake processes' log, the prompter's questions and the run
 * queue.
 */
#include "LWProcessManager/Library.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWProcessManager/tests/FakeProcess.h"
#include "LWProcessManager/ui/ProcessManager.h"
#include "LWProcessManager/ui/frmPopup.h"
#include "LWProcessManager/ui/frmProcessEdit.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace LWTypeLibrary;
using namespace LWProcessManager;
using LWProcessManager::test::FakeProcess;

namespace {

class ProcessManagerControl : public ::testing::Test {
protected:
    void SetUp() override {
        Context().SetLinker(&linker);
        RouteLinker(linker, nullptr, control.core());
        QObject::connect(linker.events(), &cLinkerEvents::PlaySound, [this](const QString& s) { sounds << s; });
        QObject::connect(linker.events(), &cLinkerEvents::CancelDownloadRequested, [this] { ++downloadCancels; });
        add("SYNCHCLOCK", "Standard Processes", "Synchronize Clock");
        add("WATCHAUCTIONUPDATE", "Auction Processes", "Update Watch Auctions");
        add("CHECKUPDATES", "Standard Processes", "Check for Updates");
        // ALERTCHECK and REFRESHSNIPES sit under the primary and system subjects, and no folder
        // for either appears in the first test's tree; ALERTCHECK is the one that still runs while
        // auto-execution is paused.
        add("ALERTCHECK", PrimaryProcessesSubject, "Alert Check");
        add("REFRESHSNIPES", SystemProcessesSubject, "Refresh Snipes");
        // The one disabled process: it is drawn with the "disabled" picture and running it raises
        // the confirmation question.
        control.core()->Details().Item("WATCHAUCTIONUPDATE")->Enabled = false;
    }
    void TearDown() override {
        // A double-click test leaves the edit form open; deleting it keeps the next test from
        // finding that instance.
        if (frmProcessEdit* editor = frmProcessEdit::instance())
            delete editor;
        Context().SetLinker(nullptr);
    }

    void add(const QString& key, const QString& subject, const QString& name) {
        core.Add(std::make_shared<FakeProcess>(key, subject, &log, name));
    }
    QTreeWidget* tree() { return control.findChild<QTreeWidget*>("tvwProcesses"); }
    // The tree as "folder: process(picture), ..." lines.
    QStringList shownTree() {
        QStringList out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* folder = tree()->topLevelItem(i);
            QStringList children;
            for (int j = 0; j < folder->childCount(); ++j)
                children << folder->child(j)->text(0) + "(" + folder->child(j)->data(0, Qt::UserRole + 1).toString() +
                                ")";
            out << folder->text(0) + ": " + children.join(", ");
        }
        return out;
    }
    void select(const QString& text) {
        const auto items = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // ASSERT in a void helper only returns from the helper, so a missing or duplicated text
        // still lets the test run on with the old selection.
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        tree()->setCurrentItem(items.first());
    }
    // Opens the right-click menu and reads its items' state as "name:enabled:checked".
    QStringList menuState() {
        // The menu is filled from the current selection, so select must come first; it is hidden
        // again after reading so each call starts fresh.
        emit tree()->customContextMenuRequested(QPoint(5, 5));
        QStringList out;
        for (QAction* a : frmPopup::instance()->mnuProcess->actions())
            if (!a->isSeparator())
                out << a->objectName() + (a->isEnabled() ? ":on" : ":off") + (a->isChecked() ? ":checked" : "");
        frmPopup::instance()->mnuProcess->hide();
        return out;
    }
    QAction* menuItem(const char* name) { return frmPopup::instance()->findChild<QAction*>(name); }
    // As the program does: the scheduler starts, the control shows it.
    void refreshRecords() {
        core.RefreshRecords();
        // The order matters: the control shows what the core has just refreshed.
        control.ShowProcesses();
    }

    lw::test::TempHome home;
    lw::test::ScopedFakeClock fake;
    lw::test::ScopedPrompter prompts;
    cLinker linker;
    ProcessManagerCore core;
    // core is declared before control, so it is already constructed when control takes it.
    ProcessManager control{core};
    QStringList log;
    QStringList sounds;
    int downloadCancels = 0;
};

TEST_F(ProcessManagerControl, DisabledProcessesAreShownOrHiddenByViewAllProcesses) {
    refreshRecords();
    EXPECT_EQ(shownTree(), (QStringList{"Standard Processes: Synchronize Clock(process), Check for Updates(process)",
                                        "Auction Processes: Update Watch Auctions(disabled)"}));

    // With a folder selected, Run and Edit are off while View All and Stop stay on.
    select("Auction Processes"); // a folder: only the two general items
    EXPECT_EQ(menuState(), (QStringList{"mnuProcessRun:off", "mnuProcessEdit:off", "mnuViewAllProcesses:on:checked",
                                        "mnuProcessStop:on"}));
    menuItem("mnuViewAllProcesses")->trigger();
    // The toggle is persisted as the ShowDisabled setting; "True" is the default passed to the
    // read.
    EXPECT_EQ(ProcessSetting("ShowDisabled", "True"), "False");
    // The folder that held only a disabled process goes with it.
    EXPECT_EQ(shownTree(), QStringList{"Standard Processes: Synchronize Clock(process), Check for Updates(process)"});
    select("Check for Updates");
    EXPECT_EQ(menuState(),
              (QStringList{"mnuProcessRun:on", "mnuProcessEdit:on", "mnuViewAllProcesses:on", "mnuProcessStop:on"}));

    menuItem("mnuViewAllProcesses")->trigger();
    // Toggling back restores the auction folder, making two lines again.
    EXPECT_EQ(shownTree().size(), 2);
}

TEST_F(ProcessManagerControl, RunAsksFirstForADisabledProcessAndOnlyYesQueuesIt) {
    refreshRecords();
    select("Update Watch Auctions");
    // The answer is queued before the trigger; with No nothing is logged and no sound plays.
    prompts.prompter.answer(lw::PromptAnswer::No);
    control.findChild<QAction*>("execute")->trigger();
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    const lw::test::PromptQuestion& q = prompts.prompter.last();
    EXPECT_EQ(q.text, "This process is disabled.  Are you sure you want to execute it anyway?");
    EXPECT_EQ(q.title, "Execute Disabled Process");
    EXPECT_EQ(q.buttons, lw::PromptButtons::YesNo);
    EXPECT_EQ(q.icon, lw::PromptIcon::Warning);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(sounds.isEmpty());

    prompts.prompter.answer(lw::PromptAnswer::Yes);
    // The menu's Run asks the same question; with Yes the process runs and "tick.wav" plays.
    menuItem("mnuProcessRun")->trigger();
    EXPECT_EQ(log, QStringList{"exec:WATCHAUCTIONUPDATE"});
    EXPECT_EQ(sounds, QStringList{"tick.wav"});

    // An enabled one is queued without a question, behind the running one.
    select("Check for Updates");
    control.findChild<QAction*>("execute")->trigger();
    // Still two questions: the enabled process is queued without asking.
    EXPECT_EQ(prompts.prompter.asked().size(), 2u);
    // Position 0 of the queue, since the disabled process is still current, as the status label
    // shows.
    EXPECT_EQ(control.core()->RunQueue().KeyAt(0), "CHECKUPDATES");
    EXPECT_EQ(control.findChild<QLabel*>("lblStatus")->text(), "Status: Running 'Update Watch Auctions'");
}

TEST_F(ProcessManagerControl, DoubleClickEditsOrExecutesByTheSetting) {
    refreshRecords();
    select("Update Watch Auctions");
    emit tree()->itemDoubleClicked(tree()->currentItem(), 0);
    ASSERT_NE(frmProcessEdit::instance(), nullptr);
    EXPECT_EQ(frmProcessEdit::instance()->findChild<QLabel*>("lblName")->text(), "Update Watch Auctions");
    EXPECT_TRUE(log.isEmpty());

    // With the setting "1" a double-click executes even a disabled process, with neither the
    // question nor the sound.
    SetProcessSetting("DoubleClick", "1");
    emit tree()->itemDoubleClicked(tree()->currentItem(), 0);
    EXPECT_EQ(log, QStringList{"exec:WATCHAUCTIONUPDATE"}); // no question, no sound
    EXPECT_TRUE(prompts.prompter.asked().empty());
    EXPECT_TRUE(sounds.isEmpty());

    select("Standard Processes");
    emit tree()->itemDoubleClicked(tree()->currentItem(), 0);
    // A folder double-click neither runs nor edits anything, so the log keeps its single entry.
    EXPECT_EQ(log.size(), 1);
}

TEST_F(ProcessManagerControl, StatusStripClickPausesAndResumes) {
    refreshRecords();
    auto* label = control.findChild<QLabel*>("lblStatus");
    auto* picture = control.findChild<QLabel*>("imgstatus");
    EXPECT_EQ(label->text(), "Status: Watching Processes");
    EXPECT_EQ(picture->property("picture").toString(), "running");
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(label->text(), "Status: Auto-Execution Paused");
    EXPECT_EQ(picture->property("picture").toString(), "paused");
    EXPECT_FALSE(core.Enabled());
    // After 2.5 s of fake time only the primary process has run while paused.
    fake.clock.advance(2500);
    EXPECT_EQ(log, QStringList{"exec:ALERTCHECK"}); // primary processes go on
    // A click on the picture resumes, and the running state is saved as IsRunning.
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_TRUE(core.Enabled());
    EXPECT_EQ(ProcessSetting("IsRunning", "True"), "True");
}

TEST_F(ProcessManagerControl, StopAllCancelsTheRunningProcessAndEveryDownload) {
    refreshRecords();
    linker.ExecuteProcess("SYNCHCLOCK");
    // The second request queues behind SYNCHCLOCK, which runs at once.
    linker.ExecuteProcess("CHECKUPDATES");
    control.findChild<QAction*>("stop")->trigger();
    EXPECT_EQ(log, (QStringList{"exec:SYNCHCLOCK", "cancel:SYNCHCLOCK"}));
    EXPECT_EQ(downloadCancels, 1);
    EXPECT_EQ(control.core()->CurrentProcess()->Key(), "SYNCHCLOCK");
    // After stop, SYNCHCLOCK stays the current process and CHECKUPDATES stays queued.
    EXPECT_EQ(control.core()->RunQueue().Count(), 1);
}

} // namespace
