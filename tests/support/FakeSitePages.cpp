// The fake site's member and listing pages: a member's e-mail address, an auction's bid
// history, a Dutch auction's winners, a seller's listed items and a bidder's items won.
#include "tests/support/FakeSite.h"
#include "tests/support/FakeSiteHtml.h"

#include <QCryptographicHash>
#include <QUrl>

namespace lw::test {
namespace {

using html::money;
using html::page;

// The C locale keeps month abbreviations in English whatever the system locale is, for example
// "Oct-15-02 18:30:00".
QString plainDate(const QDateTime& t) { return QLocale::c().toString(t, QStringLiteral("MMM-dd-yy HH:mm:ss")); }

// The escaped name fills both %1 slots, the query value and the link text. It is HTML-escaped
// there, not URL-encoded.
QString feedbackLink(const QString& user) {
    return QStringLiteral("<a href=\"http://feedback.ebay.com/aw-cgi/eBayISAPI.dll?ViewFeedback&userid=%1\">%1</a>")
        .arg(user.toHtmlEscaped());
}

// Both values are inserted as given; callers escape the link text themselves, as the item listings
// do with the title.
QString itemLink(const QString& item, const QString& text) {
    return QStringLiteral("<a href=\"http://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=%1\">%2</a>")
        .arg(item, text);
}

// The bids table: its head, one table per bid, in the layout of the site's bid pages.
QString bidTables(const QList<FakeBid>& bids, bool withQuantity, const QString& zone) {
    // The quantity column is added or left out in the header and in every row alike, so the cells
    // line up. Each bid gets a table of its own.
    QString out = QStringLiteral("<a name=\"bids\"></a>\r\n<table border=\"1\" width=\"100%\"><tr><td>User ID</td>"
                                 "<td>Bid Amount</td>%1<td>Date of bid</td></tr></table>\r\n")
                      .arg(withQuantity ? QStringLiteral("<td>Quantity</td>") : QString());
    for (const FakeBid& b : bids)
        out += QStringLiteral("<table border=\"0\" width=\"100%\"><tr><td>%1 (%2)</td><td>%3</td>%4<td>%5</td></tr>"
                              "</table>\r\n")
                   .arg(feedbackLink(b.bidder))
                   .arg(b.rating)
                   .arg(money(b.amount))
                   .arg(withQuantity ? QStringLiteral("<td>%1</td>").arg(b.quantity) : QString())
                   .arg(FakeSite::shortDateText(b.time, zone));
    return out;
}

} // namespace

// Membership is checked before the value because a missing user and a user stored with "" both
// read back as "". The first means unknown, the second means hidden.
QString FakeSite::emailPage(const QString& user) const {
    if (!m_emails.contains(user))
        return page(QStringLiteral("eBay - unknown user"),
                    QStringLiteral("<p>The user ID you entered (%1) was not found.</p>").arg(user.toHtmlEscaped()));
    const QString email = m_emails.value(user);
    if (email.isEmpty())
        return page(QStringLiteral("eBay - e-mail address"),
                    QStringLiteral("<p>The email address of %1 is not visible to you: you have no transaction in "
                                   "common.</p>")
                        .arg(user.toHtmlEscaped()));
    return page(QStringLiteral("eBay - e-mail address"),
                QStringLiteral("<p>User ID: %1</p>\r\n<p>The email address for this member is: <b>%2</b></p>")
                    .arg(user.toHtmlEscaped(), email.toHtmlEscaped()));
}

QString FakeSite::bidHistoryPage(const FakeAuction& a) const {
    // A quantity above 1 makes the auction Dutch. Its bid rows then carry a quantity cell and the
    // page gains a "Winning bidders" anchor.
    const bool dutch = a.quantity > 1;
    QString body =
        QStringLiteral("<h2>Bid history for item %1</h2>\r\n<p>%2</p>\r\n").arg(a.item, a.title.toHtmlEscaped()) +
        bidTables(a.bidHistory, dutch, m_zone) +
        // The seller's own feedback link follows the bids, in a table of three cells: as
        // many as a bid row of a single-item auction, and with a feedback link of its own.
        QStringLiteral("<table border=\"0\" width=\"100%\"><tr><td>Seller: %1 (%2)</td><td>Feedback profile</td>"
                       "<td>Member since %3</td></tr></table>\r\n")
            .arg(feedbackLink(a.seller))
            .arg(a.sellerRating)
            .arg(QStringLiteral("Mar-12-99"));
    if (dutch)
        body += QStringLiteral("<table><tr><td><a name=\"dutch\"></a><b>Winning bidders</b></td></tr></table>\r\n");
    body += QStringLiteral("<table><tr><td><a href=\"/help/bidding.html\">About bidding</a></td></tr></table>");
    return page(QStringLiteral("eBay bid history for item %1").arg(a.item), body);
}

QString FakeSite::dutchWinnersPage(const FakeAuction& a) const {
    // The last winner's amount is printed as the lowest successful bid, so it is the lowest only
    // when dutchWinners runs highest first. An empty list prints just the table head.
    QString body = QStringLiteral("<h2>Winning bidders of Dutch auction item %1</h2>\r\n").arg(a.item) +
                   bidTables(a.dutchWinners, true, m_zone);
    if (!a.dutchWinners.isEmpty())
        body += QStringLiteral("<p>Lowest successful bid: %1</p>").arg(money(a.dutchWinners.last().amount));
    return page(QStringLiteral("eBay Dutch auction winners"), body);
}

// m_auctions is a QMap, so rows follow the string order of item numbers. The seller is matched
// without regard to case.
QString FakeSite::sellerListingsPage(const QString& seller) const {
    QString rows;
    for (const FakeAuction& a : m_auctions) {
        if (a.seller.compare(seller, Qt::CaseInsensitive) != 0)
            continue;
        // An unset end is taken as an hour after the current site time, and an unset start as
        // seven days before that end; both are worked out again for each page.
        const QDateTime end = a.end.isValid() ? a.end : siteTime().addSecs(3600);
        const QDateTime start = a.start.isValid() ? a.start : end.addDays(-7);
        QString bidder = QStringLiteral("No bids");
        // A multi-item auction with bids shows "Dutch bid" rather than a name. A single item with
        // bids shows the high bidder's link and rating, and one without bids shows "No bids".
        if (a.quantity > 1 && a.bids > 0)
            bidder = QStringLiteral("Dutch bid");
        else if (a.bids > 0)
            bidder = feedbackLink(a.highBidder) + QStringLiteral(" (%1)").arg(a.highBidderRating);
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td><font size=\"2\">%5</font></td>"
                               "<td>%6</td></tr>\r\n")
                    .arg(itemLink(a.item, a.item), plainDate(start), plainDate(end), money(a.price),
                         a.title.toHtmlEscaped(), bidder);
    }
    return page(QStringLiteral("eBay items for sale by %1").arg(seller.toHtmlEscaped()),
                QStringLiteral("<h2>Items for sale by %1</h2>\r\n<table border=\"1\" width=\"100%\">\r\n"
                               "<tr><th>Item</th><th>Start</th><th>End</th><th>Price</th><th>Title</th>"
                               "<th>High bidder</th></tr>\r\n%2</table>")
                    .arg(seller.toHtmlEscaped(), rows));
}

