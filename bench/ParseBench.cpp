// Parsing speed of the pages a snipe depends on: the item page (end time) and the bid
// answer. Target: well under 1 ms each, cleaning included. Also the mask a failed bid's
// answer goes through before it is shown and kept: on ordinary pages of 40 and 400 KB, and on
// pages of 40 KB to 1 MB full of what it decodes (entities, percent-encoded links, script
// escapes, Base64 in every line), and on pages full of layers inside layers (return addresses
// percent-encoded twice, Base64 of percent-encoded queries, script escapes inside HTML).
// Target: a few ms for a page of some hundred KB.
#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/PageText.h"
#include "LWParseEngine/SecretMask.h"
#include "tests/support/FakeSite.h"

#include <QUrl>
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

// A bid answer of about `kilobytes` that echoes the password in several escapes amid links,
// entities, a script with escapes and an embedded Base64 picture.
QString maskablePage(int kilobytes, const QString& password) {
    QString filler;
    for (int i = 0; filler.size() < kilobytes * 1024; ++i)
        filler += QStringLiteral("<tr><td><a href=\"/ws?item=%1&amp;ret=%2Fbid%3Fx%3D%1%26y%3D2\">Link &#8211; %1</a>"
                                 "&nbsp;</td><td><script>var s%1 = \"\\u003cb\\u003e%1\\x26 \\'q\\'\";</script>"
                                 "<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlE"
                                 "QVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\"></td></tr>\r\n")
                      .arg(i);
    const QString echo = QString::fromLatin1(QUrl::toPercentEncoding(password)) + password.toHtmlEscaped() +
                         QString::fromLatin1(password.toUtf8().toBase64());
    return filler + echo + filler;
}

const QString kPassword = QStringLiteral("Pw! x&<'Z>+%9q");

void maskPage(benchmark::State& state, const QString& page, const QString& echoed) {
    for (auto _ : state) {
        const QString masked = LWParseEngine::MaskSecret(page, kPassword);
        if (masked.contains(echoed))
            state.SkipWithError("the password was left");
        benchmark::DoNotOptimize(masked);
    }
    state.counters["page_bytes"] = double(page.size());
}

void MaskPage(benchmark::State& state) {
    maskPage(state, maskablePage(int(state.range(0)), kPassword), kPassword.toHtmlEscaped());
}
BENCHMARK(MaskPage)->Arg(40)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

// The bid answer amid ordinary navigation (links, "&nbsp;"), repeated to about `kilobytes`:
// escapes here and there, as on most pages.
void MaskOrdinaryPage(benchmark::State& state) {
    const QString answer = padded(lw::test::FakeSite().bidAnswerPage(auction(), QStringLiteral("bidder"), kPassword));
    QString page;
    while (page.size() < state.range(0) * 1024)
        page += answer;
    maskPage(state, page, kPassword);
}
BENCHMARK(MaskOrdinaryPage)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

QString percent(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
QString base64(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

// A page of about `kilobytes` whose every line holds layers inside layers, and that echoes
// the password percent-encoded three times and in Base64 of the request's query.
void MaskLayeredPage(benchmark::State& state) {
    QString filler;
    for (int i = 0; filler.size() < state.range(0) * 1024; ++i) {
        const QString query = QStringLiteral("item=%1&key=k3yAbC9&maxbid=12.50&quant=1&userid=bob&pass=x%21y").arg(i);
        filler +=
            QStringLiteral("<tr><td><a href=\"/ws?item=%1&amp;ret=%2&amp;t=%3\" onclick=\"go('a\\&#39;%1\\&#39;')\">"
                           "Link &#8211; %1</a>&nbsp;</td></tr>\r\n")
                .arg(QString::number(i), percent(percent(QStringLiteral("/bid?x=%1&y=2").arg(i))), base64(query));
    }
    const QString thrice = percent(percent(percent(kPassword)));
    const QString echo =
        thrice + base64(QStringLiteral("item=1&userid=bob&pass=") + percent(kPassword)) + base64(percent(kPassword));
    maskPage(state, filler + echo + filler, thrice);
}
BENCHMARK(MaskLayeredPage)->Arg(40)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
