#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <optional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace lw::test {

// How the bid confirmation of an auction answers.
enum class BidAnswer {
    Confirmed,       // "... your bid is confirmed"
    Congratulations, // "Congratulations! You are the current high bidder"
    Outbid,          // "You have been outbid"
    ReserveNotMet,   // "the reserve price has not been met"
    NotConfirmed,    // "Your bid was not confirmed"
    Unexpected,      // a page the site shows when something else went wrong
};

// Reads "confirmed", "outbid", ... (case-blind); false for an unknown word.
bool bidAnswerFromString(const QString& word, BidAnswer* answer);

// One bid of an auction's bid history, or one winner of a Dutch auction.
struct FakeBid {
    QString bidder;
    int rating = 0;
    double amount = 0;
    int quantity = 1;
    QDateTime time;
};

// One auction of the fake site. Times are the site's wall-clock times (see lw::Clock).
struct FakeAuction {
    QString item;
    QString title = QStringLiteral("Test item");
    double price = 10.0;
    int quantity = 1;
    int bids = 0;
    QDateTime start; // null: a week before the end
    QDateTime end;   // null: one hour after the site's time when the page is served
    QString seller = QStringLiteral("seller1");
    int sellerRating = 10;
    QString highBidder;                         // shown when the auction has bids
    QString bidKey = QStringLiteral("k3yAbC9"); // empty: the bid form carries no key
    BidAnswer answer = BidAnswer::Confirmed;
    int highBidderRating = 5;
    QList<FakeBid> bidHistory;   // the bid history page, highest bid first
    QList<FakeBid> dutchWinners; // the winners page of a Dutch auction
    QString wonBy;               // the account whose page of items bid on lists it as won
    int wonQuantity = 1;
    // More of the bid answer, made from the password the bid carried and the request's query
    // as it was sent: how a site may echo them (FakeSiteEcho.h).
    std::function<QString(const QString& pass, const QString& query)> echo;
    // Odd answers to its item page request.
    QString answerWith;       // a redirect sends the request on to this item's page (another's,
    int answerWithTimes = -1; // or its own), for this many requests (-1: all),
    // at an address of this form: "/aw-cgi/eBayISAPI.dll?ViewItem&item=<n>" (Query),
    // "/itm/<n>" (ItmPath) or one that names no item, "...?ViewItem&id=<n>" (NoItem)
    enum class Address { Query, ItmPath, NoItem };
    Address answerWithAddress = Address::Query;
    bool moved = false;       // a redirect sends it on to its own page at another address
    bool namesNoItem = false; // the page's title names no item number
    bool headEnds = false;    // "sends" in a script and "Offer Ends <a date>" in a description tag,
                              // both in the head before the title
    QString titleHtml;        // the title as the page writes it (entities); empty: `title` escaped
    bool strayByte = false;   // the page is sent as UTF-8 (and says so) with one byte that is none
    QString charset;          // the charset the page names in its head ("windows-1252"); its
                              // characters up to U+00FF go as their bytes, as always
    // The bid confirmation is answered with a redirect to the bid result of this other item
    // ("...?BidResult&item=<n>"), which says how a bid on that item went.
    QString confirmWith;
    // The item its bid form and bid result name in their words ("Review bid for item <n>",
    // "Your bid on item <n> is confirmed."): unset, its own; "", none ("this item"); else that
    // number. Beside them the addresses alone say whose pages they are.
    std::optional<QString> bidWordsItem;
    // The value of its bid form's hidden "item" field: unset, its own; "", the form has none.
    std::optional<QString> formItemField;
    // More of its bid form and bid result after their own words, as real pages carry beside
    // them (OtherItemsMentions).
    QString bidPagesMore;
};

// What real bid pages carry beside their own words, naming item `other` in each way they do:
// a similar-items strip ("Brass lamp, item 1002", "Item #1002") with a carousel's "Item 1 of
// 8", a tracking script ({"item": "1002"}), "Your maximum bid for this item: 12.50" and "Time
// left on this item: 2 days".
QString OtherItemsMentions(const QString& other);

// One request as it reached the site.
struct FakeRequest {
    qint64 monotonicMs = 0; // lw::Clock monotonic time of arrival
    QDateTime siteTime;     // the site's time at arrival
    QString method;
    QString host;     // the Host header
    QString path;     // without the query
    QString rawQuery; // as sent, still encoded
    QString cookie;   // the Cookie header
    QString command;  // ViewItem, MakeBid, AcceptBid, TimeShow, ...; empty for none
    QUrlQuery query;

