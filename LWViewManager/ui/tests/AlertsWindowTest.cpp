#include "../../tests/AlertStandIns.h"
#include "../../tests/ViewFixture.h"
#include "EndlessView.h"
#include "HeldQueries.h"
#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/IDisplay.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/cAlertChecker.h"
#include "LWViewManager/cViewAlerts.h"
#include "LWViewManager/ui/cAlertViewer.h"
#include "LWViewManager/ui/cSharer.h"
#include "LWViewManager/ui/frmAlerts.h"
#include "LWViewManager/ui/frmDataView.h"
#include "ViewRecords.h"
#include "LWViewManager/ui/frmEditWarning.h"
#include "LWViewManager/RecordsetModel.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WaitFor.h"
#include "platform/Folders.h"
#include "platform/ado/Recordset.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QThreadPool>
#include <functional>

using namespace LWViewManager;

class AlertsWindowTest : public lw::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        addThreeSnipes();
        mMain::SetLinker(&linker);
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::PlaySound,
                         [this](const QString& wav) { sounds << wav; });
    }
    void TearDown() override {
        cAlertViewer().Unload();
        if (frmEditWarning* editor = frmEditWarning::Existing())
            editor->close();
        mMain::SetLinker(nullptr);
        ViewFixture::TearDown();
    }
    // The rows once the window's count (taken apart from the window) has come.
    QStringList rows() const {
        EXPECT_TRUE(lw::test::waitFor([] { return !frmAlerts::Existing()->Counting(); }));
        return shownRows();
    }
    QStringList shownRows() const {
        QStringList out;
        QTreeWidget* list = frmAlerts::Existing()->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(3) + QLatin1Char('=') + list->topLevelItem(i)->text(4);
        return out;
    }
    static void add(const QString& name, const QString& sql, bool enabled = true) {
        cViewAlerts().Submit(AlertDefinition{name, enabled, sql, QStringLiteral("Snipe")}, true, {});
    }

    LWTypeLibrary::cLinker linker;
    QStringList sounds;
    lw::test::ScopedPrompter prompts;
};