QString FakeSite::wonItemsPage(const QString& bidder) const {
    QString rows;
    for (const FakeAuction& a : m_auctions) {
        // An empty wonBy never matches, not even a request for the empty bidder.
        if (a.wonBy.isEmpty() || a.wonBy.compare(bidder, Qt::CaseInsensitive) != 0)
            continue;
        // Unlike the listings page, an unset end here is an hour before the site time, so a won
        // item always shows an end in the past.
        const QDateTime end = a.end.isValid() ? a.end : siteTime().addSecs(-3600);
        // The first arg call fills %1 and %2, and the price's %2 appears twice, in the Price and
        // My price columns. Each later single arg takes the lowest placeholder left: bids, end,
        // quantity, seller.
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td><font size=\"2\">%4</font></td>"
                               "<td><font size=\"2\">%2</font></td><td><b>%5</b></td><td>Leave feedback</td>"
                               "<td>%6</td></tr>\r\n")
                    .arg(itemLink(a.item, a.title.toHtmlEscaped()), money(a.price))
                    .arg(a.bids)
                    .arg(shortDateText(end, m_zone))
                    .arg(a.wonQuantity)
                    .arg(feedbackLink(a.seller));
    }
    return page(QStringLiteral("My eBay - %1").arg(bidder.toHtmlEscaped()),
                QStringLiteral("<h2>My eBay: %1</h2>\r\n<a name=\"bidding\"></a><h3>Items I am bidding on</h3>\r\n"
                               "<p>None.</p>\r\n<a name=\"won\"></a><h3>Items I have won</h3>\r\n"
                               "<table border=\"1\"><tr><th>Title</th><th>Price</th><th>Bids</th><th>Ends</th>"
                               "<th>My price</th><th>Quantity</th><th>Feedback</th><th>Seller</th></tr>\r\n%2"
                               "</table>\r\n<a name=\"delete\"></a><h3>Items I have deleted</h3>")
                    .arg(bidder.toHtmlEscaped(), rows));
}

