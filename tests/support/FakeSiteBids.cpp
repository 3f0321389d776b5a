// The fake site's bid pages: the bid form with its one-time key, and the bid's result.
#include "tests/support/FakeSite.h"
#include "tests/support/FakeSiteHtml.h"

namespace lw::test {
namespace {

using html::page;

// How the bid pages of `a` name their item in words.
QString itemWords(const FakeAuction& a) {
    // An unset bidWordsItem falls back to the auction's own number, "" gives "this item", and any
    // other value is used as the number: item "1001" with bidWordsItem "1002" reads "item 1002".
    const QString named = a.bidWordsItem.value_or(a.item);
    return named.isEmpty() ? QStringLiteral("this item") : QStringLiteral("item ") + named;
}

} // namespace

// Every %1 takes the same `other`, so each numbered mention names that one item. The first two
// paragraphs say "this item" but carry no number at all.
QString OtherItemsMentions(const QString& other) {
    return QStringLiteral("<p>Your maximum bid for this item: 12.50</p>\r\n"
                          "<p>Time left on this item: 2 days</p>\r\n"
                          "<div class=\"carousel\"><h3>Similar items</h3><p>Item 1 of 8</p>\r\n"
                          "<ul><li><a href=\"/itm/Brass-lamp/%1\">Brass lamp, item %1</a></li>\r\n"
                          "<li><a href=\"/aw-cgi/eBayISAPI.dll?ViewItem&amp;item=%1\">Item #%1</a></li></ul></div>\r\n"
                          "<script type=\"text/javascript\">var track = {\"item\": \"%1\", \"page\": \"bid\"};"
                          "</script>")
        .arg(other);
}

// An empty bidKey turns the page into a "bidding closed" notice with no form, so a client finds
// neither a key nor a field to post.
QString FakeSite::bidFormPage(const FakeAuction& a) const {
    QString body = QStringLiteral("<h2>Review bid for %1</h2>\r\n").arg(itemWords(a));
    if (a.bidKey.isEmpty())
        return page(QStringLiteral("eBay - bidding closed"),
                    body + QStringLiteral("<p>Bidding is closed for this item.</p>"));
    // An unset formItemField uses the auction's own number; an empty one drops the hidden "item"
    // input entirely rather than sending it empty.
    const QString field = a.formItemField.value_or(a.item);
    body += QStringLiteral("<form method=\"post\" action=\"/aw-cgi/eBayISAPI.dll\">\r\n"
                           "<input type=\"hidden\" name=\"MfcISAPICommand\" value=\"AcceptBid\">\r\n") +
            (field.isEmpty() ? QString()
                             : QStringLiteral("<input type=\"hidden\" name=\"item\" value=\"%1\">\r\n").arg(field)) +
            QStringLiteral(
                "<input type=\"hidden\" name=\"key\" value=\"%1\">\r\n"
                "User ID <input type=\"text\" name=\"userid\"> Password <input type=\"password\" name=\"pass\">\r\n"
                "<input type=\"submit\" value=\"place bid\">\r\n</form>")
                .arg(a.bidKey);
    // The extra text follows the closed form, after a CRLF, so it sits outside the fields a form
    // parser collects.
    if (!a.bidPagesMore.isEmpty())
        body += QStringLiteral("\r\n") + a.bidPagesMore;
    return page(QStringLiteral("eBay - review bid"), body);
}

// Each answer kind has its own wording with one %1, which is filled by itemWords. Every kind gets
// the same echo form and optional extras after it.
QString FakeSite::bidAnswerPage(const FakeAuction& a, const QString& user, const QString& pass,
                                const QString& query) const {
    QString text;
    switch (a.answer) {
    case BidAnswer::Confirmed:
        text = QStringLiteral("<h2>Bid confirmed</h2>\r\n<p>Your bid on %1 is confirmed.</p>");
        break;
    case BidAnswer::Congratulations:
        text = QStringLiteral("<h2>Congratulations!</h2>\r\n<p>You are the current high bidder on %1.</p>");
        break;
    case BidAnswer::Outbid:
        text = QStringLiteral("<h2>Bid result</h2>\r\n<p>You have been outbid by another bidder on %1.</p>");
        break;
    case BidAnswer::ReserveNotMet:
        text = QStringLiteral("<h2>Bid result</h2>\r\n<p>You are the high bidder on %1, but the reserve price has "
                              "not been met.</p>");
        break;
    case BidAnswer::NotConfirmed:
        text = QStringLiteral("<h2>Bid result</h2>\r\n<p>Your bid on %1 was not confirmed. Please try again.</p>");
        break;
    case BidAnswer::Unexpected:
        text = QStringLiteral("<h2>We are sorry</h2>\r\n<p>eBay is temporarily unable to process %1.</p>");
        break;
    }
    // The site echoes the account in a form to bid again, as real answer pages do.
    text =
        text.arg(itemWords(a)) +
        QStringLiteral("\r\n<form action=\"/aw-cgi/eBayISAPI.dll\"><input type=\"hidden\" name=\"userid\" value=\"%1\">"
                       "<input type=\"hidden\" name=\"pass\" value=\"%2\"></form>")
            .arg(user.toHtmlEscaped(), pass.toHtmlEscaped());
    // The extras come after the hidden-field form and before the echo, so the echo is always the
    // last text in the body.
    if (!a.bidPagesMore.isEmpty())
        text += QStringLiteral("\r\n") + a.bidPagesMore;
    // The echo gets the password and query as passed in, and its text is appended unescaped, so it
    // may carry encoded forms verbatim.
    if (a.echo)
        text += QStringLiteral("\r\n") + a.echo(pass, query);
    // The title is the same for every answer kind, so only the body tells one result from another.
    return page(QStringLiteral("eBay - bid result"), text);
}

} // namespace lw::test
