// "Add Auction" on a 500 KB item page, as the main window runs it: from the page's load
// finished to the watched auction stored (target under 300 ms), and the longest turn of the
// window's event loop meanwhile (target under 50 ms). The browser hands over the
// page text a turn of the event loop later, as the web engine does.
#include "LWDataManager/cDataManager.h"
#include "LWParseEngine/mMain.h"
#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/ui/WebBrowser.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeSite.h"
#include "tests/support/TempHome.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class PageBrowser : public LWSnipeManager::WebBrowser {
public:
    explicit PageBrowser(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void Navigate(const QString& url) override { location = url; }
    void ShowHtml(const QString&, const QUrl&) override {}
    void GoBack() override {}
    void GoForward() override {}
    void Stop() override {}
    void Refresh() override {}
    QString LocationURL() const override { return location; }
    void PageText(std::function<void(const QString&)> done) override {
        QTimer::singleShot(0, this, [this, done = std::move(done)] { done(text); });
    }
    QString location, text;

private:
    QWidget* m_widget;
};

// The item page with navigation and description filling it to about 500 KB.
QString bigItemPage() {
    lw::test::FakeAuction a;
    a.item = QStringLiteral("2041735573");
    a.title = QStringLiteral("Sony Walkman WM-D6C professional cassette recorder");
    a.price = 1234.5;
    a.bids = 12;
    a.highBidder = QStringLiteral("highbidder99");
    a.end = QDateTime(QDate(2026, 10, 15), QTime(18, 30), Qt::UTC);
    const QString page = lw::test::FakeSite().itemPage(a);
    QString filler;
    for (int i = 0; filler.size() < 256 * 1024; ++i)
        filler += QStringLiteral("<tr><td class=\"nav\"><a href=\"/x%1\">Link %1</a> &nbsp;</td></tr>\r\n").arg(i);
    const qsizetype body = page.indexOf(QLatin1String("<table"));
    return page.left(body) + filler + page.mid(body) + filler;
}

void AddAuction500KB(benchmark::State& state) {
    lw::test::TempHome home;
    auto db = LWDataManager::cDataManager([](const QString&, const QString&) {
              }).getConnection(home.file(QStringLiteral("database.mdb")));
    LWParseEngine::mMain::Context().SetConnection(db);
    LWSnipeManager::Engine engine;
    engine.Start();
    PageBrowser* browser = nullptr;
    auto window = std::make_unique<LWSnipeManager::frmBrowser>(
        engine, LWSnipeManager::frmBrowser::Parts{[&browser](QWidget* parent) {
                                                      auto b = std::make_unique<PageBrowser>(parent);
                                                      browser = b.get();
                                                      return std::unique_ptr<LWSnipeManager::WebBrowser>(std::move(b));
                                                  },
                                                  nullptr});
    window->LoadData({}, {});
    browser->text = bigItemPage();
    auto* button = window->findChild<QToolButton*>(QStringLiteral("auction"));
    bool stored = false;
    QObject::connect(engine.Linker().events(), &LWTypeLibrary::cLinkerEvents::StatusChange, window.get(),
                     [&stored](QString& text, short&) { stored = text == QLatin1String("Watch Auction Updated."); });

    // The window stalls while one of its event-loop turns runs: each turn (and the click)
    // is timed by the wall clock and by the thread's CPU time, which leaves out the time
    // the system gave to other programs.
    qint64 longestWall = 0, longestCpu = 0, worstRun = 0;
    const auto timed = [&](auto&& turn) {
        QElapsedTimer wall;
        const qint64 cpu0 = threadCpuNs();
        wall.start();
        turn();
        longestWall = std::max(longestWall, wall.nsecsElapsed());
        longestCpu = std::max(longestCpu, threadCpuNs() - cpu0);
    };
    int n = 0;
    for (auto _ : state) {
        const QString url =
            QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=%1&rd=1").arg(2041735573LL + n++);
        stored = false;
        QElapsedTimer run;
        run.start();
        browser->location = url;
        emit browser->DocumentComplete(url);
        timed([&] { button->click(); });
        while (!stored && run.elapsed() < 5000)
            timed([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
        const qint64 elapsed = run.nsecsElapsed();
        state.SetIterationTime(double(elapsed) / 1e9);
        worstRun = std::max(worstRun, elapsed);
        if (!stored) {
            state.SkipWithError("the auction was not stored");
            break;
        }
    }
    state.counters["page_KB"] = double(browser->text.toUtf8().size()) / 1024.0;
    state.counters["worst_ms"] = double(worstRun) / 1e6;
    state.counters["stall_ms"] = double(longestWall) / 1e6;
    state.counters["stall_cpu_ms"] = double(longestCpu) / 1e6;
    window.reset();
    LWParseEngine::mMain::Context().SetConnection(nullptr);
}
BENCHMARK(AddAuction500KB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace
