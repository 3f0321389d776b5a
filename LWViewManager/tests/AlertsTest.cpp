#include "LWDataManager/ViewLists.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/cAlertChecker.h"
#include "LWViewManager/cViewAlerts.h"
#include "AlertStandIns.h"
#include "ViewFixture.h"
#include "platform/Error.h"
#include "LWViewManager/ViewSql.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace LWViewManager;
using lw::test::CountingDisplay;
using lw::test::uncutChecker;

namespace {

AlertDefinition alert(const QString& name, const QString& sql, bool enabled = true,
                      const QString& kind = QStringLiteral("Snipe")) {
    return AlertDefinition{name, enabled, sql, kind};
}

QString submitError(cViewAlerts& alerts, const AlertDefinition& a, bool adding = true, const QString& edited = {}) {
    try {
        alerts.Submit(a, adding, edited);
    } catch (const lw::Error& e) {
        return e.description();
    }
    return QString();
}

// Stores an alert as it stands, past the editor's checks.
void storeAlert(const AlertDefinition& a) {
    cViewAlerts alerts;
    const auto& rst = alerts.Records();
    rst->AddNew();
    rst->Fields().Item(QStringLiteral("Name")).setValue(a.Name);
    rst->Fields().Item(QStringLiteral("Enabled")).setValue(a.Enabled);
    rst->Fields().Item(QStringLiteral("CommandText")).setValue(a.CommandText);
    rst->Fields().Item(QStringLiteral("Interface")).setValue(a.Interface);
    rst->Update();
    alerts.Save();
}

QStringList storedNames() {
    QStringList names;
    for (const AlertDefinition& a : cViewAlerts().Alerts())
        names << a.Name;
    return names;
}

// Lets the check the tick started run on its worker, then what it left for the event loop:
// its result and the window come after the tick.
void afterTheTick() {
    EXPECT_TRUE(WaitForReads(20000));
    QCoreApplication::sendPostedEvents();
}

} // namespace

class AlertsTest : public lw::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        addThreeSnipes();
        LWViewManager::mMain::SetLinker(&linker);
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::ProcessComplete,
                         [this](QString& key) { completions << key; });
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                         [this](QString& text, short&) { statuses << text; });
    }
    void TearDown() override {
        LWViewManager::mMain::SetLinker(nullptr);
        ViewFixture::TearDown();
    }
    LWTypeLibrary::cLinker linker;
    QStringList completions;
    QStringList statuses;
};

