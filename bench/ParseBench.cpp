// Parsing speed of the pages a snipe depends on: the item page (end time) and the bid
// answer. Target: well under 1 ms each, cleaning included.
#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/PageText.h"
#include "tests/support/FakeSite.h"

#include <benchmark/benchmark.h>

namespace {

lw::test::FakeAuction auction() {
    lw::test::FakeAuction a;
    a.item = QStringLiteral("2041735573");
    a.title = QStringLiteral("Sony Walkman WM-D6C professional cassette recorder");
    a.price = 1234.5;
    a.bids = 12;
    a.highBidder = QStringLiteral("highbidder99");
    a.end = QDateTime(QDate(2002, 10, 15), QTime(18, 30), Qt::UTC);
    return a;
}

// A page of realistic size: the site's markers amid 40 KB of description and navigation.
QString padded(const QString& page) {
    QString filler;
    for (int i = 0; i < 400; ++i)
        filler += QStringLiteral("<tr><td class=\"nav\"><a href=\"/x%1\">Link %1</a> &nbsp;</td></tr>\r\n").arg(i);
    const qsizetype body = page.indexOf(QLatin1String("<table"));
    return page.left(body) + filler + page.mid(body) + filler;
}

// Cleans a copy of `page` and parses it, as the engine does with every page it reads.
template <class Parse> void parsePage(benchmark::State& state, const QString& page, Parse parse) {
    for (auto _ : state) {
        QString text = page;
        LWParseEngine::mMain::CleanHtml(text);
        if (!parse(text))
            state.SkipWithError("the page did not parse");
    }
    state.counters["page_bytes"] = double(page.size());
}

void ItemPage(benchmark::State& state) {
    parsePage(state, padded(lw::test::FakeSite().itemPage(auction())),
              [](const QString& t) { return LWParseEngine::ParseItemPage(t).ok; });
}
BENCHMARK(ItemPage)->Unit(benchmark::kMicrosecond);

void BidAnswer(benchmark::State& state) {
    parsePage(state,
              padded(lw::test::FakeSite().bidAnswerPage(auction(), QStringLiteral("bidder"), QStringLiteral("pw"))),
              [](const QString& t) { return LWParseEngine::ClassifyBidAnswer(t).success; });
}
BENCHMARK(BidAnswer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