TEST_F(AlertsWindowTest, EditorSubmitsThroughItsControlsAndReportsRefusals) {
    frmEditWarning* editor = frmEditWarning::AddAlert(std::make_shared<cViewAlerts>());
    auto* kind = editor->findChild<QComboBox*>(QStringLiteral("cboInterface"));
    auto* sql = editor->findChild<QPlainTextEdit*>(QStringLiteral("txtCommandText"));
    auto* name = editor->findChild<QLineEdit*>(QStringLiteral("txtName"));
    auto* enabled = editor->findChild<QCheckBox*>(QStringLiteral("chkEnabled"));
    auto* submit = editor->findChild<QPushButton*>(QStringLiteral("cmdSubmit"));
    ASSERT_TRUE(kind && sql && name && enabled && submit);
    EXPECT_EQ(kind->currentIndex(), -1);
    EXPECT_EQ(kind->count(), 19);

    prompts.prompter.answer(lw::PromptAnswer::Ok).answer(lw::PromptAnswer::Ok);
    submit->click();
    EXPECT_EQ(prompts.prompter.last().text,
              QStringLiteral("You must enter an interface for the data source to implement."));
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Data Source Error"));
    // Picking a kind writes its query.
    const int snipe = kind->findText(QStringLiteral("Snipe"));
    kind->setCurrentIndex(snipe);
    emit kind->activated(snipe);
    EXPECT_EQ(sql->toPlainText(), QStringLiteral("SELECT * FROM [ISnipes]"));
    sql->setPlainText(QStringLiteral("UPDATE Snipes SET Sni_Status = 'CANCELLED'"));
    name->setText(QStringLiteral("Mine"));
    submit->click();
    EXPECT_EQ(prompts.prompter.asked().size(), 2u);
    // The box says why the statement is refused, and the statement did not run.
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Data Source Error"));
    EXPECT_TRUE(
        prompts.prompter.last().text.contains(QStringLiteral("Only a query that reads records can be run here.")))
        << prompts.prompter.last().text.toStdString();
    EXPECT_EQ(
        conn->Execute(QStringLiteral("SELECT COUNT(*) FROM Snipes WHERE Sni_Status = 'CANCELLED'"))->Collect(0).toInt(),
        0);
    EXPECT_FALSE(cViewAlerts().Find(QStringLiteral("Mine")));
    EXPECT_TRUE(editor->isVisible()); // the typed values stay
    // The box takes Jet SQL, says so, and names a form of it that is not taken.
    auto* dialect = editor->findChild<QLabel*>(QStringLiteral("lblDialect"));
    ASSERT_TRUE(dialect);
    EXPECT_TRUE(dialect->text().contains(QStringLiteral("Jet SQL"))) << dialect->text().toStdString();
    sql->setPlainText(QStringLiteral("SELECT TOP 10 PERCENT * FROM [ISnipes]"));
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    submit->click();
    EXPECT_EQ(prompts.prompter.asked().size(), 3u);
    EXPECT_TRUE(prompts.prompter.last().text.contains(QStringLiteral("TOP 10 PERCENT")))
        << prompts.prompter.last().text.toStdString();
    EXPECT_FALSE(cViewAlerts().Find(QStringLiteral("Mine")));
    sql->setPlainText(QStringLiteral("SELECT * FROM [ISnipes] WHERE WAuc_EndTime > '*EBAYTIME*'"));
    enabled->setChecked(true);
    submit->click();
    EXPECT_EQ(prompts.prompter.asked().size(), 3u);
    cViewAlerts stored;
    ASSERT_TRUE(stored.Find(QStringLiteral("Mine")));
    EXPECT_TRUE(stored.Current().Enabled);
    EXPECT_EQ(stored.Current().Interface, QStringLiteral("Snipe"));
}

TEST_F(AlertsWindowTest, WindowListsAlertsPlaysPingWhenTriggeredAndSwitchesToTriggeredOnly) {
    add(QStringLiteral("Failed"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'ERROR SENDING'"));
    add(QStringLiteral("Nothing"), QStringLiteral("SELECT * FROM Snipes WHERE 1=2"));
    add(QStringLiteral("Paused"), QStringLiteral("SELECT * FROM Snipes"), false);
    cAlertViewer viewer;
    viewer.Show();
    ASSERT_TRUE(frmAlerts::Existing());
    EXPECT_TRUE(viewer.IsVisible());
    EXPECT_EQ(frmAlerts::Existing()->windowTitle(), QStringLiteral("Record Alerts"));
    EXPECT_EQ(rows(), (QStringList{"Failed=1", "Nothing=0", "Paused=UNKNOWN"}));
    EXPECT_EQ(sounds, QStringList{QStringLiteral("ping.wav")});
    viewer.Show(); // already there: no second sound
    frmAlerts::Existing()->RefreshAlerts();
    rows();
    EXPECT_EQ(sounds.size(), 1);
    frmAlerts::Existing()->findChild<QAction*>(QStringLiteral("mnuAlertViewAll"))->trigger();
    EXPECT_EQ(settings::Read(settings::ViewAllAlerts), QStringLiteral("False"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Failed=1")});
}

TEST_F(AlertsWindowTest, DeleteAsksFirst) {
    add(QStringLiteral("O'Neil"), QStringLiteral("SELECT * FROM Snipes"));
    add(QStringLiteral("Zed"), QStringLiteral("SELECT * FROM Snipes WHERE 1=2"));
    cAlertViewer().Show();
    frmAlerts* window = frmAlerts::Existing();
    ASSERT_TRUE(window && window->SelectAlert(QStringLiteral("O'Neil")));
    prompts.prompter.answer(lw::PromptAnswer::No).answer(lw::PromptAnswer::Yes);
    window->DeleteAlert();
    EXPECT_EQ(rows(), (QStringList{"O'Neil=3", "Zed=0"}));
    window->DeleteAlert();
    EXPECT_EQ(prompts.prompter.asked().size(), 2u); // no error box: deleted with another alert left
    EXPECT_EQ(prompts.prompter.last().text, QStringLiteral("Are you sure you want to delete Data Alert: O'Neil?"));
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Delete Confirmation"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Zed=0")});
}

TEST_F(AlertsWindowTest, ViewRecordsKeepsAQueryHoldingColons) {
    add(QStringLiteral("Late"), QStringLiteral("SELECT * FROM [ISnipes] WHERE WAuc_EndTime > '2026-01-15 12:00:00'"));
    cAlertViewer().Show();
    frmAlerts* window = frmAlerts::Existing();
    ASSERT_TRUE(window && window->SelectAlert(QStringLiteral("Late")));
    QPointer<frmDataView> view = window->ViewAlertRecords();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Tabs()->tabText(0), QStringLiteral("Late"));
    ASSERT_TRUE(lw::test::waitForRecords(view));
    EXPECT_EQ(view->Model()->rowCount(), 2);
    view->close();
}