TEST_F(AlertsTest, SubmitChecksInOrderAndWithinTheListsLimits) {
    cViewAlerts alerts;
    const QString ok = QStringLiteral("SELECT * FROM Snipes");
    struct Case {
        AlertDefinition a;
        const char* error;
    } cases[] = {
        {{QString(), true, QString(), QString()}, "You must enter an interface for the data source to implement."},
        {{QString(), true, QString(), QStringLiteral("Snipe")}, "You must create a name for the data source grid."},
        {{QStringLiteral("A"), true, QString(), QStringLiteral("Snipe")},
         "You must enter a SQL SELECT Querydefining the records returned by the alert."},
        // Refused by the list's own widths, not by a check of the editor's.
        {{QString(26, u'n'), true, ok, QStringLiteral("Snipe")},
         "The field 'Name' is too small to accept the amount of data you attempted to add (26 characters, at most "
         "25)."},
        {{QStringLiteral("A"), true, ok + QString(255 - ok.size() + 1, u' '), QStringLiteral("Snipe")},
         "The field 'CommandText' is too small to accept the amount of data you attempted to add (256 characters, at "
         "most 255)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(submitError(alerts, c.a), QString::fromUtf8(c.error)) << c.a.Name.toStdString();
    EXPECT_TRUE(storedNames().isEmpty());
    // Exactly at the widths it is stored, once.
    EXPECT_EQ(submitError(alerts, alert(QString(25, u'n'), ok + QString(255 - ok.size(), u' '))), QString());
    EXPECT_EQ(storedNames(), QStringList{QString(25, u'n')});
}

TEST_F(AlertsTest, TrialRunUsesTheSiteTimeAndRefusesWritesAndTakenNames) {
    cViewAlerts alerts;
    const QString ending = QStringLiteral("SELECT * FROM WatchAuctions WHERE WAuc_EndTime > #*EBAYTIME*#");
    EXPECT_EQ(submitError(alerts, alert(QStringLiteral("Ending"), ending)), QString());
    EXPECT_FALSE(submitError(alerts, alert(QStringLiteral("Wipe"), QStringLiteral("DELETE FROM Snipes"))).isEmpty());
    EXPECT_EQ(conn->Execute(QStringLiteral("SELECT COUNT(*) FROM Snipes"))->Collect(0).toInt(), 3);
    EXPECT_EQ(submitError(alerts, alert(QStringLiteral("Ending"), QStringLiteral("SELECT 1"))),
              QStringLiteral("A data alert named \"Ending\" already exists."));
    // Editing an alert under its own name, or renaming it to a free one, is no clash.
    EXPECT_EQ(submitError(alerts, alert(QStringLiteral("Ending"), ending, false), false, QStringLiteral("Ending")),
              QString());
    EXPECT_EQ(submitError(alerts, alert(QStringLiteral("O'Neil"), ending), false, QStringLiteral("Ending")), QString());
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("O'Neil")});
    ASSERT_TRUE(alerts.Find(QStringLiteral("O'Neil")));
    EXPECT_EQ(alerts.rstCurrentView()->RecordCount(), 2);
    alerts.Delete(QStringLiteral("O'Neil"));
    EXPECT_TRUE(storedNames().isEmpty());
}

TEST_F(AlertsTest, AlertsSurviveEveryOpeningOfTheDatabase) {
    cViewAlerts alerts;
    ASSERT_EQ(submitError(alerts, alert(QStringLiteral("Watching"),
                                        QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'WATCHING'"))),
              QString());
    LWDataManager::refreshViewLists();
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("Watching")});
}

TEST_F(AlertsTest, ListingShowsCountsPausedAlertsAndFailuresAsEmpty) {
    cViewAlerts alerts;
    alerts.Submit(alert(QStringLiteral("a watching"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = "
                                                                     "'WATCHING'")),
                  true, {});
    alerts.Submit(alert(QStringLiteral("b paused"), QStringLiteral("SELECT * FROM Snipes"), false), true, {});
    alerts.Submit(alert(QStringLiteral("c none"), QStringLiteral("SELECT * FROM Snipes WHERE 1=2")), true, {});
    storeAlert(alert(QStringLiteral("d broken"), QStringLiteral("SELECT * FROM Gone")));

    const QList<AlertListRow> all = ListAlerts(cViewAlerts(), true);
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(all[0].triggered);
    EXPECT_EQ(all[0].records, QStringLiteral("1"));
    EXPECT_EQ(all[1].records, QStringLiteral("UNKNOWN"));
    EXPECT_FALSE(all[1].triggered);
    EXPECT_EQ(all[2].records, QStringLiteral("0"));
    EXPECT_EQ(all[3].records, QStringLiteral("0"));
    const QList<AlertListRow> triggered = ListAlerts(cViewAlerts(), false);
    ASSERT_EQ(triggered.size(), 1);
    EXPECT_EQ(triggered[0].alert.Name, QStringLiteral("a watching"));
}

