// "Add Auction" on a 500 KB item page, as the main window runs it: from the page's load
// finished to the watched auction stored (target under 300 ms), and the longest the window's
// event loop goes without turning meanwhile (target under 50 ms). The browser hands over the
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

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>

namespace {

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

    // The event loop's pulse: the longest gap between two turns of a 1 ms timer.
    QElapsedTimer pulse;
    qint64 lastTurn = 0, longestGap = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = pulse.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTurn);
        lastTurn = now;
    });
    qint64 worstRun = 0;
    int n = 0;
    for (auto _ : state) {
        const QString url =
            QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=%1&rd=1").arg(2041735573LL + n++);
        stored = false;
        pulse.start();
        lastTurn = 0;
        ticker.start();
        QElapsedTimer run;
        run.start();
        browser->location = url;
        emit browser->DocumentComplete(url);
        button->click();
        while (!stored && run.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 elapsed = run.nsecsElapsed();
        const qint64 now = pulse.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTurn);
        ticker.stop();
        state.SetIterationTime(double(elapsed) / 1e9);
        worstRun = std::max(worstRun, elapsed);
        if (!stored) {
            state.SkipWithError("the auction was not stored");
            break;
        }
    }
    state.counters["page_KB"] = double(browser->text.toUtf8().size()) / 1024.0;
    state.counters["worst_ms"] = double(worstRun) / 1e6;
    state.counters["max_stall_ms"] = double(longestGap) / 1e6;
    window.reset();
    LWParseEngine::mMain::Context().SetConnection(nullptr);
}
BENCHMARK(AddAuction500KB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