TEST_F(AlertsWindowTest, ComponentOffersTheCheckerThePageAndTheAlertsDisplay) {
    cSharer sharer;
    const auto processes = sharer.GetProcesses();
    ASSERT_EQ(processes.Count(), 1);
    EXPECT_EQ(processes.At(0)->Key(), QStringLiteral("ALERTCHECK"));
    const auto pages = sharer.GetConfigs();
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(pages.At(0)->Name(), QStringLiteral("Record Viewer"));
    const auto displays = sharer.GetDisplays();
    ASSERT_EQ(displays.Count(), 2);
    EXPECT_EQ(displays.At(0)->Key(), QStringLiteral("WATCHAUCTIONWINDOW"));
    EXPECT_EQ(displays.At(1)->Key(), QStringLiteral("AlertViewer"));
    EXPECT_TRUE(sharer.GetViewMenus().isEmpty());
    EXPECT_EQ(sharer.Major(), 1);
    EXPECT_EQ(sharer.Minor(), 2);
    EXPECT_EQ(sharer.Revision(), 3);
}

TEST_F(AlertsWindowTest, TheWindowCountsASlowAlertApartAndShowsItsTrueCount) {
    run(QStringLiteral("CREATE TABLE N (v INTEGER)"));
    // The alert is stored while its table is empty: the trial run of a submitted alert has a bound
    // of its own, which a loaded machine could pass on the full table.
    add(QStringLiteral("Slowish"), QStringLiteral("SELECT COUNT(*) FROM N a, N b WHERE a.v >= b.v"));
    // Some tens of milliseconds, past what the tick may spend; the count runs on a worker whatever
    // it takes, and stays far within the count's own bound also when a loaded machine makes it
    // twenty times slower (1,500 rows, a hundred milliseconds, once passed the bound there).
    run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 600) "
                       "INSERT INTO N SELECT x FROM c"));
    cAlertViewer().Show();
    ASSERT_TRUE(frmAlerts::Existing());
    EXPECT_TRUE(frmAlerts::Existing()->Counting()); // the window is up before the count
    EXPECT_EQ(shownRows(), QStringList{QStringLiteral("Slowish=Counting...")});
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Slowish=1")});
    EXPECT_FALSE(frmAlerts::Existing()->List()->topLevelItem(0)->icon(1).isNull()); // the alert image
    EXPECT_EQ(sounds, QStringList{QStringLiteral("ping.wav")});
}