    QString value(const QString& key) const; // a decoded query value
};

// The item a request asks for: its query's "item", the "id" of an item page, or the number of
// an "/itm/" path ("/itm/1002", "/itm/1002/bid": the bid form of 1002).
QString requestedItem(const FakeRequest& r);

// What the site does instead of answering normally.
struct FakeFault {
    enum Kind {
        None,
        Slow,      // answers normally after delayMs
        HttpError, // answers with `status` and a short error page
        Drop,      // resets the connection without answering, once the request is read
        Close,     // closes the connection in order without answering, once the request is read
        Malformed, // answers 200 with `body` (random bytes when empty)
        Truncated, // answers 200 with the first half of the normal page
        Redirect,  // answers 302, sending the request on to `location`
        Held,      // answers normally once releaseHeld() is called
        Padded,    // answers normally, its page made `bytes` long by filler after its own text
        Endless,   // answers 200 with the normal page's text, then filler without end and no length
    };
    Kind kind = None;
    int delayMs = 0;
    qint64 bytes = 0;
    int status = 500;
    QByteArray body;
    QString location;
    int times = -1; // how many requests it applies to; -1 for all
};

// A small auction site on the loopback interface that serves the pages the parse engine
// reads: the official time page, item pages, the bid form with its one-time key and the
// bid confirmation with each kind of answer. Its clock is the process clock (lw::Clock)
// plus an adjustable offset. Every request is logged with its arrival time.
class FakeSite : public QObject {
    Q_OBJECT
public:
    explicit FakeSite(QObject* parent = nullptr);
    ~FakeSite() override;

    // Listens on `address` (another loopback address is another host); port 0 picks a free
    // port. False when the port is taken.
    bool listen(quint16 port = 0, const QString& address = QStringLiteral("127.0.0.1"));
    quint16 port() const;
    // "<address>:<port>": the value for each of the seven host settings.
    QString hostAndPort() const;

    // The site's clock: the process clock plus `seconds`.
    void setClockOffset(qint64 seconds) { m_offsetSecs = seconds; }
    qint64 clockOffset() const { return m_offsetSecs; }
    QDateTime siteTime() const;
    // The zone abbreviation printed after times ("PST").
    void setTimeZoneName(const QString& zone) { m_zone = zone; }
    // The text the official time page alone prints after its time, in place of the zone; ""
    // prints nothing (not even the blank before it).
    // The official time page writes its time in 12 hours with AM or PM ("01:33:03 PM").
    void setTimePageTwelveHours(bool twelve) { m_timePageTwelveHours = twelve; }
    void setTimePageZone(const QString& text) {
        m_timePageZone = text;
        m_timePageZoneSet = true;
    }

    void addAuction(const FakeAuction& auction);
    FakeAuction* auction(const QString& item);
    void removeAuction(const QString& item);

    // A member's e-mail address as the contact page shows it; "" shows it as not visible.
    // A member without one is unknown to the site.
    void setMemberEmail(const QString& user, const QString& email) { m_emails.insert(user, email); }

    // The feedback the site was given, each as its query ("userid", "otheruserid", "itemno",
    // "which", "comment").
    const QList<QUrlQuery>& feedbacks() const { return m_feedbacks; }
    // The bidders an account blocks, as the blocked bidders page shows and changes them.
    QStringList blockedBidders(const QString& user) const { return m_blocked.value(user); }
    void setBlockedBidders(const QString& user, const QStringList& names) { m_blocked.insert(user, names); }
    // The site's encoded form of a password, which the welcome page carries after a sign-in
    // and which the pages that take a password accept as well as the password itself.
    static QString encodedPassword(const QString& password);

    // The new item number an ended auction was relisted as through the relisting pages;
    // empty while it was not.
    QString relistedAs(const QString& item) const { return m_relisted.value(item); }

    // Accounts whose user name and password AcceptBid checks; none set: any is accepted.
    // While one is set, the relisting pages want the session cookie a welcome page sets.
    void setAccount(const QString& user, const QString& password);

    // Serves `html` for a command in place of the built-in page.
    void setPage(const QString& command, const QString& html);
    void clearPages() { m_pages.clear(); }
    // A fault for one command; an empty command applies to every request.
    void setFault(const QString& command, const FakeFault& fault);
    void clearFaults();

