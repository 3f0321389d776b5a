/*
 * Reads three kinds of site pages: the site's time page, the bid form's key field and the answer
 * to a sent bid. Each function looks for its markers in a case-folded copy made by FoldAscii and
 * cuts values from the original text at the same positions. It then returns a result struct whose
 * ok flag is set only on success, with a failure step and description or a comment explaining why
 * not.
 */
#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/PageText.h"

#include <QRegularExpression>

namespace LWParseEngine {

// The time text runs from the first blank after the '>' that follows "be..." up to the next '<',
// so the leading weekday is dropped. Commas are removed, and processed keeps the text before its
// zone is taken off.
TimePageResult ParseTimePage(const QString& text) {
    TimePageResult r;
    const qsizetype p = mMain::FoldAscii(text).indexOf(QLatin1String("be..."));
    if (p < 0)
        return r;
    const qsizetype q = text.indexOf(u'>', p);
    if (q < 0)
        return r;
    // The first word after the tag (the weekday) is skipped.
    const qsizetype blank = text.indexOf(u' ', q + 1);
    if (blank < 0)
        return r;
    const qsizetype from = blank + 1;
    const qsizetype to = text.indexOf(u'<', from);
    if (to < 0)
        return r;
    QString t = text.mid(from, to - from);
    t.remove(u',');
    r.processed = t;
    // The step is named before the date is read, so a failure reports it; success clears the whole
    // failure at the end.
    r.failure.step = QStringLiteral("Time Text");
    // The zone goes, not the time's last digits: a text without one is read whole.
    t = mMain::WithoutZone(t);
    r.siteTime = mMain::ToSiteDate(t);
    if (mMain::IsNoDate(r.siteTime)) {
        r.siteTime = QDateTime();
        r.failure.description = QStringLiteral("The site's time text \"%1\" is not a date.").arg(t);
        return r;
    }
    r.failure = {};
    r.ok = true;
    return r;
}

BidKeyResult ExtractBidKey(const QString& text) {
    BidKeyResult r;
    const QString notFound = QStringLiteral("Connection fine, but could not find eBay's identifier for auction.  May "
                                            "be closed, nonexistant, locked, or other.");
    const QString folded = mMain::FoldAscii(text);
    const qsizetype a = folded.indexOf(QLatin1String("name=key"));
    if (a < 0) {
        r.comment = notFound;
        return r;
    }
    // The search for value= starts after the key marker, and the key is the raw text from there up
    // to the next '>', so any quotes around the value stay part of it.
    const qsizetype v = folded.indexOf(QLatin1String("value="), a + 1);
    if (v < 0) {
        r.comment = notFound;
        return r;
    }
    const qsizetype b = v + 6;
    const qsizetype c = text.indexOf(u'>', b);
    if (c < 0) {
        r.comment = QStringLiteral("Error parsing eBay's response to Snipe Request.");
        r.description = QStringLiteral("The bid form's key field is not closed.");
        return r;
    }
    r.key = text.mid(b, c - b);
    // A key field without a value is no key: a confirmation without one cannot succeed.
    if (r.key.trimmed().isEmpty()) {
        r.key.clear();
        r.comment = notFound;
        return r;
    }
    r.ok = true;
    return r;
}

namespace {

// "not confirmed" and "unconfirmed" say the opposite of "confirmed". `text` is case-folded.
bool saysConfirmed(const QString& text, bool* denied) {
    // Each match counts as denied when the up to four characters before it end in "un" or are
    // exactly "not ". So "not confirmed" denies, "unconfirmed" denies and a bare "confirmed"
    // finds; a page holding both kinds reports both.
    static const QRegularExpression confirmed(QStringLiteral("confirmed"));
    bool found = false;
    *denied = false;
    for (auto it = confirmed.globalMatch(text); it.hasNext();) {
        const qsizetype at = it.next().capturedStart();
        const QString before = text.mid(qMax<qsizetype>(0, at - 4), qMin<qsizetype>(at, 4));
        if (before.endsWith(QLatin1String("un")) || before == QLatin1String("not "))
            *denied = true;
        else
            found = true;
    }
    return found;
}

} // namespace

BidAnswerResult ClassifyBidAnswer(const QString& text) {
    // The word "reserve" alone, so that "All rights reserved" in the page footer does not count.
    static const QRegularExpression reserve(QStringLiteral("\\breserve\\b"));
    const QString folded = mMain::FoldAscii(text);
    bool denied = false;
    const bool confirmed = saysConfirmed(folded, &denied);
    // Any denial outweighs both confirmation and congratulations. The outbid check comes before
    // the reserve check, so a page holding both phrases is read as outbid.
    if (!denied && (confirmed || folded.contains(QLatin1String("congratulations"))))
        return {true, QStringLiteral("Snipe was sent perfectly.  No problems to report.")};
    if (folded.contains(QLatin1String("you have been outbid")))
        return {false, QStringLiteral("Snipe was sent, but another bidder had a higher bid in reserve.")};
    if (reserve.match(folded).hasMatch())
        return {false, QStringLiteral("Snipe was sent, but the seller had a reserve price you did not meet.")};
    return {false, QStringLiteral("Snipe was sent, but an unexpected response came back from eBay."), false};
}

} // namespace LWParseEngine