TEST_F(AlertsTest, CheckerTestsEverySixthTickWhileSwitchedOnAndAlwaysReportsCompletion) {
    cViewAlerts().Submit(
        alert(QStringLiteral("Watching"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'WATCHING'")), true,
        {});
    auto display = std::make_shared<CountingDisplay>();
    cAlertChecker checker = uncutChecker([display] { return display; });
    EXPECT_EQ(checker.Key(), QStringLiteral("ALERTCHECK"));
    EXPECT_EQ(checker.Subject(), QStringLiteral("Primary Processes"));
    for (int i = 0; i < 5; ++i)
        checker.Execute();
    afterTheTick();
    EXPECT_EQ(display->shown, 0);
    checker.Execute();
    EXPECT_EQ(display->shown, 0); // never inside the tick
    afterTheTick();
    EXPECT_EQ(display->shown, 1);
    EXPECT_EQ(completions.size(), 6);
    EXPECT_EQ(completions.count(QStringLiteral("ALERTCHECK")), 6);

    // Switched off: no test, but the counter waits at six, so switching on tests at once.
    settings::Write(settings::AlertCheckerExecute, QStringLiteral("False"));
    run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING'"));
    for (int i = 0; i < 7; ++i)
        checker.Execute();
    afterTheTick();
    EXPECT_EQ(display->shown, 1);
    EXPECT_GE(checker.Counter(), 6);
    settings::Write(settings::AlertCheckerExecute, QStringLiteral("true"));
    checker.Execute();
    afterTheTick();
    EXPECT_EQ(display->shown, 2); // three records now, not one
    EXPECT_EQ(completions.size(), 14);
}

TEST_F(AlertsTest, AStandingAlertShowsTheWindowAgainAtEveryCheckThatFindsIt) {
    cViewAlerts().Submit(
        alert(QStringLiteral("Watching"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'WATCHING'")), true,
        {});
    auto display = std::make_shared<CountingDisplay>();
    cAlertChecker checker = uncutChecker([display] { return display; });
    const auto check = [&] {
        for (int i = 0; i < cAlertChecker::RunsPerCheck; ++i)
            checker.Execute();
        afterTheTick();
    };
    // The same record at every check, as when the user closed the window and left the alert.
    check();
    check();
    check();
    EXPECT_EQ(display->shown, 3);
    run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'CANCELLED'"));
    check();
    EXPECT_EQ(display->shown, 3); // nothing found, nothing shown
    run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING' WHERE Sni_Auction = '1001'"));
    check();
    EXPECT_EQ(display->shown, 4);
    // Still open: left where the user put it, never brought forward over their work again.
    display->visible = true;
    check();
    EXPECT_EQ(display->shown, 4);
    display->visible = false;
    // Switched off: found, but not shown.
    settings::Write(settings::AlertCheckerExecute, QStringLiteral("False"));
    check();
    EXPECT_EQ(display->shown, 4);
}

TEST_F(AlertsTest, ASlowAlertIsCutCountsAsEmptyAndIsReportedOnce) {
    run(QStringLiteral("CREATE TABLE N (v INTEGER)"));
    run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
                       "INSERT INTO N SELECT x FROM c"));
    storeAlert(alert(QStringLiteral("Slow"), QStringLiteral("SELECT COUNT(*) FROM N a, N b, N c")));
    auto display = std::make_shared<CountingDisplay>();
    cAlertChecker checker([display] { return display; });
    for (int check = 0; check < 2; ++check) {
        for (int i = 0; i < cAlertChecker::RunsPerCheck; ++i)
            checker.Execute();
        afterTheTick();
    }
    EXPECT_EQ(display->shown, 0);
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Data Alert Slow was not checked: its query takes too long.")});
}

// Alerts that each take the whole bound, and a quick one that finds a watched snipe. What a
// query takes is counted on a steady clock of the test's own, so no load of the machine makes
// the quick one slow or a slow one quick: a query of the table N takes a millisecond for each
// of its rows (far beyond the bound while N is full), any other query none. What the queries
// return is the database's own.
class SharedCheckTest : public AlertsTest {
protected:
    void SetUp() override {
        AlertsTest::SetUp();
        run(QStringLiteral("CREATE TABLE N (v INTEGER)"));
        fillN();
    }
    void fillN() {
        run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
                           "INSERT INTO N SELECT x FROM c"));
        rowsOfN = 2000;
    }
    void emptyN() {
        run(QStringLiteral("DELETE FROM N"));
        rowsOfN = 0;
    }
    static QString slowSql() { return QStringLiteral("SELECT COUNT(*) FROM N a, N b, N c WHERE a.v > 0"); }
    // One check: the sixth run of the checker, and what it leaves for after the tick.
    void check() {
        for (int i = 0; i < cAlertChecker::RunsPerCheck; ++i)
            checker.Execute();
        afterTheTick();
    }
    std::shared_ptr<CountingDisplay> display = std::make_shared<CountingDisplay>();
    // Both are read and moved on by the check's worker, one check at a time.
    std::atomic<qint64> rowsOfN{0};
    std::atomic<qint64> now{0};
    cAlertChecker checker{
        [this] { return display; },
        [this](const lw::ado::ConnectionPtr& reader, const AlertDefinition& a, int boundMs) -> long {
            const qint64 takes = a.CommandText.contains(QLatin1String(" FROM N ")) ? rowsOfN.load() : 0;
            if (takes > boundMs) {
                now += boundMs;
                throw lw::Error(kQueryTimedOut, QStringLiteral("Query timeout expired"), QStringLiteral("test"));
            }
            now += takes;
            return OpenReaderQuery(reader, a.CommandText)->RecordCount();
        },
        [this] { return now.load(); }};
};

