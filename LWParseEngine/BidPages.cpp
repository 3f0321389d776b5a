#include "LWParseEngine/PageSearch.h"
#include "LWParseEngine/ReaderParsers.h"

namespace LWParseEngine {
namespace {

using namespace search;

// One step of the walk over a bids table's cells: from `x` to the start of the next cell's
// text. The cell text runs from the returned position up to the next "<".
qsizetype nextCell(const Page& page, qsizetype x) {
    const qsizetype c1 = find(page, QLatin1String("</td"), x) + 1;
    const qsizetype c2 = find(page, QLatin1String("</td"), c1);
    return findBack(page.text, u'>', c2 - 1) + 1;
}

enum class Table { History, DutchWinners };

// Whether the table from `at` has the shape of a bid row: exactly a cell for each column of
// the head, the first naming the bidder by his feedback link with the rating after it, the
// next holding the amount. A seller's feedback table after the bids may have as many cells
// and a feedback link too, but it names no amount.
bool isBidRow(const Page& page, qsizetype at, int cells) {
    qsizetype end = indexOf(page, QLatin1String("</table"), at);
    if (end < 0)
        end = page.folded.size();
    const QStringView table = QStringView(page.folded).mid(at, end - at);
    if (table.count(QLatin1String("<td")) != cells)
        return false;
    const qsizetype bidderEnd = table.indexOf(QLatin1String("</td"));
    const qsizetype amountEnd = bidderEnd < 0 ? -1 : table.indexOf(QLatin1String("</td"), bidderEnd + 1);
    if (amountEnd < 0)
        return false;
    const QStringView bidder = table.left(bidderEnd);
    const qsizetype link = bidder.indexOf(QLatin1String("?viewfeedback"));
    const qsizetype user = link < 0 ? -1 : bidder.indexOf(QLatin1String("userid="), link);
    if (user < 0 || bidder.indexOf(u'(', user) < 0)
        return false;
    const QStringView amountCell = table.mid(bidderEnd, amountEnd - bidderEnd);
    return mMain::FirstNumber(amountCell.mid(amountCell.lastIndexOf(u'>') + 1).toString()) > 0;
}

// Why a bid read from the page cannot be stored: "" when it can.
QString bidProblem(const ParsedBid& bid) {
    const QString name = NameProblem(QStringLiteral("bidder"), bid.bidder);
    if (!name.isEmpty())
        return name;
    if (bid.quantity < 0)
        return QStringLiteral("the bid of %1 has a negative quantity (%2)").arg(bid.bidder).arg(bid.quantity);
    return {};
}

BidTableResult parseBids(const QString& text, Table kind) {
    BidTableResult r;
    const Page page(text);
    QString step = QStringLiteral("Bids Table");
    try {
        if (kind == Table::History && indexOf(page, QLatin1String("unknown item"), 0) >= 0) {
            r.unknownItem = true;
            return r;
        }
        const qsizetype t = find(page, QLatin1String("<table"), find(page, QLatin1String("name=bids"), 0));
        const qsizetype e = find(page, QLatin1String("</table"), t);
        const bool withQuantity = page.folded.mid(t, e - t).count(QLatin1String("<td")) > 3;

        // The bid rows are the tables after the head, one bid each. They end at the first
        // table of another shape (a seller's feedback link after the bids is no bid), and
        // never go past the Dutch section of a history or the winners' lowest bid.
        qsizetype last = text.size();
        if (kind == Table::History) {
            const qsizetype dutch = indexOf(page, QLatin1String("name=dutch"), t);
            if (dutch >= 0)
                last = page.folded.lastIndexOf(QLatin1String("<table"), dutch);
        } else {
            last = indexOf(page, QLatin1String("lowest successful bid"), t);
            if (last < 0)
                return r.ok = true, r; // no winners listed
        }
        const int cells = withQuantity ? 4 : 3;

        for (qsizetype p = indexOf(page, QLatin1String("<table"), e); p > t && p < last && isBidRow(page, p, cells);) {
            step = QStringLiteral("Bidder");
            ParsedBid bid;
            const qsizetype f = find(page, QLatin1String("?ViewFeedback"), p);
            const qsizetype u = find(page, QLatin1String("userid="), f) + 7;
            bid.bidder = text.mid(u, findExact(text, QLatin1String(">"), u) - u).trimmed();

            step = QStringLiteral("Feedback Rating");
            const qsizetype o = findExact(text, QLatin1String("("), u) + 1;
            bid.rating = whole(mMain::LeadingNumber(text.mid(o, findExact(text, QLatin1String(")"), o) - o)));

            step = QStringLiteral("Bid Amount");
            qsizetype g = nextCell(page, o);
            bid.amount = mMain::FirstNumber(upToTag(text, g));

            if (withQuantity) {
                step = QStringLiteral("Quantity");
                g = nextCell(page, g);
                bid.quantity = whole(mMain::LeadingNumber(upToTag(text, g)));
            }

            step = QStringLiteral("Bid Date");
            g = nextCell(page, g);
            const QString when = upToTag(text, g);
            if (when.size() < 3)
                throw MissingMarker{QStringLiteral("time zone")};
            bid.bidTime = mMain::ToSiteDate(when.left(when.size() - 3));
            if (mMain::IsNoDate(bid.bidTime))
                bid.bidTime = QDateTime();
            if (const QString problem = bidProblem(bid); problem.isEmpty())
                r.bids.append(bid);
            else
                r.skipped << problem;

            p = indexOf(page, QLatin1String("<table"), std::max(g, p + 1));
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

} // namespace

BidTableResult ParseBidHistoryPage(const QString& text) { return parseBids(text, Table::History); }

BidTableResult ParseDutchWinnersPage(const QString& text) { return parseBids(text, Table::DutchWinners); }

EmailPageResult ParseEmailPage(const QString& text) {
    EmailPageResult r;
    const Page page(text);
    const qsizetype p = indexOf(page, QLatin1String("email address for this member is:"), 0);
    if (p >= 0) {
        const qsizetype a = text.indexOf(u'>', p);
        const qsizetype b = a < 0 ? -1 : text.indexOf(u'<', a + 1);
        if (b < 0) {
            r.outcome = EmailPageResult::Cut;
            return r;
        }
        {
            r.address = text.mid(a + 1, b - a - 1).trimmed();
            if (!r.address.isEmpty()) {
                r.outcome = EmailPageResult::Found;
                return r;
            }
        }
        r.address.clear();
    }
    r.outcome = indexOf(page, QLatin1String("is not visible"), 0) >= 0 ? EmailPageResult::NotVisible
                                                                       : EmailPageResult::Unexpected;
    return r;
}

} // namespace LWParseEngine
