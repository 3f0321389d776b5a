// The download manager against a loopback server: the throughput of a long queue under
// the limit of 5, and how soon a high-priority request (a bid) reaches the server while
// five slow normal reads hold every place. Target for the second: within 5 ms.
#include "LWProcessManager/DownloadManagerCore.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace LWTypeLibrary;
using lw::test::LoopbackHttpServer;
using lw::test::waitFor;
using LWProcessManager::DownloadManagerCore;

namespace {

// Both outcomes, error or completion, add one to the shared counter, so a benchmark can wait for
// every answer without caring how each request ended.
struct CountingRequester : IDownloadable {
    DownloadItemType item;
    int* answered;
    DownloadItemType ItemData() const override { return item; }
    void Error(const QString&) override { ++*answered; }
    void Complete(const QString&) override { ++*answered; }
};

// Key and Description both take `key`; `answered` must outlive the request, since every answer
// writes through it.
std::shared_ptr<CountingRequester> makeRequest(const QString& key, const QString& url, DownloadPriority p,
                                               int* answered) {
    auto r = std::make_shared<CountingRequester>();
    r->item.Key = key;
    r->item.Description = key;
    r->item.Url = url;
    r->item.Priority = p;
    r->answered = answered;
    return r;
}

// The temporary home and the server last for all iterations, but each iteration builds a new core
// with a limit of 5, so no queue is carried from one iteration to the next.
void BM_ThousandNormalRequestsWithLimitFive(benchmark::State& state) {
    lw::test::TempHome home;
    LoopbackHttpServer server;
    for (auto _ : state) {
        DownloadManagerCore core(5);
        int answered = 0;
        for (int i = 0; i < 1000; ++i)
            core.Download(makeRequest(QStringLiteral("K%1").arg(i), server.url(QStringLiteral("/page%1").arg(i)),
                                      eDownloadPriorityNormal, &answered));
        // The wait gives up after 60000 ms; an iteration with unanswered requests is reported as
        // an error instead of a timing.
        if (!waitFor([&] { return answered == 1000; }, 60000))
            state.SkipWithError("not every request was answered");
    }
    // With the 5 iterations registered below, this reports 5000 items.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandNormalRequestsWithLimitFive)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HighPriorityReachesServerPastFiveSlowReads(benchmark::State& state) {
    lw::test::TempHome home;
    LoopbackHttpServer server;
    // Requests whose path starts with /slow are held until releaseAll(); all others, /waiting and
    // /bid among them, are answered at once.
    server.setHandler([](const LoopbackHttpServer::Request& r) {
        LoopbackHttpServer::Response resp;
        resp.body = "page " + r.path;
        resp.hold = r.path.startsWith("/slow");
        return resp;
    });
    // One core serves every round, so `answered` keeps growing, and each round's goal is set
    // relative to its value at the round's start.
    DownloadManagerCore core(5);
    int answered = 0;
    int round = 0;
    std::vector<double> delays;
    std::vector<double> callMs;
    QElapsedTimer timer;
    qint64 arrivedNs = -1;
    // The arrival of the bid is taken from the timer that starts just before the bid is queued; it
    // is reset to -1 each round so an earlier bid cannot count.
    QObject::connect(&server, &LoopbackHttpServer::requestReceived, [&](const QByteArray& path) {
        if (path.startsWith("/bid"))
            arrivedNs = timer.nsecsElapsed();
    });
    for (auto _ : state) {
        ++round;
        const int target = answered + 7; // five slow, the waiting one and the bid
        // Counting the requests already seen lets the wait below hold until this round's five slow
        // reads have all reached the server, so they hold the places when the bid is queued.
        const int before = static_cast<int>(server.requests().size());
        for (int i = 0; i < 5; ++i)
            core.Download(makeRequest(QStringLiteral("SLOW%1-%2").arg(round).arg(i),
                                      server.url(QStringLiteral("/slow%1").arg(i)), eDownloadPriorityNormal,
                                      &answered));
        core.Download(makeRequest(QStringLiteral("WAIT%1").arg(round), server.url(QStringLiteral("/waiting")),
                                  eDownloadPriorityNormal, &answered));
        waitFor([&] { return server.requests().size() >= before + 5; });
        arrivedNs = -1;
        // The timer starts just before Download(), so callMs measures the call itself and
        // arrivedNs measures the call plus the time until the server sees the bid.
        timer.start();
        core.Download(makeRequest(QStringLiteral("SNIPEREQUEST:%1").arg(round), server.url(QStringLiteral("/bid")),
                                  eDownloadPriorityHigh, &answered));
        callMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (!waitFor([&] { return arrivedNs >= 0; }, 5000)) {
            state.SkipWithError("the bid did not reach the server");
            break;
        }
        const double ms = static_cast<double>(arrivedNs) / 1e6;
        delays.push_back(ms);
        // Manual time is in seconds: a bid arriving after 2.5 ms records 0.0025.
        state.SetIterationTime(ms / 1000.0);

        server.releaseAll();
        // Releasing again on every poll frees any held request that reaches the server after the
        // first release; the round ends only when all seven of its requests have been answered, so
        // the next round starts with every place free.
        waitFor([&] {
            server.releaseAll();
            return answered >= target;
        });
    }
    if (delays.empty())
        return;
    std::sort(delays.begin(), delays.end());
    // The index is floor(q × n), clamped to the last element: with 200 delays, p50 is delays[100]
    // and p99 is delays[198].
    auto at = [&](double q) {
        return delays[std::min(delays.size() - 1, static_cast<size_t>(q * static_cast<double>(delays.size())))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = delays.back();
    state.counters["worst_call_ms"] = *std::max_element(callMs.begin(), callMs.end());
    // over_5ms counts the rounds that missed the 5 ms target.
    state.counters["over_5ms"] =
        static_cast<double>(std::count_if(delays.begin(), delays.end(), [](double d) { return d > 5.0; }));
}
BENCHMARK(BM_HighPriorityReachesServerPastFiveSlowReads)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

} // namespace
