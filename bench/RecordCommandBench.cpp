// Edit Selected Record on a data view of 200,000 snipes (LW_BENCH_SNIPES: as many as it says),
// offscreen: what the command holds of the window's thread, from the command until the editor
// shows the chosen record; on a view that shows the key, and on one whose key is read through its
// query.
// Target: the window's thread's longest stretch under 100 ms, on the first command (the editor's
// window is made then) and on later ones, whose editor lets go of the keys of the one before.
// Timed: that longest stretch; ui_cpu_ms is the window's thread's own CPU time in it.
#include "BenchSupport.h"
#include "ManySnipes.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cViewMenu.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmDataView.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeClock.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

const int kSnipes = qEnvironmentVariableIntValue("LW_BENCH_SNIPES") > 0
                        ? qEnvironmentVariableIntValue("LW_BENCH_SNIPES")
                        : 200000;

struct Database {
    // The view's own re-query every 60 seconds stays out of these figures.
    lw::test::ScopedFakeClock still;
    QTemporaryDir dir;
    lw::ado::ConnectionPtr conn;
    Database() {
        qputenv("LOTWISE_HOME", dir.path().toUtf8());
        conn = lw::bench::ManySnipes(dir.filePath(QStringLiteral("database.mdb")), kSnipes);
        LWViewManager::mMain::SetConnection(conn);
        auto menu = std::make_shared<LWEditManager::cViewMenu>();
        LWViewManager::mMain::ComponentViewMenus().Add(menu, menu->Key());
    }
};
Database& db() {
    static Database d;
    return d;
}

// The views of every snipe: one of the program's (it shows the key), and one of a user's that
// shows a snipe's auction under another name and no bidder, whose key is read through its query.
const char* const kViews[] = {"SELECT * FROM [Isnipes]",
                              "SELECT S.Sni_Auction AS Item, S.Sni_MaximumBid, S.Sni_Status, W.WAuc_Description "
                              "FROM Snipes AS S INNER JOIN WatchAuctions AS W ON W.WAuc_Item = S.Sni_Auction"};

// View `which` of kViews, its records read and shown.
LWViewManager::frmDataView* view(int which) {
    static LWViewManager::frmDataView* windows[2] = {};
    if (!windows[which]) {
        db();
        LWViewManager::cViewWindow made;
        made.AddGrid(db().conn, QString::fromLatin1(kViews[which]), 1, QStringLiteral("All Snipes"),
                     QStringLiteral("Snipe"));
        LWViewManager::frmDataView* window = made.Show(QString(), QString());
        window->resize(1200, 800);
        while (window->AutoRefreshing() || window->Model()->rowCount() < kSnipes)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        windows[which] = window;
    }
    return windows[which];
}

QWidget* snipeEditor() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmSnipeEdit") && top->isVisible())
            return top;
    return nullptr;
}

// Runs Edit Selected Record on row `row` of the view and the event loop until the editor shows
// that row's record; the window's thread's longest stretch meanwhile (ms), and its CPU time in
// `cpuMs`. Empty when the editor shows another record.
std::optional<double> editRow(int which, int row, double* cpuMs) {
    LWViewManager::frmDataView* window = view(which);
    QTableView* grid = window->Grid();
    grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QString item = window->Model()->Text(row, 0);
    QApplication::processEvents();
    auto* command = window->findChild<QAction*>(QStringLiteral("mnuRecord0"));
    const QString finding = QStringLiteral("Finding the Selected Records... (closing the window stops the search)");

    QElapsedTimer ui;
    double cpu = lw::bench::ThreadCpuMs();
    ui.start();
    command->trigger();
    qint64 longest = ui.nsecsElapsed();
    double mostCpu = lw::bench::ThreadCpuMs() - cpu;
    QElapsedTimer after; // a little of what follows the editor's loading: its paint
    while (!after.isValid() || after.elapsed() < 100) {
        QThread::usleep(500);
        cpu = lw::bench::ThreadCpuMs();
        ui.restart();
        QApplication::processEvents();
        longest = std::max(longest, ui.nsecsElapsed());
        mostCpu = std::max(mostCpu, lw::bench::ThreadCpuMs() - cpu);
        const QString panel = window->PanelText(1);
        if (!after.isValid() && panel != finding && panel != LWViewManager::frmDataView::CommandWaitsText)
            after.start();
    }
    *cpuMs = mostCpu;
    QWidget* editor = snipeEditor();
    auto* shown = editor ? editor->findChild<QLineEdit*>(QStringLiteral("txtFields_3")) : nullptr;
    if (!shown || shown->text() != item)
        return std::nullopt;
    return double(longest) / 1e6;
}

void run(benchmark::State& state, int firstRow, int which = 0) {
    view(which);
    double worst = 0, cpu = 0;
    int row = firstRow;
    for (auto _ : state) {
        double cpuMs = 0;
        const std::optional<double> ms = editRow(which, row, &cpuMs);
        if (!ms) {
            state.SkipWithError("the editor does not show the chosen record");
            break;
        }
        worst = std::max(worst, *ms);
        cpu += cpuMs;
        state.SetIterationTime(*ms / 1000.0);
        row = (row * 7 + 1) % kSnipes;
    }
    state.counters["worst_ui_ms"] = worst;
    state.counters["ui_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// The first command of the run: the editor's window is made for it.
void BM_EditSelectedRecordFirst(benchmark::State& state) { run(state, 1); }
BENCHMARK(BM_EditSelectedRecordFirst)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Later commands: the open editor takes the new keys and lets go of the ones it held.
void BM_EditSelectedRecordAgain(benchmark::State& state) { run(state, 2); }
BENCHMARK(BM_EditSelectedRecordAgain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The same on the view whose key is read through its query.
void BM_EditSelectedRecordThroughQuery(benchmark::State& state) { run(state, 3, 1); }
BENCHMARK(BM_EditSelectedRecordThroughQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
