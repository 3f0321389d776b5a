// Which item a bid's pages are for, through the real sender and download manager against the
// fake site: the address each page finally came from, and the bid form's own "item" field.
// What a real page mentions beside its own words (similar items, the seller's other lots, a
// tracking script, "Item 1 of 8") never makes the snipe's own confirmation a failure nor keeps
// its own form from bidding; another item's pages are refused whatever their words say, at any
// address and on any host.
#include "LWParseEngine/tests/SnipeSenderFixture.h"
#include "tests/support/FakeSiteHtml.h"
#include "tests/support/QtPrinters.h"

using lw::test::BidAnswer;
using lw::test::FakeAuction;
using lw::test::FakeFault;
using lw::test::FakeSite;
using lw::test::kPassword;
using lw::test::kPerfect;

namespace {

using Arrange = std::function<void(FakeSite&)>;

const QString kSent = QStringLiteral("SUCCESSFULLY SENT");
const QString kFailed = QStringLiteral("ERROR SENDING");
const QString kAnsweredForOther =
    QStringLiteral("Bid answered for item 1002, not 1001. Check both auctions on the site.");
const QString kFormForOther = QStringLiteral("The bid form came for item 1002, not 1001; no bid was placed.");
const QString kDll = QStringLiteral("/aw-cgi/eBayISAPI.dll?");

// The site sends a request of `command` on to `location`, once.
void sendOn(FakeSite& site, const QString& command, const QString& location) {
    FakeFault f;
    f.kind = FakeFault::Redirect;
    f.location = location;
    f.times = 1;
    site.setFault(command, f);
}

Arrange sentOn(const QString& command, const QString& location) {
    return [=](FakeSite& s) { sendOn(s, command, location); };
}

// A confirmation of the snipe's bid, in `words`.
QString confirmation(const QString& words) {
    return lw::test::html::page(QStringLiteral("eBay - bid result"),
                                QStringLiteral("<h2>Bid confirmed</h2>\r\n") + words);
}

// The site answers the snipe's confirmation, at its own address, in `words`.
Arrange confirmedIn(const QString& words) {
    return [=](FakeSite& s) { s.setPage(QStringLiteral("AcceptBid"), confirmation(words)); };
}

// A bid form with the snipe's key: `before` it, its "item" field (none when empty), `after` it.
QString bidForm(const QString& before, const QString& item, const QString& after) {
    const QString field =
        item.isEmpty() ? QString() : QStringLiteral("<input type=\"hidden\" name=\"item\" value=\"%1\">\r\n").arg(item);
    return lw::test::html::page(
        QStringLiteral("eBay - review bid"),
        before +
            QStringLiteral("\r\n<form method=\"post\" action=\"/aw-cgi/eBayISAPI.dll\">\r\n"
                           "<input type=\"hidden\" name=\"MfcISAPICommand\" value=\"AcceptBid\">\r\n") +
            field +
            QStringLiteral("<input type=\"hidden\" name=\"key\" value=\"k3yAbC9\">\r\n"
                           "<input type=\"submit\" value=\"place bid\">\r\n</form>\r\n") +
            after);
}

// The site answers the snipe's bid request, at its own address, with that form.
Arrange formOf(const QString& before, const QString& item, const QString& after) {
    return [=](FakeSite& s) { s.setPage(QStringLiteral("MakeBid"), bidForm(before, item, after)); };
}

// The snipe's bid pages, on `site`, name no item of their own in words, only the other items
// real ones mention.
void namingOthersOnly(FakeSite& site) {
    FakeAuction* own = site.auction(QStringLiteral("1001"));
    own->bidWordsItem = QString();
    own->bidPagesMore = lw::test::OtherItemsMentions(QStringLiteral("1002"));
}

class BidPagesItem : public lw::test::SnipeSenderFixture {
protected:
    void SetUp() override {
        SnipeSenderFixture::SetUp();
        ASSERT_TRUE(elsewhere.listen(0, QStringLiteral("127.0.0.2")));
        elsewhere.addAuction(ownAuction());
    }
    // Another auction, whose bid pages name no item in their words nor in a field, and whose
    // item page's title names none: only the addresses they come from say whose they are.
    static FakeAuction otherAuction() {
        FakeAuction a;
        a.item = QStringLiteral("1002");
        a.bidKey = QStringLiteral("0therK3y");
        a.bidWordsItem = QString();
        a.formItemField = QString();
        a.namesNoItem = true;
        return a;
    }
    // Both hosts know the other auction as it is before each case arranges it.
    void resetOtherAuction() {
        site.addAuction(otherAuction());
        elsewhere.addAuction(otherAuction());
        elsewhere.clearRequests();
    }
    QString elsewhereAt(const QString& pathAndQuery) const {
        return QStringLiteral("http://") + elsewhere.hostAndPort() + pathAndQuery;
    }
    // The confirmations of the snipe's item that reached either host.
    int confirmationsOfItsItem() const {
        int n = 0;
        for (const FakeSite* s : {&site, &elsewhere})
            for (const lw::test::FakeRequest& r : s->requests(QStringLiteral("AcceptBid")))
                n += r.value(QStringLiteral("item")) == QLatin1String("1001");
        return n;
    }
    // The requests that carried a password, to either host, as host and command.
    QStringList passwordsSent() const {
        QStringList out;
        for (const FakeSite* s : {&site, &elsewhere})
            for (const lw::test::FakeRequest& r : s->requests())
                if (!r.value(QStringLiteral("pass")).isEmpty())
                    out << s->hostAndPort() + u' ' + r.command;
        return out;
    }