TEST_F(SharedCheckTest, AQuickTriggeredAlertAfterSlowOnesShowsWithinOneCheckPerAlertAndOnlySlowOnesAreNamed) {
    storeAlert(alert(QStringLiteral("a slow"), slowSql()));
    storeAlert(alert(QStringLiteral("b slow"), slowSql()));
    storeAlert(
        alert(QStringLiteral("c watching"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'WATCHING'")));
    int checks = 0;
    while (display->shown == 0 && checks < 3) { // three enabled alerts: three checks at most
        check();
        ++checks;
    }
    EXPECT_EQ(display->shown, 1) << "after " << checks << " checks";
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Data Alert a slow was not checked: its query takes too long."),
                                     QStringLiteral("Data Alert b slow was not checked: its query takes too long.")}));
    // Every alert keeps its turn: the slow ones are tested again (and not named again).
    for (int i = 0; i < 3; ++i)
        check();
    EXPECT_EQ(statuses.size(), 2);
}

// Alerts whose queries take set times on a steady clock of the test's own: what the check
// leaves each alert is known exactly.
class TimedCheckTest : public AlertsTest {
protected:
    struct Cost {
        qint64 ms;
        long records;
    };
    qint64 now = 0;
    QHash<QString, Cost> costs;
    QStringList ran; // "name:bound" in the order the check ran them
    std::shared_ptr<CountingDisplay> display = std::make_shared<CountingDisplay>();
    cAlertChecker checker{[this] { return display; },
                          [this](const lw::ado::ConnectionPtr&, const AlertDefinition& a, int boundMs) -> long {
                              ran << QStringLiteral("%1:%2").arg(a.Name).arg(boundMs);
                              const Cost cost = costs.value(a.Name);
                              if (cost.ms > boundMs) {
                                  now += boundMs;
                                  throw lw::Error(kQueryTimedOut, QStringLiteral("Query timeout expired"),
                                                  QStringLiteral("test"));
                              }
                              now += cost.ms;
                              return cost.records;
                          },
                          [this] { return now; }};
    void add(const QString& name, qint64 ms, long records) {
        costs.insert(name, {ms, records});
        storeAlert(alert(name, QStringLiteral("SELECT * FROM Snipes")));
    }
    void check() {
        for (int i = 0; i < cAlertChecker::RunsPerCheck; ++i)
            checker.Execute();
        afterTheTick();
    }
};

