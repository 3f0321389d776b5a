/*
 * Drives the "Edit Process" window against a scheduler built from a temporary table of timing
 * records, a fake clock and a scripted prompter. Each test opens the window through EditProcess
 * with the core's collections and reads or clicks its controls by object name. Results are checked
 * in the core's records, the stored table rows, the control's tree and a log of executions.
 */
#include "LWProcessManager/Library.h"
#include "LWProcessManager/tests/FakeProcess.h"
#include "LWProcessManager/tests/ProcessesTable.h"
#include "LWProcessManager/ui/ProcessManager.h"
#include "LWProcessManager/ui/frmProcessEdit.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestLocale.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace LWTypeLibrary;
using namespace LWProcessManager;
using LWProcessManager::test::FakeProcess;
using LWProcessManager::test::ProcessesTable;

namespace {

class ProcessEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // Three records: SYNCHCLOCK every 600 seconds, WATCHAUCTIONUPDATE every 300 with
        // SYNCHCLOCK as its child and a last run, and CHECKUPDATES with no delay and disabled.
        table.insert("SYNCHCLOCK", 600);
        table.insert("WATCHAUCTIONUPDATE", 300, "SYNCHCLOCK", lw::wallTime(2026, 1, 14, 9, 30, 0));
        table.insert("CHECKUPDATES", 0, QVariant(), QVariant(), false);
        for (auto [key, name] :
             {std::pair{"SYNCHCLOCK", "Synchronize Clock"}, std::pair{"WATCHAUCTIONUPDATE", "Update Watch Auctions"},
              std::pair{"CHECKUPDATES", "Check for Updates"}})
            core.Add(std::make_shared<FakeProcess>(key, "Standard Processes", &log, name));
        // These two processes have no timing record, so they never appear as child choices.
        core.Add(std::make_shared<FakeProcess>("ALERTCHECK", PrimaryProcessesSubject, &log, "Alert Check"));
        core.Add(std::make_shared<FakeProcess>("REFRESHSNIPES", SystemProcessesSubject, &log, "Refresh Snipes"));
        core.RefreshRecords();
        control.ShowProcesses();
    }
    // The editor is one window shared by all tests, so each test deletes whatever is left open.
    void TearDown() override { delete frmProcessEdit::instance(); }

    frmProcessEdit* open(const QString& key) {
        frmProcessEdit::EditProcess(key, control.core()->AllProcesses(), control.core()->Details());
        return frmProcessEdit::instance();
    }
    template <class T> T* child(const char* name) {
        T* w = frmProcessEdit::instance()->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList choices() {
        QStringList out;
        auto* combo = child<QComboBox>("cboChildren");
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

    lw::test::TempHome home;
    lw::test::ScopedFakeClock fake; // 2026-01-15 12:00:00
    lw::test::ScopedPrompter prompts;
    // Built after home, whose path it needs, since members are constructed in declaration order.
    ProcessesTable table{home.path()};
    ProcessManagerCore core;
    // Declared after core, which it refers to.
    ProcessManager control{core};
    QStringList log;
};

TEST_F(ProcessEditor, OpensOnTheRecordsIntervalChildAndTimes) {
    open("WATCHAUCTIONUPDATE");
    EXPECT_EQ(frmProcessEdit::instance()->windowTitle(), "Edit Process");
    EXPECT_EQ(child<QLabel>("lblName")->text(), "Update Watch Auctions");
    EXPECT_EQ(child<QLabel>("lblDescription")->text(), "WATCHAUCTIONUPDATE does its work.");
    // 300 seconds round to 5 minutes.
    EXPECT_EQ(child<QSlider>("sldTimer")->value(), 5);
    EXPECT_EQ(child<QGroupBox>("fraTimer")->title(), "Execute process every 5 minutes.");
    EXPECT_EQ(child<QComboBox>("cboChildren")->currentText(), "Synchronize Clock");
    // Only timed processes other than itself can be its child.
    EXPECT_EQ(choices(), (QStringList{"No Child Process", "Synchronize Clock", "Check for Updates"}));
    EXPECT_TRUE(child<QCheckBox>("chkEnabled")->isChecked());
    EXPECT_NE(child<QLabel>("lblLastExecuted")->text(), "Never Executed.");
    EXPECT_EQ(child<QLabel>("lblSecsLeft")->text(), "300");
    // The fake clock counts milliseconds: 10,000 of them take 10 seconds off, so 300 becomes 290,
    // shown once the half-second timer fires.
    fake.clock.advance(10'000);
    EXPECT_EQ(child<QLabel>("lblSecsLeft")->text(), "290");

    // A new EditProcess refills the one window.
    open("CHECKUPDATES");
    EXPECT_FALSE(child<QCheckBox>("chkEnabled")->isChecked());
    EXPECT_EQ(child<QLabel>("lblLastExecuted")->text(), "Never Executed.");
    // CHECKUPDATES has no delay and is disabled, so it is not timing and shows "N/A".
    EXPECT_EQ(child<QLabel>("lblSecsLeft")->text(), "N/A");
    EXPECT_EQ(child<QComboBox>("cboChildren")->currentText(), "No Child Process");
    EXPECT_EQ(child<QSlider>("sldTimer")->value(), 0);
}

// The desktop's short form writes two digits of the year on most desktops: the last run
// shows all four.
TEST_F(ProcessEditor, TheLastRunShowsTheWholeYear) {
    const lw::test::ScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    open("WATCHAUCTIONUPDATE");
    // The German form puts the day first and shows all four year digits with a 24-hour time.
    EXPECT_EQ(child<QLabel>("lblLastExecuted")->text(), "14.01.2026 09:30");
}

TEST_F(ProcessEditor, ACircularChildIsRefusedAndNothingIsSaved) {
    open("SYNCHCLOCK");
    auto* combo = child<QComboBox>("cboChildren");
    combo->setCurrentIndex(combo->findText("Update Watch Auctions")); // whose child is SYNCHCLOCK
    child<QSlider>("sldTimer")->setValue(30);
    // The scripted prompter is given its answer before the click that raises the warning.
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    child<QPushButton>("cmdSubmit")->click();
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().text, "CIRCULAR DEPENDENCY NOT ALLOWED");
    EXPECT_EQ(prompts.prompter.last().title, "Circular Dependency Detected");
    EXPECT_EQ(prompts.prompter.last().buttons, lw::PromptButtons::Ok);
    EXPECT_EQ(prompts.prompter.last().icon, lw::PromptIcon::Warning);
    EXPECT_NE(frmProcessEdit::instance(), nullptr); // stays open
    const DetailPtr d = control.core()->Details().Item("SYNCHCLOCK");
    EXPECT_TRUE(d->ChildProcess.isEmpty());
    EXPECT_EQ(d->SecondsDelay(), 600);
    // Nothing was stored either: the 30 minutes chosen on the slider are not in the row, which
    // still reads child, last run, seconds and enabled.
    EXPECT_EQ(table.row("SYNCHCLOCK"), "||600|true");
}

TEST_F(ProcessEditor, SubmitSavesTheRecordRestartsItsCountdownAndRebuildsTheTree) {
    // 100 seconds pass first, so an unchanged Submit must still start the countdown again from its
    // full 300.
    fake.clock.advance(100'000);
    open("WATCHAUCTIONUPDATE");
    child<QPushButton>("cmdSubmit")->click(); // no changes
    const DetailPtr d = control.core()->Details().Item("WATCHAUCTIONUPDATE");
    EXPECT_EQ(d->ChildProcess, "SYNCHCLOCK");
    EXPECT_EQ(d->SecondsLeft(), 300); // counted again from now
    // The row keeps the child and the last run that were already stored.
    EXPECT_EQ(table.row("WATCHAUCTIONUPDATE"), "SYNCHCLOCK|2026-01-14T09:30:00|300|true");
    // The window's deletion on close is deferred, and running it turns instance() to null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmProcessEdit::instance(), nullptr);

    open("WATCHAUCTIONUPDATE");
    child<QSlider>("sldTimer")->setValue(0);
    EXPECT_EQ(child<QGroupBox>("fraTimer")->title(), "Do not execute process with timer.");
    child<QComboBox>("cboChildren")->setCurrentIndex(0);
    child<QCheckBox>("chkEnabled")->setChecked(false);
    child<QPushButton>("cmdSubmit")->click();
    // Clearing the child, the interval and the enabled box stores an empty child, 0 seconds and
    // false, with the last run kept.
    EXPECT_EQ(table.row("WATCHAUCTIONUPDATE"), "|2026-01-14T09:30:00|0|false");
    // The tree shows the change at once.
    const auto items = control.findChild<QTreeWidget*>("tvwProcesses")
                           ->findItems("Update Watch Auctions", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    // The tree item marks the process as disabled in its extra data role.
    EXPECT_EQ(items.first()->data(0, Qt::UserRole + 1).toString(), "disabled");
    fake.clock.advance(3'600'000);
    // An hour of fake time passes without the process running, now that it is disabled with no
    // interval.
    EXPECT_EQ(log.count("exec:WATCHAUCTIONUPDATE"), 0);
}

} // namespace
