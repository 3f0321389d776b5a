// Edit Selected Record on a data view of 1,000,000 snipes, offscreen: the memory the view holds,
// the memory the command takes while it finds the view's records, and what of it stays once the
// editor shows the chosen record. The keys themselves (about 66 bytes a record) stay with the
// editor; anything beyond them is what the command costs. Views: one that shows the snipes' key
// (shows_key); one that shows a snipe's auction under another name and no bidder (by_what_it_shows,
// read through the program's view with the key); a union of it, whose rows carry no key, so that
// each row's snipe is found by what the row shows of it (union_by_what_it_shows); and the latter read from
// the tables themselves, so that each row's key is read through the view's query (through_query),
// and the very same view read without the key (through_query_without_key): the two tell what the
// key costs the view.
// Counters (MB): view_growth the process grew from before the window until the view is shown,
// view_peak the most it grew meanwhile, view_untrimmed what it holds more then before the heap
// is handed back, view_heap what the program's allocations hold more then; view_read_s (seconds)
// how long the view took to show its rows;
// rss_view the process once the view is shown; peak_growth the most the process grew during the
// command; kept_growth what it holds more once the editor shows the record (and the heap is
// handed back as far as it can be); kept_after_close the same once the editor closed;
// heap_in_use_after_close what the program's allocations themselves still hold then. RSS can
// stay above the last: glibc trims the top of a worker thread's arena only past its trim
// threshold, which grows to 64 MB once large blocks were freed, and malloc_trim reaches no such
// top. Each view is measured in a process of its own (--benchmark_filter) for figures that no
// earlier view's pages blur; the heap figures hold either way.
#include "ManySnipes.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cViewMenu.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmDataView.h"
#include "tests/support/FakeClock.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int kSnipes = 1000000;

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMb(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            return parts.size() >= 2 ? parts[1].toDouble() / 1024.0 : -1;
        }
    return -1;
}

// The peak RSS starts again from what the process holds now.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Bytes the program has allocated and not freed, in MB (arenas and mmapped blocks alike).
double heapInUseMb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// What the heap can hand back, so that RSS tells what is held.
double settledRssMb() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // a closed editor's window
    }
    malloc_trim(0);
    return statusMb("VmRSS:");
}

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

QWidget* snipeEditor() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmSnipeEdit") && top->isVisible())
            return top;
    return nullptr;
}

enum class Key { Read, NotRead };

void BM_EditSelectedRecordMemory(benchmark::State& state, const char* sql, Key key) {
    lw::test::ScopedFakeClock still; // the view's own re-query stays out of the figures
    QTemporaryDir dir;
    qputenv("LOTWISE_HOME", dir.path().toUtf8());
    auto conn = lw::bench::ManySnipes(dir.filePath(QStringLiteral("database.mdb")), kSnipes);
    LWViewManager::mMain::SetConnection(conn);
    auto menu = std::make_shared<LWEditManager::cViewMenu>();
    // One process runs every view: the record commands are the program's once.
    LWViewManager::mMain::ComponentViewMenus().TryAdd(menu, menu->Key());
    LWViewManager::frmDataView::SetReadsRowKeys(key == Key::Read);
    const auto keysAgain = qScopeGuard([] { LWViewManager::frmDataView::SetReadsRowKeys(true); });

    const double rssBefore = settledRssMb();
    const double heapBefore = heapInUseMb();
    resetPeak();
    QElapsedTimer reading;
    reading.start();
    LWViewManager::cViewWindow windows;
    windows.AddGrid(conn, QString::fromLatin1(sql), 1, QStringLiteral("Snipes"), QStringLiteral("Snipe"));
    LWViewManager::frmDataView* window = windows.Show(QString(), QString());
    while (window->AutoRefreshing() || window->Model()->rowCount() < kSnipes)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    state.counters["view_read_s"] = double(reading.elapsed()) / 1000.0;
    QTableView* grid = window->Grid();
    const int row = kSnipes / 2;
    grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QString item = window->Model()->Text(row, 0);
    pump(200);
    state.counters["view_peak_mb"] = statusMb("VmHWM:") - rssBefore;
    state.counters["view_untrimmed_mb"] = statusMb("VmRSS:") - rssBefore;
    state.counters["view_growth_mb"] = settledRssMb() - rssBefore;
    state.counters["view_heap_mb"] = heapInUseMb() - heapBefore;

    double view = 0, peak = 0, kept = 0, afterClose = 0, heapView = 0, heapAfterClose = 0;
    for (auto _ : state) {
        view = settledRssMb();
        heapView = heapInUseMb();
        resetPeak();
        window->findChild<QAction*>(QStringLiteral("mnuRecord0"))->trigger();
        QElapsedTimer waited;
        waited.start();
        QLineEdit* shown = nullptr;
        while (waited.elapsed() < 120000) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QWidget* editor = snipeEditor();
            shown = editor ? editor->findChild<QLineEdit*>(QStringLiteral("txtFields_3")) : nullptr;
            if (shown && shown->text() == item)
                break;
        }
        if (!shown || shown->text() != item) {
            state.SkipWithError("the editor does not show the chosen record");
            break;
        }
        pump(500); // the hand-over's own letting go, on its worker
        peak = statusMb("VmHWM:") - view;
        kept = settledRssMb() - view;
        LWEditManager::EditorForms::CloseAll();
        pump(2000);
        afterClose = settledRssMb() - view;
        heapAfterClose = heapInUseMb() - heapView;
    }
    state.counters["rss_view_mb"] = view;
    state.counters["peak_growth_mb"] = peak;
    state.counters["kept_growth_mb"] = kept;
    state.counters["kept_after_close_mb"] = afterClose;
    state.counters["heap_in_use_after_close_mb"] = heapAfterClose;
    window->close();
    pump(200);
}
constexpr const char* kThroughQuery = "SELECT S.Sni_Auction AS Item, S.Sni_MaximumBid, S.Sni_Status, "
                                      "W.WAuc_Description FROM Snipes AS S INNER JOIN WatchAuctions AS W ON "
                                      "W.WAuc_Item = S.Sni_Auction";

BENCHMARK_CAPTURE(BM_EditSelectedRecordMemory, shows_key,
                  "SELECT Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status, WAuc_Description FROM [Isnipes]",
                  Key::Read)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_EditSelectedRecordMemory, by_what_it_shows,
                  "SELECT Sni_Auction AS Item, Sni_MaximumBid, Sni_Status, WAuc_Description FROM [Isnipes]", Key::Read)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// A union, whose rows carry no key: each row keeps the snipe it stood for as it was read, found
// by what it shows.
BENCHMARK_CAPTURE(BM_EditSelectedRecordMemory, union_by_what_it_shows,
                  "SELECT Sni_Auction AS Item, Sni_MaximumBid, Sni_Status, WAuc_Description FROM [Isnipes] UNION ALL "
                  "SELECT WAuc_Item, WAuc_Price, WAuc_Description, WAuc_Description FROM WatchAuctions WHERE "
                  "WAuc_Price < 0",
                  Key::Read)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_EditSelectedRecordMemory, through_query, kThroughQuery, Key::Read)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_EditSelectedRecordMemory, through_query_without_key, kThroughQuery, Key::NotRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