TEST_F(TimedCheckTest, AnAlertCutByWhatTheOneBeforeItLeftIsNotNamedAndGoesFirstNextTime) {
    const int bound = cAlertChecker::CheckBoundMs;
    add(QStringLiteral("a busy"), bound * 3 / 4, 0);  // runs in full, leaves a quarter
    add(QStringLiteral("b triggered"), bound / 2, 2); // needs half: cut by what "a busy" left
    check();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("a busy:%1").arg(bound),
                                QStringLiteral("b triggered:%1").arg(bound - bound * 3 / 4)}));
    EXPECT_EQ(display->shown, 0);
    EXPECT_EQ(statuses, QStringList()) << "an alert the check had no time left for is not too slow";
    ran.clear();
    check(); // its turn: first, with the whole bound
    EXPECT_EQ(ran.value(0), QStringLiteral("b triggered:%1").arg(bound));
    EXPECT_EQ(display->shown, 1);
    EXPECT_EQ(statuses, QStringList());
}

TEST_F(SharedCheckTest, ASlowAlertThatRecoversAndTurnsSlowAgainIsReportedAgain) {
    storeAlert(alert(QStringLiteral("Slow"), slowSql()));
    const QString report = QStringLiteral("Data Alert Slow was not checked: its query takes too long.");
    check();
    check();
    EXPECT_EQ(statuses, QStringList{report});
    emptyN(); // quick now: it runs in full
    check();
    EXPECT_EQ(statuses, QStringList{report});
    fillN(); // slow again
    check();
    EXPECT_EQ(statuses, (QStringList{report, report}));
}