    FakeSite elsewhere; // another host
};

// The snipe's own confirmation, at its own address, naming other items in every way real
// ones do: the bid was placed, the row says so, and its basket is brought up to date.
TEST_F(BidPagesItem, ItsOwnConfirmationNamingOtherItemsIsASuccessThatCountsForItsBasket) {
    const struct {
        const char* name;
        Arrange arrange;
    } cases[] = {
        {"a similar-items strip",
         confirmedIn(QStringLiteral("<p>Your bid on item 1001 is confirmed.</p>\r\n<h3>Similar items</h3>\r\n"
                                    "<p><a href=\"/itm/Brass-lamp/1002\">Brass lamp, item 1002</a></p>"))},
        {"the seller's other lots",
         confirmedIn(QStringLiteral("<p>Your bid on item 1001 is confirmed.</p>\r\n<h3>More from this seller</h3>\r\n"
                                    "<ul><li>Mantel clock, item 1003</li><li>Oil lamp, item number: 1004</li></ul>"))},
        {"Item #1002", confirmedIn(QStringLiteral("<p>Your bid is confirmed.</p><p>Item #1002 ends soon.</p>"))},
        {"a tracking script", confirmedIn(QStringLiteral("<p>Your bid on item 1001 is confirmed.</p>\r\n"
                                                         "<script>var track = {\"item\": \"1002\"};</script>"))},
        {"a carousel", confirmedIn(QStringLiteral("<p>Your bid on item 1001 is confirmed.</p><p>Item 1 of 8</p>"))},
        {"the maximum bid for this item",
         confirmedIn(QStringLiteral("<p>Your bid is confirmed.</p><p>Your maximum bid for this item: 12.50</p>"))},
        {"the time left on this item",
         confirmedIn(QStringLiteral("<p>Your bid is confirmed.</p><p>Time left on this item: 2 days</p>"))},
        {"its own title naming a number",
         confirmedIn(QStringLiteral("<p>Your bid on item 1001 is confirmed.</p><h3>Art deco lamp item 1930</h3>"))},
        {"its words naming another item only",
         confirmedIn(QStringLiteral("<p>Your bid on item 1002 is confirmed.</p>"))},
        {"another item's number in a link's words",
         confirmedIn(QStringLiteral("<p>Your bid is confirmed.</p><a href=\"/itm/1002\">item number: 1002</a>"))},
        {"a form to bid on another item",
         confirmedIn(QStringLiteral("<p>Your bid is confirmed.</p><form action=\"/aw-cgi/eBayISAPI.dll\">"
                                    "<input type=\"hidden\" name=\"item\" value=\"1002\"><input type=\"hidden\" "
                                    "name=\"key\" value=\"zz9\"><input type=\"submit\" value=\"Bid\"></form>"))},
        {"all of them, its own item named nowhere", namingOthersOnly},
        {"congratulations beside all of them",
         [](FakeSite& s) {
             s.auction(QStringLiteral("1001"))->answer = BidAnswer::Congratulations;
             s.auction(QStringLiteral("1001"))->bidPagesMore = lw::test::OtherItemsMentions(QStringLiteral("1002"));
         }},
        // An address that names no item says nothing of whose the page is: its words are judged.
        {"sent on to an address naming no item",
         [](FakeSite& s) {
             sendOn(s, QStringLiteral("AcceptBid"), kDll + QStringLiteral("BidDone"));
             s.setPage(QStringLiteral("BidDone"),
                       confirmation(QStringLiteral("<p>Your bid on item 1002 is confirmed.</p>")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sendAfresh(c.arrange));
        EXPECT_EQ(snipe().value(0).toString(), kSent);
        EXPECT_EQ(snipe().value(2).toString(), kPerfect);
        EXPECT_EQ(executed, (QStringList{QStringLiteral("REFRESHSNIPES"), QStringLiteral("SNIPEBASKETUPDATE")}));
        EXPECT_EQ(site.requests(QStringLiteral("MakeBid")).size(), 1);
        EXPECT_EQ(site.requests(QStringLiteral("AcceptBid")).size(), 1);
        EXPECT_FALSE(QFile::exists(report())); // kept only for a failure
    }
}

// The snipe's own form, worded in every way real ones are, with other items on the page:
// exactly one confirmation, of the snipe's item with the form's key, and the password only to
// the configured host.
TEST_F(BidPagesItem, ItsOwnFormNamingOtherItemsPlacesOneBidForItsItem) {
    const QString strip = QStringLiteral("<h3>Similar items</h3><p>Brass lamp, item 1002</p>");
    const struct {
        const char* name;
        Arrange arrange;
    } cases[] = {
        {"\"Review your bid\" beside a similar-items strip",
         formOf(QStringLiteral("<h2>Review your bid</h2>"), QStringLiteral("1001"), strip)},
        {"\"Item no. 1001\" beside a tracking script",
         formOf(QStringLiteral("<h2>Item no. 1001</h2>"), QStringLiteral("1001"),
                QStringLiteral("<script>var track = {\"item\": \"1002\"};</script>"))},
        {"\"Item ID: 1001\" beside the maximum bid for this item",
         formOf(QStringLiteral("<p>Item ID: 1001</p>"), QStringLiteral("1001"),
                QStringLiteral("<p>Your maximum bid for this item: 12.50</p>"))},
        {"a carousel's \"Item 1 of 8\"", formOf(QStringLiteral("<h2>Review your bid</h2>"), QStringLiteral("1001"),
                                                QStringLiteral("<p>Item 1 of 8</p>"))},
        {"the time left on this item",
         formOf(QStringLiteral("<p>Time left on this item: 2 days</p>"), QStringLiteral("1001"), QString())},
        {"words naming another item only",
         formOf(QStringLiteral("<p>The seller also lists item 1002.</p>"), QStringLiteral("1001"), QString())},
        {"no item field, words naming another item only", formOf(strip, QString(), QString())},
        {"another item's watch-list form before it",
         formOf(QStringLiteral("<form action=\"/watch\">Watch item 1002 <input type=\"hidden\" name=\"item\" "
                               "value=\"1002\"><input type=\"submit\" value=\"Watch\"></form>"),
                QStringLiteral("1001"), QString())},
        {"a search box naming another item after it, no item field of its own",
         formOf(QStringLiteral("<h2>Review your bid</h2>"), QString(),
                QStringLiteral("<form action=\"/search\">Recently viewed: item 1002 <input type=\"text\" "
                               "name=\"item\" value=\"1002\"></form>"))},
        {"all of them from the site, its own item named nowhere in words", namingOthersOnly},
        {"its own form on another host, beside all of them",
         [this](FakeSite& s) {
             sendOn(s, QStringLiteral("MakeBid"), elsewhereAt(kDll + QStringLiteral("MakeBid&item=1001&maxbid=12.50")));
             namingOthersOnly(elsewhere);
         }},
        {"at an address naming no item, its words naming another item only",
         [&](FakeSite& s) {
             sendOn(s, QStringLiteral("MakeBid"), kDll + QStringLiteral("BidForm"));
             s.setPage(QStringLiteral("BidForm"), bidForm(strip, QString(), QString()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        elsewhere.clearRequests();
        ASSERT_TRUE(sendAfresh(c.arrange));
        EXPECT_EQ(snipe().value(0).toString(), kSent);
        EXPECT_EQ(snipe().value(2).toString(), kPerfect);
        const QList<lw::test::FakeRequest> bids = site.requests(QStringLiteral("AcceptBid"));
        EXPECT_EQ(bids.size(), 1);
        for (const lw::test::FakeRequest& bid : bids) {
            EXPECT_EQ(bid.value(QStringLiteral("item")), QStringLiteral("1001"));
            EXPECT_EQ(bid.value(QStringLiteral("key")), QStringLiteral("k3yAbC9"));
            EXPECT_EQ(bid.value(QStringLiteral("pass")), kPassword);
        }
        EXPECT_EQ(passwordsSent(), QStringList{site.hostAndPort() + QStringLiteral(" AcceptBid")});
        EXPECT_EQ(executed, (QStringList{QStringLiteral("REFRESHSNIPES"), QStringLiteral("SNIPEBASKETUPDATE")}));
    }
}

// Another item's pages, whose words name no item or name the snipe's: a confirmation the site
// sent on to another item's page is no success, is never sent again and counts for no basket;
// a form that is another item's by its address or its own "item" field places no bid. The
// row names both items.
TEST_F(BidPagesItem, AnotherItemsPageIsRefusedByItsAddressOrItsFormsOwnField) {
    const auto wordsOf1001 = [](FakeSite& s) {
        s.auction(QStringLiteral("1002"))->bidWordsItem = QStringLiteral("1001");
    };
    const QString otherForm = kDll + QStringLiteral("MakeBid&item=1002&maxbid=12.50");
    const struct {
        const char* name;
        Arrange arrange;
        QString comment;
        int forms; // bid requests that reached the configured host
    } cases[] = {
        {"confirmation sent on to another item's bid result",
         [](FakeSite& s) { s.auction(QStringLiteral("1001"))->confirmWith = QStringLiteral("1002"); },
         kAnsweredForOther, 1},
        {"confirmation sent on to another item's bid result, naming the snipe's item",
         [&](FakeSite& s) {
             s.auction(QStringLiteral("1001"))->confirmWith = QStringLiteral("1002");
             wordsOf1001(s);
         },
         kAnsweredForOther, 1},
        {"confirmation sent on to another item's confirmation",
         sentOn(QStringLiteral("AcceptBid"),
                kDll + QStringLiteral("AcceptBid&item=1002&key=0therK3y&maxbid=12.50&quant=1&userid=bob")),
         kAnsweredForOther, 1},
        {"confirmation sent on to another item's page",
         sentOn(QStringLiteral("AcceptBid"), kDll + QStringLiteral("ViewItem&item=1002")), kAnsweredForOther, 1},
        {"confirmation sent on to another item's page at its /itm/ address",
         sentOn(QStringLiteral("AcceptBid"), QStringLiteral("/itm/Brass-lamp/1002")), kAnsweredForOther, 1},
        {"confirmation sent on in a chain",
         [](FakeSite& s) {
             sendOn(s, QStringLiteral("AcceptBid"), kDll + QStringLiteral("Hop"));
             sendOn(s, QStringLiteral("Hop"), kDll + QStringLiteral("BidResult&item=1002"));
         },
         kAnsweredForOther, 1},
        {"confirmation sent on to another item's bid result on another host",
         [this](FakeSite& s) {
             sendOn(s, QStringLiteral("AcceptBid"), elsewhereAt(kDll + QStringLiteral("BidResult&item=1002")));
         },
         kAnsweredForOther, 1},
        {"another item's bid result past the size bound",
         [](FakeSite& s) {
             s.auction(QStringLiteral("1001"))->confirmWith = QStringLiteral("1002");
             FakeFault padded;
             padded.kind = FakeFault::Padded;
             padded.bytes = qint64(9) << 20;
             s.setFault(QStringLiteral("BidResult"), padded);
         },
         kAnsweredForOther, 1},
        {"bid form sent on to another item's form", sentOn(QStringLiteral("MakeBid"), otherForm), kFormForOther, 2},
        {"bid form sent on to another item's form, naming the snipe's item",
         [&](FakeSite& s) {
             sendOn(s, QStringLiteral("MakeBid"), otherForm);
             wordsOf1001(s);
         },
         kFormForOther, 2},
        {"bid form sent on to another item's form at its /itm/ address",
         sentOn(QStringLiteral("MakeBid"), QStringLiteral("/itm/1002/bid")), kFormForOther, 2},
        {"bid form sent on to another item's form on another host",
         [&](FakeSite& s) { sendOn(s, QStringLiteral("MakeBid"), elsewhereAt(otherForm)); }, kFormForOther, 1},
        {"its own address, its own item field naming another item",
         [](FakeSite& s) { s.auction(QStringLiteral("1001"))->formItemField = QStringLiteral("1002"); }, kFormForOther,
         1},
        {"an address naming no item, its own item field naming another item",
         [](FakeSite& s) {
             sendOn(s, QStringLiteral("MakeBid"), kDll + QStringLiteral("BidForm"));
             s.setPage(QStringLiteral("BidForm"),
                       bidForm(QStringLiteral("<h2>Review bid for item 1001</h2>"), QStringLiteral("1002"), QString()));
         },
         kFormForOther, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetOtherAuction();
        ASSERT_TRUE(sendAfresh(c.arrange));
        const bool confirmed = c.comment == kAnsweredForOther;
        EXPECT_EQ(snipe().value(0).toString(), kFailed);
        EXPECT_EQ(snipe().value(2).toString(), c.comment);
        EXPECT_TRUE(sawStatus(c.comment));
        EXPECT_EQ(site.requests(QStringLiteral("MakeBid")).size(), c.forms);
        EXPECT_EQ(confirmationsOfItsItem(), confirmed ? 1 : 0);
        EXPECT_EQ(passwordsSent(),
                  confirmed ? QStringList{site.hostAndPort() + QStringLiteral(" AcceptBid")} : QStringList());
        EXPECT_TRUE(QFile::exists(report()));
        EXPECT_EQ(executed, QStringList{QStringLiteral("REFRESHSNIPES")});
    }
}

} // namespace
