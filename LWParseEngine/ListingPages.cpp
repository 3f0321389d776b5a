/*
 * Reads two of the site's pages into rows: a seller's items for sale, and the user's won items. It
 * also holds the checks that decide whether a row is kept. Each parser names its current step in
 * `step`. A MissingMarker or TooLarge thrown inside the try ends the whole page as a failure
 * tagged with that step. A row whose name fails NameProblem goes to `skipped`. A kept row whose
 * end time or price does not read is listed in `unread` as well.
 */
#include "LWParseEngine/PageSearch.h"
#include "LWParseEngine/ReaderParsers.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <QRegularExpression>

namespace LWParseEngine {
namespace {

using namespace search;

// The date a cell shows; a trailing zone name ("PST") is allowed. Null when it is none.
QDateTime cellDate(const QString& cell) {
    QDateTime t = mMain::ToSiteDate(cell);
    if (!t.isValid()) {
        // Blanks, then one to five ASCII letters at the end: "12:00:00 PST" becomes "12:00:00".
        static const QRegularExpression zone(QStringLiteral("\\s+[A-Za-z]{1,5}\\s*$"));
        QString withoutZone = cell;
        withoutZone.remove(zone);
        // Only retries when a zone was actually removed, so a cell that is not a date is not
        // parsed twice.
        if (withoutZone != cell)
            t = mMain::ToSiteDate(withoutZone);
    }
    // Maps the "no date" value to a null QDateTime, so callers only need to test isValid.
    return mMain::IsNoDate(t) ? QDateTime() : t;
}

// An amount as the site writes it ("1,234.50"), read the same whatever the locale.
double amount(const QString& text, bool* ok) {
    QString t = text.trimmed();
    // Commas are taken as thousands separators: "1,234.50" becomes "1234.50" and reads as 1234.5,
    // with the C locale's dot as the decimal point.
    t.remove(u',');
    const double v = QLocale::c().toDouble(t, ok);
    // Negative, NaN and infinite values count as unread, and give 0.0.
    if (*ok && !(v >= 0 && std::isfinite(v)))
        *ok = false;
    return *ok ? v : 0.0;
}

ParseFailure failureOf(const QString& step, const MissingMarker& m) {
    return {step, QStringLiteral("The page has no \"%1\" where it was expected.").arg(m.marker)};
}

// The start of the text of the next cell at or after `from` in `row`: "<TD ...>text<".
qsizetype cellText(const QString& row, qsizetype from) {
    const qsizetype c = findExact(row, QLatin1String("<TD"), from);
    // Returns the position just past the cell tag's ">": in "<TD ALIGN=X>5<", the index of "5".
    return findExact(row, QLatin1String(">"), c + 1) + 1;
}

} // namespace

QString ItemNumberText(const QString& text) {
    const QString t = text.trimmed();
    // At most 19 digits. A 19-digit value above qint64's range fails toLongLong and yields "".
    if (t.isEmpty() || t.size() > 19)
        return {};
    for (QChar c : t)
        if (c.unicode() < '0' || c.unicode() > '9')
            return {};
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Writing n back out drops leading zeros ("001002" gives "1002"). Zero yields "".
    return ok && n > 0 ? QString::number(n) : QString();
}

QString NameProblem(const QString& what, const QString& name) {
    // The checks run in order: empty first, then too long (quoting only the first 20 characters),
    // then markup. "" means the name is accepted.
    if (name.trimmed().isEmpty())
        return QStringLiteral("the %1 is empty").arg(what);
    if (name.size() > MaxNameLength)
        return QStringLiteral("the %1 \"%2...\" is longer than %3 characters")
            .arg(what, name.left(20))
            .arg(MaxNameLength);
    // A name cut from a page the site changed can hold a piece of a tag: no member is named so.
    if (name.contains(u'<') || name.contains(u'>'))
        return QStringLiteral("the %1 \"%2\" holds markup").arg(what, name);
    return {};
}

bool IsHighBidderWord(const QString& highBidder) {
    // Case-insensitive containment, so "(No Bids)" counts.
    return highBidder.contains(QLatin1String("NO BID"), Qt::CaseInsensitive) ||
           highBidder.contains(QLatin1String("DUTCH BID"), Qt::CaseInsensitive);
}

ListingPageResult ParseSellerListingsPage(const QString& cleaned) {
    ListingPageResult r;
    // Markers are matched in capitals. As a result every field cut from `page` is upper-cased too,
    // titles and bidder names included.
    const QString page = cleaned.toUpper();
    QString step = QStringLiteral("Items Table");
    try {
        const qsizetype a0 = findExact(page, QLatin1String("ITEMS FOR SALE"), 0);
        const qsizetype b0 = findExact(page, QLatin1String("<TABLE"), a0);
        const qsizetype r0 = findExact(page, QLatin1String("<TR"), b0);
        const qsizetype z0 = findExact(page, QLatin1String("</TABLE>"), r0 - 1);
        // The table text begins one character before its first "<TR" and ends at the "</TABLE>".
        const QString text = page.mid(r0 - 1, z0 - (r0 - 1));

        // Each row starts at an "ITEM=" and runs to the next "<TR" after it, or to the table's
        // end. `pos` then jumps to that "<TR".
        for (qsizetype pos = 0; pos < text.size() - 1;) {
            const qsizetype itemAt = text.indexOf(QLatin1String("ITEM="), pos);
            if (itemAt < 0)
                break;
            const qsizetype i = itemAt + 5;
            qsizetype n = text.indexOf(QLatin1String("<TR"), i);
            if (n < 0)
                n = text.size();
            const QString row = text.mid(i, n - i);

            step = QStringLiteral("Item Number");
            qsizetype a = findExact(row, QLatin1String(">"), 0) + 1;
            qsizetype b = findExact(row, QLatin1String("<"), a);
            // An empty link text ends the table. The rows read so far are kept and the page still
            // counts as read.
            if (b == a)
                break;
            ParsedListing l;
            l.item = ItemNumberText(row.mid(a, b - a));
            // A link text that is not a valid number fails the whole page, not just this row.
            if (l.item.isEmpty())
                throw MissingMarker{QStringLiteral("item number")};

            step = QStringLiteral("Start Time");
            // Start and end are the next two cells. A date that does not read stays null instead
            // of failing the page.
            a = cellText(row, a);
            l.start = cellDate(upToTag(row, a));
            step = QStringLiteral("End Time");
            a = cellText(row, a);
            const QString endText = upToTag(row, a);
            l.end = cellDate(endText);

            step = QStringLiteral("Price");
            // The price is the text after the first "$" past the end cell. An unreadable price
            // fails the page directly, without an exception.
            a = findExact(row, QLatin1String("$"), a) + 1;
            bool ok = false;
            l.price = amount(upToTag(row, a), &ok);
            if (!ok) {
                r.failure = {step, QStringLiteral("The price \"%1\" is not a number.").arg(upToTag(row, a))};
                return r;
            }

            step = QStringLiteral("Title");
            const qsizetype font = findExact(row, QLatin1String("<FONT"), a);
            a = findExact(row, QLatin1String(">"), font + 1) + 1;
            // Because the page was upper-cased, "&amp;" appears as "&AMP;".
            l.title = upToTag(row, a).replace(QLatin1String("&AMP;"), QLatin1String("&")).trimmed();

            step = QStringLiteral("High Bidder");
            a = cellText(row, a);
            // An empty cell text means the name sits inside an inner tag, such as a link, so
            // reading moves past that tag's ">".
            if (upToTag(row, a).isEmpty())
                a = findExact(row, QLatin1String(">"), a) + 1;
            l.highBidder = upToTag(row, a).trimmed().remove(QLatin1String("(*)"));

            step = QStringLiteral("Feedback Rating");
            // The rating is the number in the parentheses after the feedback link. It is set only
            // when the row has such a link.
            const qsizetype link = row.indexOf(QLatin1String("?VIEWFEEDBACK"));
            if (link >= 0) {
                const qsizetype o = findExact(row, QLatin1String("("), link) + 1;
                l.rating = whole(mMain::LeadingNumber(row.mid(o, findExact(row, QLatin1String(")"), o) - o)));
                l.hasRating = true;
            }
            // An empty high bidder is a problem too, so such a row is skipped with an "item N:
            // ..." reason.
            if (const QString problem = NameProblem(QStringLiteral("high bidder"), l.highBidder); !problem.isEmpty()) {
                r.skipped << QStringLiteral("item %1: %2").arg(l.item, problem);
            } else {
                if (!l.end.isValid())
                    r.unread << QStringLiteral("item %1: the end time \"%2\"").arg(l.item, endText.trimmed());
                r.rows.append(l);
            }
            pos = n;
        }
    } catch (const MissingMarker& m) {
        r.failure = failureOf(step, m);
        return r;
    } catch (const TooLarge&) {
        r.failure = {step, QStringLiteral("Overflow")};
        return r;
    }
    // Succeeds even when the table has no rows.
    r.ok = true;
    return r;
}

WonItemsResult ParseWonItemsPage(const QString& text) {
    WonItemsResult r;
    // Markers are looked up through `page`. Fields are cut from `text` itself, so they keep the
    // page's own case.
    const Page page(text);
    QString step = QStringLiteral("Items Won");
    try {
        const qsizetype w = find(page, QLatin1String("name=won>"), 0);
        const qsizetype d = indexOf(page, QLatin1String("name=delete"), w);
        qsizetype i = indexOf(page, QLatin1String("item="), w);
        // `i` is -1 when the section names no item, which fails the loop test `i >= w`.
        i = i < 0 ? -1 : i + 5;
        // Without the next section's anchor no item is read (the section may be cut off).
        while (i >= w && d >= 0 && i < d) {
            ParsedWonItem item;
            step = QStringLiteral("Item Number");
            const qsizetype gt = findExact(text, QLatin1String(">"), i);
            // The number runs up to the next ">": "item=1002>" reads "1002".
            item.item = ItemNumberText(text.mid(i, gt - i));
            if (item.item.isEmpty())
                throw MissingMarker{QStringLiteral("item number")};

            step = QStringLiteral("Title");
            const qsizetype g = gt + 1;
            item.title = upToTag(text, g).trimmed();

            step = QStringLiteral("End Time");
            qsizetype x = g;
            // The end time is the text of the first "<f" tag in the third cell after the title.
            // Each find adds 1 so that the next search starts past the previous match.
            for (int cell = 0; cell < 3; ++cell)
                x = find(page, QLatin1String("<td"), x) + 1;
            x = find(page, QLatin1String("<f"), x) + 1;
            qsizetype a = findExact(text, QLatin1String(">"), x) + 1;
            const QString endText = upToTag(text, a).trimmed();
            item.end = cellDate(endText);

            step = QStringLiteral("Price");
            x = find(page, QLatin1String("<td"), a) + 1;
            x = find(page, QLatin1String("<f"), x) + 1;
            a = findExact(text, QLatin1String(">"), x) + 1;
            const QString priceText = upToTag(text, a);
            item.price = mMain::FirstNumber(priceText);
            // A price with no digit at all is kept with priceRead false, and is reported in
            // `unread`.
            item.priceRead = std::any_of(priceText.begin(), priceText.end(),
                                         [](QChar c) { return c >= u'0' && c <= u'9'; });

            step = QStringLiteral("Quantity");
            x = find(page, QLatin1String("<td"), a) + 1;
            x = find(page, QLatin1String("<b"), x) + 1;
            a = findExact(text, QLatin1String(">"), x) + 1;
            const double quantity = std::nearbyint(mMain::FirstNumber(upToTag(text, a)));
            // A rounded quantity above 32767 fails the whole page as "Overflow".
            if (quantity > 32767)
                throw TooLarge{};
            item.quantity = int(quantity);

            step = QStringLiteral("Seller");
            x = a;
            // The seller is the link text in the second cell after the quantity.
            for (int cell = 0; cell < 2; ++cell)
                x = find(page, QLatin1String("<td"), x) + 1;
            x = find(page, QLatin1String("href="), x) + 1;
            a = findExact(text, QLatin1String(">"), x) + 1;
            item.seller = upToTag(text, a).trimmed();
            if (const QString problem = NameProblem(QStringLiteral("seller"), item.seller); !problem.isEmpty()) {
                r.skipped << QStringLiteral("item %1: %2").arg(item.item, problem);
            } else {
                if (!item.end.isValid())
                    r.unread << QStringLiteral("item %1: the end time \"%2\"").arg(item.item, endText);
                if (!item.priceRead)
                    r.unread << QStringLiteral("item %1: the price \"%2\"").arg(item.item, priceText.trimmed());
                r.items.append(item);
            }

            const qsizetype tr = indexOf(page, QLatin1String("<tr"), a);
            // The next item is the first "item=" after the next "<tr". The loop also stops once it
            // reaches the delete section's anchor `d`.
            const qsizetype next = tr < 0 ? -1 : indexOf(page, QLatin1String("item="), tr + 1);
            if (next < 0)
                break;
            i = next + 5;
        }
    } catch (const MissingMarker& m) {
        r.failure = failureOf(step, m);
        return r;
    } catch (const TooLarge&) {
        r.failure = {step, QStringLiteral("Overflow")};
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace LWParseEngine