TEST_F(AlertsTest, PragmasAreRefusedAndAlertSqlLeavesTheDatabaseWritableForOthers) {
    const QString refused =
        QStringLiteral("A PRAGMA statement cannot be run here: only a query that reads records can.");
    cViewAlerts alerts;
    for (const char* pragma : {"PRAGMA locking_mode=EXCLUSIVE", "pragma optimize", "  PRAGMA query_only=0"})
        EXPECT_EQ(submitError(alerts, alert(QStringLiteral("P"), QString::fromLatin1(pragma))), refused) << pragma;
    // Stored past the editor, as a list file may hold them: the check runs them nowhere.
    storeAlert(alert(QStringLiteral("Exclusive"), QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
    storeAlert(alert(QStringLiteral("Optimize"), QStringLiteral("PRAGMA optimize")));
    auto display = std::make_shared<CountingDisplay>();
    cAlertChecker checker([display] { return display; });
    for (int i = 0; i < cAlertChecker::RunsPerCheck; ++i)
        checker.Execute();
    ListAlerts(cViewAlerts(), true);
    // The program writes, then another program does.
    run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'CANCELLED' WHERE Sni_Auction = '1001'"));
    auto other = lw::ado::Connection::create();
    other->Open(conn->DataSource());
    EXPECT_NO_THROW(
        other->Execute(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING' WHERE Sni_Auction = '1003'")));
    EXPECT_EQ(
        conn->Execute(QStringLiteral("SELECT COUNT(*) FROM Snipes WHERE Sni_Status = 'WATCHING'"))->Collect(0).toInt(),
        1);
    // User SQL reads through a connection of its own that cannot write.
    const lw::ado::ConnectionPtr reader = ReaderFor(conn);
    ASSERT_TRUE(reader);
    EXPECT_NE(reader, conn);
    EXPECT_THROW(reader->Execute(QStringLiteral("DELETE FROM Snipes")), lw::Error);
}

// A PRAGMA read as a table runs as the query is read, and optimize writes (ANALYZE): the
// editor refuses it by name, and its trial writes nothing.
TEST_F(AlertsTest, TheEditorRefusesAPragmaReadAsATable) {
    cViewAlerts alerts;
    EXPECT_EQ(submitError(alerts, alert(QStringLiteral("P"), QStringLiteral("SELECT *, '1001' AS Sni_Auction FROM "
                                                                            "pragma_optimize(65538)"))),
              QStringLiteral("The query reads pragma_optimize, a PRAGMA in the form of a table: it cannot be run "
                             "here, only a query that reads records can."));
    EXPECT_TRUE(storedNames().isEmpty());
    EXPECT_EQ(conn->Execute(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"))
                  ->Collect(0)
                  .toInt(),
              0);
}

TEST_F(AlertsTest, SubmitWritesItsOneAlertIntoTheListAsItIsNow) {
    for (const char* name : {"A", "B", "C"})
        storeAlert(alert(QString::fromLatin1(name), QStringLiteral("SELECT * FROM Snipes")));
    // The editor opened on A and on C, holding the list as it was then.
    cViewAlerts editingA, editingC;
    ASSERT_TRUE(editingA.Find(QStringLiteral("A")));
    ASSERT_TRUE(editingC.Find(QStringLiteral("C")));
    // Meanwhile the alerts window deletes B and C and changes nothing else.
    cViewAlerts().Delete(QStringLiteral("B"));
    cViewAlerts().Delete(QStringLiteral("C"));
    EXPECT_EQ(submitError(editingA, alert(QStringLiteral("A"), QStringLiteral("SELECT * FROM Snipes WHERE 1=2")), false,
                          QStringLiteral("A")),
              QString());
    EXPECT_EQ(submitError(editingC, alert(QStringLiteral("C"), QStringLiteral("SELECT 1")), false, QStringLiteral("C")),
              QStringLiteral("The data alert \"C\" no longer exists."));
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("A")});
    cViewAlerts stored;
    ASSERT_TRUE(stored.Find(QStringLiteral("A")));
    EXPECT_EQ(stored.Current().CommandText, QStringLiteral("SELECT * FROM Snipes WHERE 1=2"));
}

TEST_F(AlertsTest, CountsTellASlowAlertFromOneWithoutRecords) {
    run(QStringLiteral("CREATE TABLE N (v INTEGER)"));
    run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
                       "INSERT INTO N SELECT x FROM c"));
    const QList<AlertDefinition> alerts{
        alert(QStringLiteral("Slow"), QStringLiteral("SELECT COUNT(*) FROM N a, N b, N c")),
        alert(QStringLiteral("None"), QStringLiteral("SELECT * FROM Snipes WHERE 1=2")),
        alert(QStringLiteral("Paused"), QStringLiteral("SELECT * FROM Snipes"), false),
        alert(QStringLiteral("Two"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status <> 'WATCHING'")),
    };
    const QList<long> counts = CountAlerts(ReaderFor(conn), alerts, 50);
    EXPECT_EQ(counts, (QList<long>{kAlertNotCounted, 0, kAlertDisabled, 2}));
    QStringList shown;
    for (const AlertListRow& row : AlertRows(alerts, counts, true))
        shown << row.records;
    EXPECT_EQ(shown, (QStringList{"NOT COUNTED (too slow)", "0", "UNKNOWN", "2"}));
}

// Alerts whose one SQLite step would build a value of hundreds of megabytes, repeat a character
// for seconds, or take longer than the check's whole bound: the editor refuses the first two
// kinds in words, the check reports each once, and the scheduler's tick never waits for any of
// them (one function call cannot be cut).
TEST_F(AlertsTest, ALongStepOrAValuePastTheLengthLimitIsRefusedOrCutWithWordsAndTheTickNeverWaits) {
    const QString refused = QStringLiteral(
        "The query builds a value longer than 10 MB, the most one value may hold here; it was stopped there.");
    run(QStringLiteral("CREATE TABLE N (v INTEGER)"));
    run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) "
                       "INSERT INTO N SELECT x FROM c"));
    const QString repeats = QStringLiteral(
        "The query calls printf or format with a width or precision taken from a value, or of a million or more: "
        "one such call could hold the program for seconds, so it is not run here.");
    enum class Kind { Refused, Repeats, Slow };
    const struct {
        const char* name;
        const char* sql;
        Kind kind;
    } cases[] = {
        {"Hex", "SELECT length(hex(zeroblob(60000000))) AS n FROM Snipes", Kind::Refused},
        {"Replace", "SELECT length(replace(Space(65535), ' ', Space(4000))) AS n FROM Snipes", Kind::Refused},
        {"Printf", "SELECT 1 AS n WHERE printf('%.*c', 300000000, 'x') IS NULL", Kind::Repeats},
        {"Steps", "SELECT length(hex(zeroblob(5000000 + v))) AS n FROM N", Kind::Slow},
    };
    QStringList expected;
    for (const auto& c : cases) {
        const AlertDefinition a = alert(QString::fromLatin1(c.name), QString::fromLatin1(c.sql));
        if (c.kind != Kind::Slow) {
            cViewAlerts alerts;
            EXPECT_EQ(submitError(alerts, a), c.kind == Kind::Refused ? refused : repeats) << c.name;
        }
        if (c.kind != Kind::Repeats) // on a worker it only holds the worker: no case for the tick
            storeAlert(a);
        if (c.kind == Kind::Refused)
            expected << QStringLiteral("Data Alert %1 was not checked: its query builds a value longer than 10 MB.")
                            .arg(a.Name);
        else if (c.kind == Kind::Slow)
            expected << QStringLiteral("Data Alert %1 was not checked: its query takes too long.").arg(a.Name);
    }
    EXPECT_EQ(storedNames().join(u',').toStdString(), "Hex,Replace,Steps");

    auto display = std::make_shared<CountingDisplay>();
    cAlertChecker checker([display] { return display; });
    qint64 longestTick = 0;
    const auto check = [&] {
        for (int i = 0; i < cAlertChecker::RunsPerCheck; ++i) {
            QElapsedTimer tick;
            tick.start();
            checker.Execute();
            longestTick = std::max(longestTick, tick.elapsed());
        }
    };
    {
        // The worker kept for alerts busy: the check waits for it, the tick does not.
        const lw::test::HeldWorkers held(&AlertReadPool());
        check();
        EXPECT_TRUE(checker.Checking());
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(statuses.isEmpty()) << "the queries ran inside the tick";
    }
    afterTheTick();
    for (int i = 1; i < 3; ++i) { // three alerts: every one is tested within three checks
        check();
        afterTheTick();
    }
    EXPECT_LT(longestTick, cAlertChecker::CheckBoundMs);
    statuses.sort();
    EXPECT_EQ(statuses.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(display->shown, 0);
    EXPECT_EQ(completions.size(), 18);
}

// The worker kept for alerts busy (a check before still under way): every check that comes due
// meanwhile says that it waits, and the first tick after the worker is free checks.
TEST_F(AlertsTest, ACheckDueWhileTheOneBeforeHasNotEndedSaysThatItWaits) {
    cViewAlerts().Submit(
        alert(QStringLiteral("Watching"), QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'WATCHING'")), true,
        {});
    auto display = std::make_shared<CountingDisplay>();
    cAlertChecker checker = uncutChecker([display] { return display; });
    const auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i)
            checker.Execute();
    };
    const QString waits = QStringLiteral("The check for data alerts waits: the one before it has not ended.");
    {
        const lw::test::HeldWorkers held(&AlertReadPool());
        ticks(cAlertChecker::RunsPerCheck); // handed to the worker, which is busy
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(statuses.isEmpty());
        ticks(3 * cAlertChecker::RunsPerCheck); // three more checks come due
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(statuses, (QStringList{waits, waits, waits}));
        EXPECT_EQ(display->shown, 0);
    }
    afterTheTick();
    EXPECT_EQ(display->shown, 1);
    ticks(cAlertChecker::RunsPerCheck); // the one that waited checks at its first tick
    afterTheTick();
    EXPECT_EQ(display->shown, 2);
    ticks(cAlertChecker::RunsPerCheck); // and the next at its time, waiting for nothing
    afterTheTick();
    EXPECT_EQ(display->shown, 3);
    EXPECT_EQ(statuses, (QStringList{waits, waits, waits}));
    EXPECT_EQ(completions.size(), 6 * cAlertChecker::RunsPerCheck);
}

