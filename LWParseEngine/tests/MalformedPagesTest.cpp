// Every parser, given pages that are empty, cut short, huge or random, fails cleanly.
#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/PageText.h"
#include "tests/support/FakeSite.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace LWParseEngine;

namespace {

// CleanHtml changes its argument in place, so the copy taken by value is cleaned and returned, and
// every parser here sees cleaned text.
QString clean(QString t) {
    mMain::CleanHtml(t);
    return t;
}

// Runs every parser on `text` and says whether any of them took it for its page.
struct Outcome {
    // One flag for each parser that reports success: the time page, the bid key and the item page.
    bool time, key, item;
};
// The three calls whose results are dropped run only so that a crash or hang on this text comes
// out in the test. Only the three parsers that give an "ok" flag count towards the outcome.
Outcome parseAll(const QString& raw) {
    const QString text = clean(raw);
    (void)ClassifyBidAnswer(text);
    (void)mMain::FirstNumber(text);
    (void)mMain::ToSiteDate(text);
    return {ParseTimePage(text).ok, ExtractBidKey(text).ok, ParseItemPage(text).ok};
}

// Each byte is uniform over 0 to 255, NUL included. PageTextFromBytes then turns the bytes into
// text before the parsers see it.
QString randomText(QRandomGenerator& rng, int size) {
    QByteArray b(size, '\0');
    for (char& c : b)
        c = static_cast<char>(rng.bounded(256));
    return mMain::PageTextFromBytes(b);
}

// Random pieces of the markers the parsers look for, so the parsers get deep into a page.
QString markerSoup(QRandomGenerator& rng, int pieces) {
    // The pieces are marker fragments, numbers, a date, an entity, comment markers and line
    // breaks, joined in random order so that parsers pass their early checks and CleanHtml has
    // comments and entities to handle.
    static const char* const words[] = {") - ",
                                        "Currently",
                                        "B>",
                                        "<",
                                        ">",
                                        "Quantity",
                                        "# of bids",
                                        "Started",
                                        "<font",
                                        "Ends ",
                                        "T",
                                        " ",
                                        "Seller (Rating)",
                                        "ViewFeedback",
                                        "High bid",
                                        "name=key",
                                        "value=",
                                        "BE...",
                                        "confirmed",
                                        "reserve",
                                        "12",
                                        "-3.5",
                                        "Oct-15-02 18:30:00 PDT",
                                        ",",
                                        "&#38;",
                                        "<!--",
                                        "-->",
                                        "\r\n"};
    // Each piece is drawn uniformly from the list, so the same piece may repeat.
    QString s;
    for (int i = 0; i < pieces; ++i)
        s += QLatin1String(words[rng.bounded(int(std::size(words)))]);
    return s;
}

// Pages with nothing, or with only a marker's head and then blanks, must be taken by no parser,
// however long they are.
TEST(MalformedPages, EmptyAndHugePagesAreNobodysPage) {
    // 10 * 1024 * 1024 gives 10,485,760 characters.
    const qsizetype tenMB = 10 * 1024 * 1024;
    QStringList pages{QString(), QString(tenMB, u'a')};
    // Each head starts one parser's markers and only blanks follow it, so a parser that finds its
    // head must still fail on the missing rest.
    for (const char* head : {"BE...> ", "name=key value=", ") - x<Currently B>", "Currently B>1 1 1 0"})
        pages << QLatin1String(head) + QString(tenMB, u' ');
    // Half of the page's length is zeros straight after the item marker: a number of 5,242,880
    // digits.
    const QString zeros = QStringLiteral(") - t<Currently B>") + QString(tenMB / 2, u'0') + QString(tenMB / 2, u' ');
    pages << zeros;
    for (const QString& page : pages) {
        const Outcome o = parseAll(page);
        // Only the first 40 characters go into the message, which keeps a failure readable.
        EXPECT_FALSE(o.time || o.key || o.item) << page.left(40).toStdString();
    }
    // The long run of zeros must read as 0.
    EXPECT_EQ(mMain::FirstNumber(zeros), 0);
}

// Every prefix of a real page that stops before the last character a parser needs must fail.
TEST(MalformedPages, APageCutShortNeverParses) {
    lw::test::FakeSite site;
    lw::test::FakeAuction a;
    a.item = QStringLiteral("1");
    a.bids = 3;
    a.highBidder = QStringLiteral("hb");
    // The pages come from the fake site, for an auction with item "1", three bids and a high
    // bidder, and are cleaned as parseAll does.
    const QString item = clean(site.itemPage(a));
    const QString time = clean(site.timePage());
    const QString form = clean(site.bidFormPage(a));
    const struct {
        QString whole;
        bool (*parsed)(const QString&);
        qsizetype needed; // the last character the parse needs
    } pages[] = {
        {item, [](const QString& t) { return ParseItemPage(t).ok; }, item.indexOf(QLatin1String("ViewFeedback")) + 11},
        {time, [](const QString& t) { return ParseTimePage(t).ok; },
         time.indexOf(u'<', time.indexOf(QLatin1String("BE...")) + 20)},
        {form, [](const QString& t) { return ExtractBidKey(t).ok; }, form.indexOf(QLatin1String("k3yAbC9>")) + 7},
    };
    // Cuts past "needed" are parsed but not checked, since a longer prefix may or may not parse.
    for (const auto& p : pages) {
        // The whole page must parse first, or the failures below would prove nothing.
        ASSERT_TRUE(p.parsed(p.whole));
        // A marker missing from the page would make indexOf return -1 and "needed" a small number,
        // so this catches a page built without its marker.
        ASSERT_GT(p.needed, 20);
        // left(cut) holds characters 0 to cut - 1, so every cut up to and including "needed" lacks
        // the needed character.
        for (qsizetype cut = 0; cut < p.whole.size(); ++cut) {
            const bool ok = p.parsed(p.whole.left(cut));
            if (cut <= p.needed) {
                EXPECT_FALSE(ok) << "cut at " << cut << ": " << p.whole.left(cut).toStdString();
            }
        }
    }
}

// Random bytes must parse as no page, and marker soup must never crash the parsers or leave their
// results inconsistent.
TEST(MalformedPages, RandomPagesFailWithoutHarm) {
    // A fixed seed gives the same pages on each run, so a failing index can be run again.
    QRandomGenerator rng(20260115);
    for (int i = 0; i < 300; ++i) {
        // bounded(4000) gives 0 to 3999, so the pages are 1 to 4000 bytes long.
        const Outcome o = parseAll(randomText(rng, 1 + rng.bounded(4000)));
        EXPECT_FALSE(o.time || o.key || o.item) << "random page " << i;
    }
    // Marker soup reaches deep into the parsers; it may even parse, but must never crash
    // or give an item page whose end is no date.
    for (int i = 0; i < 3000; ++i) {
        // Each soup has 1 to 60 pieces.
        const QString text = clean(markerSoup(rng, 1 + rng.bounded(60)));
        const ItemPageResult r = ParseItemPage(text);
        if (r.ok) {
            EXPECT_FALSE(mMain::IsNoDate(r.auction.EndTime));
        } else {
            // A failure that names a step must also describe it.
            EXPECT_TRUE(r.failure.step.isEmpty() || !r.failure.description.isEmpty());
        }
        const TimePageResult t = ParseTimePage(text);
        // The time parser's "ok" must agree with whether it produced a valid site time.
        EXPECT_EQ(t.ok, t.siteTime.isValid());
    }
}

} // namespace