// The first 16 hex digits of the SHA-1 of the UTF-8 password. The same password always yields the
// same text, which is what lets signsIn accept it in place of the password.
QString FakeSite::encodedPassword(const QString& password) {
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// With no accounts, any name and password pass. Otherwise the user must exist, and the password
// must equal the stored one or its encoded form; an unknown user always fails.
bool FakeSite::signsIn(const QString& user, const QString& pass) const {
    if (m_accounts.isEmpty())
        return true;
    const auto it = m_accounts.find(user);
    return it != m_accounts.end() && (pass == *it || pass == encodedPassword(*it));
}

// The My eBay link carries the encoded form of the password, which MyeBayItemsBiddingOn accepts
// through signsIn.
QString FakeSite::welcomePage(const QString& user, const QString& password) const {
    return page(QStringLiteral("eBay - Welcome"),
                QStringLiteral("<h2>Welcome to eBay!</h2>\r\n<p>You are signed in as %1.</p>\r\n"
                               "<p><a href=\"http://cgi1.ebay.com/aw-cgi/ebayISAPI.dll?MyeBayItemsBiddingOn&userid=%1"
                               "&pass=%2&first=default\">My eBay</a></p>")
                    .arg(user.toHtmlEscaped(), encodedPassword(password)));
}

QString FakeSite::blockedBiddersPage(const QString& user) const {
    QString list;
    // Every name is followed by a comma, the last one included. BidderBlockResult splits on commas
    // and drops empty parts, so a list posted back unchanged reads the same.
    for (const QString& name : m_blocked.value(user))
        list += name.toHtmlEscaped() + u',';
    return page(QStringLiteral("eBay - blocked bidders"),
                QStringLiteral("<h2>Block bidders for %1</h2>\r\n<form action=\"/aw-cgi/eBayISAPI.dll\">\r\n"
                               "<textarea name=\"bidderlist\" rows=\"5\" cols=\"40\">%2</textarea>\r\n"
                               "<input type=\"submit\" value=\"Submit\"></form>")
                    .arg(user.toHtmlEscaped(), list));
}

// The item is looked up before the command is known, and only the two bid-history commands use it.
// Commands compare exactly, except bidderblocklogin, which ignores case. A known command always
// ends as a 200 with a UTF-8 body.
bool FakeSite::memberAnswer(const FakeRequest& r, Answer* answer) const {
    const auto it = m_auctions.find(r.value(QStringLiteral("item")));
    const bool known = it != m_auctions.end();
    QString html;
    if (r.command == QLatin1String("ReturnUserEmail")) {
        html = emailPage(r.value(QStringLiteral("requested")));
    } else if (r.command == QLatin1String("ViewBids")) {
        html = known ? bidHistoryPage(*it)
                     : page(QStringLiteral("eBay - Unknown Item"),
                            QStringLiteral("<h2>Unknown Item</h2>\r\n<p>Item %1 is not in our database.</p>")
                                .arg(r.value(QStringLiteral("item")).toHtmlEscaped()));
    } else if (r.command == QLatin1String("ViewBidsDutchHighBidder")) {
        html = known ? dutchWinnersPage(*it)
                     : page(QStringLiteral("eBay - error"), QStringLiteral("<p>This is not a Dutch auction.</p>"));
    } else if (r.command == QLatin1String("ViewListedItems")) {
        html = sellerListingsPage(r.value(QStringLiteral("userid")));
    } else if (r.command == QLatin1String("MyeBayItemsBiddingOn")) {
        const QString user = r.value(QStringLiteral("userid"));
        if (!signsIn(user, r.value(QStringLiteral("pass"))))
            html = page(QStringLiteral("eBay - sign in"),
                        QStringLiteral("<p>The User ID or password you entered is incorrect.</p>"));
        else
            html = wonItemsPage(user);
    } else if (r.command == QLatin1String("SignIn")) {
        html = page(QStringLiteral("eBay - sign in"), QStringLiteral("<h2>Sign in</h2><p>You have signed out.</p>"));
    } else if (r.command == QLatin1String("SignInWelcome")) {
        const QString user = r.value(QStringLiteral("userid"));
        const QString pass = r.value(QStringLiteral("pass"));
        // An empty password is refused even while no account is set, a case that signsIn alone
        // would accept.
        if (signsIn(user, pass) && !pass.isEmpty()) {
            // The session a browser keeps for the pages that want one (the relisting pages).
            answer->headers = "Set-Cookie: lwsession=" + QUrl::toPercentEncoding(user) + "; Path=/\r\n";
            // The stored password is used when the account exists and the one sent otherwise, so
            // the encoded form in the welcome link is the one signsIn will compare.
            html = welcomePage(user, m_accounts.value(user, pass));
        } else {
            html = page(QStringLiteral("eBay - sign in"),
                        QStringLiteral("<p>The User ID or password you entered is incorrect.</p>"));
        }
    } else if (r.command == QLatin1String("LeaveFeedback")) {
        if (signsIn(r.value(QStringLiteral("userid")), r.value(QStringLiteral("pass")))) {
            // The whole decoded query is kept, the password included, and is written to a mutable
            // list because the answer is built in a const method.
            m_feedbacks.append(r.query);
            html = page(QStringLiteral("eBay - feedback"), QStringLiteral("<p>Thank you for leaving feedback.</p>"));
        } else {
            html = page(QStringLiteral("eBay - feedback"), QStringLiteral("<p>Your password is incorrect.</p>"));
        }
    } else if (r.command.compare(QLatin1String("bidderblocklogin"), Qt::CaseInsensitive) == 0) {
        const QString user = r.value(QStringLiteral("userid"));
        html = signsIn(user, r.value(QStringLiteral("pass")))
                   ? blockedBiddersPage(user)
                   : page(QStringLiteral("eBay - sign in"), QStringLiteral("<p>Your password is incorrect.</p>"));
    } else if (r.command == QLatin1String("BidderBlockResult")) {
        const QString user = r.value(QStringLiteral("userid"));
        if (signsIn(user, r.value(QStringLiteral("pass")))) {
            // The new list replaces the old one, and empty entries are dropped: "a,,b," becomes
            // ["a", "b"].
            m_blocked.insert(user, r.value(QStringLiteral("bidderlist")).split(u',', Qt::SkipEmptyParts));
            html = page(QStringLiteral("eBay - blocked bidders"),
                        QStringLiteral("<p>Your blocked bidder list has successfully been updated.</p>"));
        } else {
            html = page(QStringLiteral("eBay - sign in"), QStringLiteral("<p>Your password is incorrect.</p>"));
        }
    } else {
        // For an unknown command, *answer is left exactly as it was.
        return false;
    }
    answer->status = 200;
    answer->body = html.toUtf8();
    return true;
}

} // namespace lw::test