// 200,000 watched auctions: a prefix of their key, read by a scan with the program's bounded
// Like, took longer than the check's bound, and the alert was never shown. On the readers it is
// an index search, as plain SQLite makes it with its own Like, also through the view of the table.
TEST_F(AlertsTest, APrefixAlertOnTheKeyOfALargeTableIsAnIndexSearchAndIsShown) {
    run(QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000) "
        "INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description) SELECT 2000000 + x, 'Lot ' || x FROM c"));
    const QString sql = QStringLiteral("SELECT * FROM WatchAuctions WHERE WAuc_Item Like \"210000%\"");
    const lw::ado::ConnectionPtr reader = ReaderFor(conn);
    for (const QString& jet :
         {sql, QStringLiteral("SELECT * FROM IWatchAuctions WHERE IWatchAuctions.WAuc_Item Like '210000%'")}) {
        QStringList plan;
        for (auto steps = reader->Execute(QStringLiteral("EXPLAIN QUERY PLAN ") + ViewQuerySql(reader, jet));
             !steps->Eof(); steps->MoveNext())
            plan << steps->Fields()[3].Value().toString();
        EXPECT_TRUE(plan.join(u'\n').contains(QLatin1String("SEARCH WatchAuctions USING INDEX")))
            << plan.join(u'\n').toStdString();
    }
    storeAlert(alert(QStringLiteral("Prefix"), sql, true, QStringLiteral("WatchAuction")));
    auto display = std::make_shared<CountingDisplay>();
    cAlertChecker checker([display] { return display; }); // cut at the check's bound, as the program's
    for (int i = 0; i < cAlertChecker::RunsPerCheck; ++i)
        checker.Execute();
    afterTheTick();
    EXPECT_EQ(display->shown, 1);
    EXPECT_TRUE(statuses.isEmpty()) << statuses.join(u'\n').toStdString();
    EXPECT_EQ(OpenViewQuery(conn, sql)->RecordCount(), 10);
}