    // Sends the answers a Held fault keeps back, as they would have gone (at most `count`, the
    // oldest first; all when negative); how many were sent.
    int releaseHeld(int count = -1);
    int heldCount() const { return static_cast<int>(m_held.size()); }

    const QList<FakeRequest>& requests() const { return m_requests; }
    QList<FakeRequest> requests(const QString& command) const;
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until `count` requests arrived or `timeoutMs` passed.
    bool waitForRequests(int count, int timeoutMs = 5000);
    // The bytes of endless answers sent so far. One stops (its connection is dropped) once
    // EndlessCap of it went out, so a client that reads on for ever cannot fill the memory.
    qint64 endlessSent() const { return m_endlessSent; }
    static constexpr qint64 EndlessCap = qint64(256) << 20;
    // Endless answers whose connection is still open.
    int endlessOpen() const { return m_endlessOpen; }

    // The pages as the site builds them (public so tests can feed them to parsers directly).
    QString timePage() const;
    QString itemPage(const FakeAuction& a) const;
    QString bidFormPage(const FakeAuction& a) const;
    QString bidAnswerPage(const FakeAuction& a, const QString& user, const QString& pass,
                          const QString& query = {}) const;
    // The member and listing pages (FakeSitePages.cpp).
    QString emailPage(const QString& user) const;
    QString bidHistoryPage(const FakeAuction& a) const;
    QString dutchWinnersPage(const FakeAuction& a) const;
    QString sellerListingsPage(const QString& seller) const; // the seller's auctions, by item
    QString wonItemsPage(const QString& bidder) const;       // the auctions wonBy the bidder
    QString welcomePage(const QString& user, const QString& password) const;
    QString blockedBiddersPage(const QString& user) const;
    // The relisting pages (FakeSiteRelist.cpp): the item's relisting form, whose script
    // function Submit() sends it, the verification page with its two forms and the
    // confirmation, which names the old item before the new one.
    QString relistPage(const FakeAuction& a) const;
    QString relistVerificationPage(const FakeAuction& a) const;
    QString relistConfirmationPage(const QString& oldItem, const QString& newItem) const;

    // The US date texts the site prints.
    static QString longDateText(const QDateTime& t, const QString& zone);  // Tuesday, December 10, 2002 15:33:03 PST
    static QString shortDateText(const QDateTime& t, const QString& zone); // Oct-15-02 18:30:00 PDT

signals:
    void requestArrived(const lw::test::FakeRequest& request);

private:
    void onConnection();
    void onReadyRead(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const QByteArray& head);
    struct Answer {
        Answer() = default;
        Answer(int s, QByteArray b, QByteArray h = {}) : status(s), body(std::move(b)), headers(std::move(h)) {}
        int status = 200;
        QByteArray body;
        QByteArray headers; // further header lines, each ending in CRLF
    };
    Answer answerFor(const FakeRequest& r) const;
    // The answer to a member or listing request; false for another command.
    bool memberAnswer(const FakeRequest& r, Answer* answer) const;
    // The answer to a relisting request; false for another command.
    bool relistAnswer(const FakeRequest& r, Answer* answer) const;
    // Whether the account's password (or its encoded form) is the one given; true for any
    // while no account is set.
    bool signsIn(const QString& user, const QString& pass) const;
    FakeFault takeFault(const QString& command);
    // The redirect an item page request of `r` is answered with; false for none.
    bool itemRedirect(const FakeRequest& r, Answer* answer);
    static void send(QTcpSocket* socket, const Answer& answer);
    void sendEndless(QTcpSocket* socket, const Answer& answer);

    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    qint64 m_offsetSecs = 0;
    QString m_zone = QStringLiteral("PST");
    QString m_timePageZone;
    bool m_timePageZoneSet = false;
    bool m_timePageTwelveHours = false;
    QMap<QString, FakeAuction> m_auctions;
    QHash<QString, QString> m_accounts;
    QHash<QString, QString> m_emails;
    // What the account pages change, kept by the (const) answer of a request.
    mutable QList<QUrlQuery> m_feedbacks;
    mutable QHash<QString, QStringList> m_blocked;
    mutable QHash<QString, QString> m_relisted;
    QHash<QString, QString> m_pages;
    QHash<QString, FakeFault> m_faults;
    QList<FakeRequest> m_requests;
    QList<std::pair<QPointer<QTcpSocket>, Answer>> m_held;
    qint64 m_endlessSent = 0;
    int m_endlessOpen = 0;
};

} // namespace lw::test
