#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/ItemNumbers.h"
#include "LWParseEngine/PageSearch.h"
#include "LWParseEngine/ReaderParsers.h"
#include "LWParseEngine/TextEscapes.h"

namespace LWParseEngine {
namespace {

using namespace search;

// Whether a tag named `name` begins at `at` of the folded page: "<body>" or "<body ...", not
// "<bodyx".
bool tagAt(const Page& page, qsizetype at, QLatin1String name) {
    if (!QStringView(page.folded).mid(at).startsWith(name))
        return false;
    const qsizetype after = at + name.size();
    if (after >= page.folded.size())
        return true;
    const QChar c = page.folded[after];
    return c == u'>' || c == u'/' || c.isSpace();
}

// Where the page's head ends: at its "</head>" or its "<body>", whichever comes first
// outside its scripts (a "<body" a script writes is the script's) and outside a comment that
// never closes; -1 for a page with neither, which is read whole as its body.
qsizetype headEnd(const Page& page) {
    const QString& f = page.folded;
    for (qsizetype at = f.indexOf(u'<'); at >= 0; at = f.indexOf(u'<', at + 1)) {
        if (tagAt(page, at, QLatin1String("</head")) || tagAt(page, at, QLatin1String("<body")))
            return at;
        if (QStringView(f).mid(at).startsWith(QLatin1String("<!--")))
            return -1; // the cleaning removed every closed one
        if (tagAt(page, at, QLatin1String("<script"))) {
            at = f.indexOf(QLatin1String("</script"), at);
            if (at < 0)
                return -1;
        }
    }
    return -1;
}

// The text of the page's title tag, as positions in the page; from -1 when it has none.
struct Span {
    qsizetype from = -1;
    qsizetype to = -1;
    bool holds(qsizetype at) const { return at >= from && at < to; }
};
Span titleOf(const Page& page) {
    const qsizetype open = indexOf(page, QLatin1String("<title"), 0);
    const qsizetype text = open < 0 ? -1 : page.text.indexOf(u'>', open);
    if (text < 0)
        return {};
    const qsizetype close = page.text.indexOf(u'<', text + 1);
    return {text + 1, close < 0 ? page.text.size() : close};
}

// The item number the site's own part of the title names ("eBay item 1002 (Ends ...) - Lamp"):
// the number after the word "item" before the item's name; "" when it names none.
QString itemNamedByTitle(const QString& text, Span title) {
    if (title.from < 0)
        return {};
    QStringView site = QStringView(text).mid(title.from, title.to - title.from);
    if (const qsizetype name = site.indexOf(QLatin1String(") - ")); name >= 0)
        site.truncate(name);
    return ItemsNamedIn(site).value(0);
}

// The "Ends" before the item's end time: the word (not the end of "sends" or "friends", nor the
// start of "Endsleigh"), in
// the title or the body. One elsewhere in the head (a description tag, a script) belongs to
// the page, not to the item.
qsizetype endsMarker(const Page& page) {
    const qsizetype head = headEnd(page);
    const Span title = titleOf(page);
    for (qsizetype at = indexOf(page, QLatin1String("Ends"), 0); at >= 0;
         at = indexOf(page, QLatin1String("Ends"), at + 1)) {
        const qsizetype after = at + 4;
        if ((at > 0 && page.text[at - 1].isLetterOrNumber()) ||
            (after < page.text.size() && page.text[after].isLetterOrNumber()))
            continue;
        if (at >= head || title.holds(at))
            return at;
    }
    throw MissingMarker{QStringLiteral("Ends")};
}

// The text from `from` up to the next "<" as the page shows it: each entity decoded once (an
// "&" the cleaning decoded is itself), without the characters a user cannot read.
QString shownUpToTag(const QString& text, qsizetype from, const QList<qsizetype>& shownAmpersands) {
    const QString raw = upToTag(text, from);
    return TextEscapes::WithoutControls(TextEscapes::DecodeEntities(raw, shownAmpersands, from));
}

// The user name that stands between the two tags before the feedback link at or after
// `from`: "<a ...>name</a> (<a ...ViewFeedback...>", as the page shows it.
QString nameBeforeFeedbackLink(const Page& page, qsizetype from, qsizetype* at,
                               const QList<qsizetype>& shownAmpersands) {
    const qsizetype link = find(page, QLatin1String("ViewFeedback"), from);
    const qsizetype g1 = findBack(page.text, u'>', link) - 1;
    *at = findBack(page.text, u'>', g1) + 1;
    return shownUpToTag(page.text, *at, shownAmpersands);
}

} // namespace

ItemPageResult ParseItemPage(const QString& text, const QList<qsizetype>& shownAmpersands) {
    ItemPageResult r;
    ParsedAuction& a = r.auction;
    const Page page(text);
    QString step = QStringLiteral("Auction Description");
    r.namedItem = itemNamedByTitle(text, titleOf(page));
    try {
        const qsizetype title = indexOf(page, QLatin1String(") - "), 0);
        if (title <= 0)
            return r; // the site's error page: nothing to report
        a.Description = shownUpToTag(text, title + 4, shownAmpersands).trimmed();

        step = QStringLiteral("Auction Price");
        const qsizetype price = find(page, QLatin1String("B>"), find(page, QLatin1String("CURRENTLY"), 0) + 1) + 2;
        a.Price = mMain::FirstNumber(upToTag(text, price));
        qsizetype cursor = price;

        step = QStringLiteral("Auction Quantity");
        const qsizetype quantity =
            find(page, QLatin1String("B>"), find(page, QLatin1String("QUANTITY"), cursor) + 1) + 2;
        a.Quantity = whole(mMain::FirstNumber(upToTag(text, quantity)));
        cursor = quantity;

        step = QStringLiteral("Number of Bids");
        const qsizetype bidsLabel = indexOf(page, QLatin1String("# OF BIDS"), 0);
        if (bidsLabel >= 0) {
            const qsizetype bids = find(page, QLatin1String("B>"), bidsLabel) + 2;
            a.Bids = whole(mMain::FirstNumber(upToTag(text, bids)));
            cursor = bids;
        }

        step = QStringLiteral("Auction Start Date");
        const qsizetype font = find(page, QLatin1String("<font"), find(page, QLatin1String("Started"), 0));
        const qsizetype start = find(page, QLatin1String(">"), font) + 1;
        a.StartDate = mMain::ToSiteDate(mMain::WithoutZone(upToTag(text, start)));
        if (mMain::IsNoDate(a.StartDate))
            a.StartDate = QDateTime();
        cursor = start;

        step = QStringLiteral("Auction End Time");
        const qsizetype end = endsMarker(page) + 5;
        // Only a capital T (the zone's last letter) ends the date: "Oct" has a small one.
        const qsizetype zone = findExact(text, QLatin1String("T"), end);
        const qsizetype blank = findBack(text, u' ', zone);
        if (blank < end)
            throw MissingMarker{QStringLiteral("end time")};
        const QString endText = text.mid(end, blank - end);
        a.EndTime = mMain::ToSiteDate(endText);
        // Snipes are timed against this: a page whose end does not read is no success.
        if (mMain::IsNoDate(a.EndTime)) {
            r.failure = {step, QStringLiteral("The end time \"%1\" is not a date.").arg(endText)};
            return r;
        }
        cursor = end;

        step = QStringLiteral("Auction Seller");
        // The name as the page shows it is judged: one that shows a tag's "<" is no member's.
        a.Seller =
            nameBeforeFeedbackLink(page, find(page, QLatin1String("SELLER (RATING)"), 0), &cursor, shownAmpersands);
        if (const QString problem = NameProblem(QStringLiteral("seller"), a.Seller); !problem.isEmpty()) {
            r.unread << problem;
            a.Seller.clear();
            a.SellerRead = false;
        }

        step = QStringLiteral("High Bidder");
        if (a.Bids == 0) {
            a.HighBidder = NoBidsMarker;
        } else if (a.Quantity > 1) {
            a.HighBidder = DutchAuctionMarker;
        } else {
            const qsizetype high = indexOf(page, QLatin1String("HIGH BID"), cursor);
            a.HighBidder =
                high < 0 ? UnknownBidderMarker : nameBeforeFeedbackLink(page, high + 1, &cursor, shownAmpersands);
            if (const QString problem = NameProblem(QStringLiteral("high bidder"), a.HighBidder); !problem.isEmpty()) {
                r.unread << problem;
                a.HighBidder.clear();
                a.HighBidderRead = false;
            }
        }
    } catch (const MissingMarker& m) {
        r.failure = {step, QStringLiteral("The page has no \"%1\" where it was expected.").arg(m.marker)};
        return r;
    } catch (const TooLarge&) {
        r.failure = {step, QStringLiteral("Overflow")};
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace LWParseEngine
