#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/PageSearch.h"
#include "LWParseEngine/ReaderParsers.h"

namespace LWParseEngine {
namespace {

using namespace search;

// The user name that stands between the two tags before the feedback link at or after
// `from`: "<a ...>name</a> (<a ...ViewFeedback...>".
QString nameBeforeFeedbackLink(const Page& page, qsizetype from, qsizetype* at) {
    const qsizetype link = find(page, QLatin1String("ViewFeedback"), from);
    const qsizetype g1 = findBack(page.text, u'>', link) - 1;
    *at = findBack(page.text, u'>', g1) + 1;
    return upToTag(page.text, *at);
}

} // namespace

ItemPageResult ParseItemPage(const QString& text) {
    ItemPageResult r;
    ParsedAuction& a = r.auction;
    const Page page(text);
    QString step = QStringLiteral("Auction Description");
    try {
        const qsizetype title = indexOf(page, QLatin1String(") - "), 0);
        if (title <= 0)
            return r; // the site's error page: nothing to report
        a.Description = upToTag(text, title + 4).trimmed();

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
        QString startText = upToTag(text, start);
        if (startText.size() < 4)
            throw MissingMarker{QStringLiteral("time zone")};
        startText.chop(4); // the blank and the time zone
        a.StartDate = mMain::ToSiteDate(startText);
        if (mMain::IsNoDate(a.StartDate))
            a.StartDate = QDateTime();
        cursor = start;

        step = QStringLiteral("Auction End Time");
        const qsizetype end = find(page, QLatin1String("Ends"), 0) + 5;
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
        a.Seller = nameBeforeFeedbackLink(page, find(page, QLatin1String("SELLER (RATING)"), 0), &cursor);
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
            a.HighBidder = high < 0 ? UnknownBidderMarker : nameBeforeFeedbackLink(page, high + 1, &cursor);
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