TEST_F(AlertsWindowTest, TheCheckerShowsTheWindowAfterItsTickNotInsideIt) {
    add(QStringLiteral("Watching"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'WATCHING'"));
    cSharer sharer;
    const auto processes = sharer.GetProcesses();
    ASSERT_EQ(processes.Count(), 1);
    for (int i = 0; i < 6; ++i)
        processes.At(0)->Execute();
    EXPECT_FALSE(frmAlerts::Existing());
    ASSERT_TRUE(WaitForReads(20000)); // the check's queries, on a worker
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(frmAlerts::Existing());
    EXPECT_TRUE(frmAlerts::Existing()->isVisible());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Watching=1")});
}

// Three views of a query that never ends: two hold both workers of the read pool, and the third
// waits for one. An alert that finds a record still shows within its check's interval, before
// the scheduler's next six ticks, with its count.
TEST_F(AlertsWindowTest, AnAlertShowsWithinItsIntervalWhileEndlessViewsHoldEveryReadWorker) {
    fillN(3000); // a four-way join of 3,000 rows: hours of work unless stopped
    QList<QPointer<frmDataView>> views;
    const auto closeViews = qScopeGuard([&] {
        for (const auto& view : views)
            if (view)
                view->close();
        EXPECT_TRUE(WaitForReads(20000));
    });
    for (int i = 0; i < 3; ++i) {
        views << lw::test::showEndlessView(conn);
        ASSERT_TRUE(views.last());
        ASSERT_TRUE(views.last()->AutoRefreshing());
    }
    ASSERT_TRUE(lw::test::waitFor([] { return ReadPool().activeThreadCount() == kReadWorkers; }));
    add(QStringLiteral("Watching"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'WATCHING'"));
    cSharer sharer;
    const LWTypeLibrary::IProcessPtr checker = sharer.GetProcesses().At(0);
    for (int i = 0; i < cAlertChecker::RunsPerCheck; ++i)
        checker->Execute();
    constexpr int kTickMs = 2500; // the scheduler's
    EXPECT_TRUE(lw::test::waitFor([] { return frmAlerts::Existing() && frmAlerts::Existing()->isVisible(); },
                                  cAlertChecker::RunsPerCheck * kTickMs))
        << "no alert while the views read";
    ASSERT_TRUE(frmAlerts::Existing());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Watching=1")});
    for (const auto& view : views)
        EXPECT_TRUE(view->AutoRefreshing()) << "the endless reads go on meanwhile";
}

// The window open and its count held in the query of a slow alert, longer than a check's
// interval (as twelve slow alerts held it for 24 s): a check that comes due meanwhile still shows
// its alert within its interval, before the scheduler's next six ticks.
TEST_F(AlertsWindowTest, ADueCheckShowsItsAlertWithinItsIntervalWhileTheWindowCountsASlowAlert) {
    constexpr int kTickMs = 2500; // the scheduler's
    constexpr int kIntervalMs = cAlertChecker::RunsPerCheck * kTickMs;
    lw::test::HeldQueries queries(4 * kIntervalMs); // known to the readers opened from now on
    const auto letGo = qScopeGuard([&] {
        queries.release();
        cAlertViewer().Unload();
        EXPECT_TRUE(WaitForReads(20000));
    });
    add(QStringLiteral("A Watching"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'WATCHING'"));
    add(QStringLiteral("Slow"), QStringLiteral("SELECT * FROM Snipes WHERE lw_test_hold() = 1"));
    queries.arm();
    cAlertViewer().Show();
    ASSERT_TRUE(lw::test::waitFor([&] { return queries.held(); })) << "the window did not count the slow alert";

    auto display = std::make_shared<lw::test::CountingDisplay>();
    cAlertChecker checker = lw::test::uncutChecker([display] { return display; }, {QStringLiteral("Slow")});
    for (int i = 0; i < cAlertChecker::RunsPerCheck; ++i)
        checker.Execute();
    EXPECT_TRUE(lw::test::waitFor([&] { return display->shown == 1; }, kIntervalMs))
        << "the check waited for the window's count";
    EXPECT_TRUE(frmAlerts::Existing()->Counting()) << "the count ended before the check";
}

// Closing the window while it counts slow alerts (each up to the editor's bound) stops the
// count: no reader goes on for a window that is gone.
TEST_F(AlertsWindowTest, ClosingTheWindowStopsItsCount) {
    lw::test::HeldQueries queries; // for lw_test_armed(): the editor's trial runs before it is armed
    fillN(3000);                   // a three-way join of 3,000 rows: cut only at the count's bound
    for (const char* name : {"Slow 1", "Slow 2", "Slow 3"})
        add(QString::fromLatin1(name), QStringLiteral("SELECT * FROM Snipes WHERE CASE WHEN lw_test_armed() = 1 THEN "
                                                      "(SELECT COUNT(*) FROM N a, N b, N c) > 0 ELSE 1 END"));
    queries.arm();
    cAlertViewer().Show();
    ASSERT_TRUE(frmAlerts::Existing() && frmAlerts::Existing()->Counting());
    cAlertViewer().Unload();
    EXPECT_TRUE(WaitForReads(kAlertTrialBoundMs)) << "the count went on after the window closed";
}

TEST_F(AlertsWindowTest, ACheckThatFindsATriggeredAlertShowsAClosedOrMinimisedWindowAgain) {
    add(QStringLiteral("Watching"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'WATCHING'"));
    cSharer sharer;
    const LWTypeLibrary::IProcessPtr checker = sharer.GetProcesses().At(0);
    const auto check = [&] {
        for (int i = 0; i < cAlertChecker::RunsPerCheck; ++i)
            checker->Execute();
        ASSERT_TRUE(WaitForReads(20000)); // the check's queries, on a worker
        QCoreApplication::sendPostedEvents();
    };
    const struct {
        const char* what;
        std::function<void(frmAlerts*)> leave;
    } cases[] = {
        {"closed", [](frmAlerts* window) { window->close(); }},
        {"minimised", [](frmAlerts* window) { window->showMinimized(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cAlertViewer().Show();
        ASSERT_TRUE(frmAlerts::Existing());
        c.leave(frmAlerts::Existing());
        EXPECT_FALSE(cAlertViewer().IsVisible());

        check();

        frmAlerts* window = frmAlerts::Existing();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(cAlertViewer().IsVisible());
    }
}

TEST_F(AlertsWindowTest, FailuresOfAddAndDeleteShowDataSourceErrorAndKeepTheList) {
    add(QStringLiteral("Kept"), QStringLiteral("SELECT * FROM Snipes"));
    cAlertViewer().Show();
    frmAlerts* window = frmAlerts::Existing();
    ASSERT_TRUE(window);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Kept=3")});
    ASSERT_TRUE(window->SelectAlert(QStringLiteral("Kept")));
    // The alert list can be neither read nor written any more.
    const QString list = QDir(lw::dataFolder()).filePath(QStringLiteral("viewalerts.xml"));
    ASSERT_TRUE(QFile::remove(list));
    ASSERT_TRUE(QDir().mkpath(list));
    prompts.prompter.answer(lw::PromptAnswer::Yes).answer(lw::PromptAnswer::Ok);
    window->DeleteAlert();
    ASSERT_EQ(prompts.prompter.asked().size(), 2u);
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Data Source Error"));
    EXPECT_EQ(shownRows(), QStringList{QStringLiteral("Kept=3")});
    window->close();
    // A window that could not read the list at all still answers "Add New Alert".
    cAlertViewer().Show();
    window = frmAlerts::Existing();
    ASSERT_TRUE(window);
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    EXPECT_NO_THROW(window->findChild<QAction*>(QStringLiteral("mnuAlertAdd"))->trigger());
    ASSERT_EQ(prompts.prompter.asked().size(), 3u);
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Data Source Error"));
    QDir(list).removeRecursively();
}