// A Like pattern of 40,000 characters against a text of a million: one comparison takes seconds,
// which no time limit can cut. The editor's trial refuses it at once, in words, and the check
// reports it once.
TEST_F(AlertsTest, AnAlertWhoseOneCallWouldTakeSecondsIsRefusedAtOnceAndReportedOnce) {
    addLongTextAndPattern();
    const AlertDefinition a =
        alert(QStringLiteral("Pattern"), QStringLiteral("SELECT * FROM Notes, Patterns WHERE Body Like Pattern"));
    cViewAlerts alerts;
    QElapsedTimer trial;
    trial.start();
    EXPECT_EQ(submitError(alerts, a),
              QStringLiteral("The query compares a Like pattern of 40000 characters with a text of 1000000 "
                             "characters: one such call could hold the program for seconds, which no time limit can "
                             "cut, so it is not run here."));
    EXPECT_LT(trial.elapsed(), kAlertTrialBoundMs) << "the comparison ran";
    storeAlert(a);
    auto display = std::make_shared<CountingDisplay>();
    cAlertChecker checker([display] { return display; });
    for (int i = 0; i < 2 * cAlertChecker::RunsPerCheck; ++i) {
        checker.Execute();
        afterTheTick();
    }
    EXPECT_EQ(statuses,
              QStringList{QStringLiteral(
                  "Data Alert Pattern was not checked: one call in its query would compare too much at once.")});
    EXPECT_EQ(display->shown, 0);
}
