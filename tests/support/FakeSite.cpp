/*
 * Serves a fake auction site over HTTP for tests. A QTcpServer accepts connections, and each
 * socket's bytes are buffered until the blank line that ends the request head. The head is parsed
 * into a FakeRequest, which is recorded and signalled. The answer is chosen in this order: an item
 * redirect, then the fault set for the command or the catch-all fault, then the page answerFor()
 * builds from the auctions, pages and accounts the test has set. Each answer closes its
 * connection, except that held ones wait for releaseHeld() and endless ones keep streaming filler.
 */
#include "tests/support/FakeSite.h"

#include "platform/Clock.h"
#include "tests/support/FakeSiteHtml.h"
#include "tests/support/WaitFor.h"

#include <QLocale>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace lw::test {
namespace {

using html::money;
using html::page;

// Any status not listed gets the generic phrase "Status", so the status line stays well formed.
const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Lines of a long page that say nothing of a bid, `bytes` of them.
QByteArray filler(qint64 bytes) {
    // The line is 63 bytes long. Whole lines are added while they fit, and blanks make up the
    // rest: 130 gives two lines (126) and 4 blanks, while zero or a negative count gives an empty
    // array.
    static const QByteArray line = "<p class=\"more\">More items you may like are listed below.</p>\r\n";
    QByteArray out;
    out.reserve(std::max<qint64>(0, bytes));
    while (out.size() + line.size() <= bytes)
        out += line;
    out += QByteArray(std::max<qint64>(0, bytes - out.size()), ' ');
    return out;
}

// Where a page's own text ends and its footer begins.
qsizetype footerStart(const QByteArray& body) {
    // With no "<hr>", filler goes at the very end of the body.
    const qsizetype at = body.lastIndexOf("<hr>");
    return at < 0 ? body.size() : at;
}

} // namespace

// The match ignores case, and `answer` is left untouched when the word is unknown.
bool bidAnswerFromString(const QString& word, BidAnswer* answer) {
    static const QList<std::pair<QString, BidAnswer>> words = {
        {QStringLiteral("confirmed"), BidAnswer::Confirmed},
        {QStringLiteral("congratulations"), BidAnswer::Congratulations},
        {QStringLiteral("outbid"), BidAnswer::Outbid},
        {QStringLiteral("reserve"), BidAnswer::ReserveNotMet},
        {QStringLiteral("notconfirmed"), BidAnswer::NotConfirmed},
        {QStringLiteral("unexpected"), BidAnswer::Unexpected},
    };
    for (const auto& [w, a] : words)
        if (w.compare(word, Qt::CaseInsensitive) == 0) {
            *answer = a;
            return true;
        }
    return false;
}

QString FakeRequest::value(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }

// An item= value wins over everything else. On an /itm/ path, the last all-digit segment after
// "itm" is taken: "/itm/Some-Title/12345" gives "12345", and a path with no digit segment gives an
// empty string. Other requests have an item only as ViewItem's id=.
QString requestedItem(const FakeRequest& r) {
    if (const QString item = r.value(QStringLiteral("item")); !item.isEmpty())
        return item;
    if (r.path.startsWith(QLatin1String("/itm/"))) {
        const QStringList segments = r.path.split(u'/', Qt::SkipEmptyParts);
        for (qsizetype i = segments.size() - 1; i > 0; --i)
            if (!segments[i].isEmpty() &&
                std::all_of(segments[i].begin(), segments[i].end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                return segments[i];
        return {};
    }
    return r.command == QLatin1String("ViewItem") ? r.value(QStringLiteral("id")) : QString();
}

FakeSite::FakeSite(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &FakeSite::onConnection);
}

FakeSite::~FakeSite() = default;

bool FakeSite::listen(quint16 port, const QString& address) { return m_server->listen(QHostAddress(address), port); }

quint16 FakeSite::port() const { return m_server->serverPort(); }

QString FakeSite::hostAndPort() const {
    return QStringLiteral("%1:%2").arg(m_server->serverAddress().toString()).arg(port());
}

// The process clock plus the offset, with the milliseconds dropped so that pages show whole
// seconds: 12:00:00.750 with an offset of 30 gives 12:00:30.000.
QDateTime FakeSite::siteTime() const {
    const QDateTime now = lw::Clock::instance().now();
    return now.addSecs(m_offsetSecs).addMSecs(-now.time().msec());
}

void FakeSite::addAuction(const FakeAuction& auction) { m_auctions.insert(auction.item, auction); }

FakeAuction* FakeSite::auction(const QString& item) {
    auto it = m_auctions.find(item);
    return it == m_auctions.end() ? nullptr : &it.value();
}

void FakeSite::removeAuction(const QString& item) { m_auctions.remove(item); }

void FakeSite::setAccount(const QString& user, const QString& password) { m_accounts.insert(user, password); }

void FakeSite::setPage(const QString& command, const QString& html) { m_pages.insert(command, html); }

void FakeSite::setFault(const QString& command, const FakeFault& fault) { m_faults.insert(command, fault); }

void FakeSite::clearFaults() { m_faults.clear(); }

QList<FakeRequest> FakeSite::requests(const QString& command) const {
    QList<FakeRequest> out;
    for (const FakeRequest& r : m_requests)
        if (r.command.compare(command, Qt::CaseInsensitive) == 0)
            out.append(r);
    return out;
}

bool FakeSite::waitForRequests(int count, int timeoutMs) {
    return waitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

QString FakeSite::longDateText(const QDateTime& t, const QString& zone) {
    return QLocale::c().toString(t, QStringLiteral("dddd, MMMM d, yyyy HH:mm:ss")) + u' ' + zone;
}

QString FakeSite::shortDateText(const QDateTime& t, const QString& zone) {
    return QLocale::c().toString(t, QStringLiteral("MMM-dd-yy HH:mm:ss")) + u' ' + zone;
}

QString FakeSite::timePage() const {
    // A zone set only for the time page overrides the site's zone. An empty zone is allowed, and
    // then the trailing blank is chopped below.
    const QString zone = m_timePageZoneSet ? m_timePageZone : m_zone;
    QString time =
        m_timePageTwelveHours
            ? QLocale::c().toString(siteTime(), QStringLiteral("dddd, MMMM d, yyyy hh:mm:ss AP")) + u' ' + zone
            : longDateText(siteTime(), zone);
    if (zone.isEmpty())
        time.chop(1); // the blank before the zone
    return page(QStringLiteral("eBay Official Time"),
                QStringLiteral("<h2>eBay Official Time</h2>\r\n"
                               "<p>The official eBay time will BE...<br><b>%1</b></p>\r\n"
                               "<p>Bid times on item pages are shown in this time.</p>")
                    .arg(time));
}

QString FakeSite::itemPage(const FakeAuction& a) const {
    // With no end set, the item ends an hour after the site's time now. With no start set, it
    // started seven days before that end.
    const QDateTime end = a.end.isValid() ? a.end : siteTime().addSecs(3600);
    const QDateTime start = a.start.isValid() ? a.start : end.addDays(-7);
    const QString endText = shortDateText(end, m_zone);
    const QString feedback =
        QStringLiteral("<a href=\"http://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewListedItems&userid=%1\">%1</a> "
                       "(<a href=\"http://feedback.ebay.com/aw-cgi/eBayISAPI.dll?ViewFeedback&userid=%1\">%2</a>)");
    QString body = QStringLiteral("<table border=\"0\" width=\"100%\">\r\n"
                                  "<tr><td>Currently</td>\r\n<td><b>%1</b></td></tr>\r\n"
                                  "<tr><td>Quantity</td>\r\n<td><b>%2</b></td></tr>\r\n")
                       .arg(money(a.price))
                       .arg(a.quantity);
    // The bid-count row appears only when there are bids or the quantity is more than one. The
    // high-bidder row below appears only for a single item that has bids.
    if (a.bids > 0 || a.quantity > 1)
        body += QStringLiteral("<tr><td># of bids</td>\r\n<td><b>%1</b> <a "
                               "href=\"/aw-cgi/eBayISAPI.dll?ViewBids&item=%2\">(bid history)</a></td></tr>\r\n")
                    .arg(a.bids)
                    .arg(a.item);
    body += QStringLiteral("<tr><td>Time left</td><td><b>1 hours</b></td></tr>\r\n"
                           "<tr><td>Started</td>\r\n<td><font size=\"2\">%1</font></td></tr>\r\n"
                           "<tr><td>Ends</td>\r\n<td>%2</td></tr>\r\n"
                           "<tr><td>Seller (Rating)</td>\r\n<td>%3</td></tr>\r\n")
                .arg(shortDateText(start, m_zone), endText, feedback.arg(a.seller).arg(a.sellerRating));
    if (a.bids > 0 && a.quantity <= 1 && !a.highBidder.isEmpty())
        body += QStringLiteral("<tr><td>High bid</td>\r\n<td>%1</td></tr>\r\n").arg(feedback.arg(a.highBidder).arg(5));
    const QString title = a.titleHtml.isEmpty() ? a.title.toHtmlEscaped() : a.titleHtml;
    body += QStringLiteral("</table>\r\n<p>Description: %1</p>").arg(title);
    QString head;
    // headEnds adds a second "Ends" date, 18 days before the real end, ahead of the title.
    if (a.headEnds)
        head = QStringLiteral("<script type=\"text/javascript\">function sends(a){return a}</script>\r\n"
                              "<meta name=\"description\" content=\"Offer Ends %1\">\r\n")
                   .arg(shortDateText(end.addDays(-18), m_zone));
    if (a.strayByte)
        head += QStringLiteral("<meta charset=\"utf-8\">\r\n");
    if (!a.charset.isEmpty())
        head +=
            QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">\r\n").arg(a.charset);
    // With namesNoItem set, the title carries no item number.
    const QString site = a.namesNoItem ? QStringLiteral("eBay") : QStringLiteral("eBay item ") + a.item;
    return page(QStringLiteral("%1 (Ends %2) - %3").arg(site, endText, title), body, head);
}

void FakeSite::onConnection() {
    // All pending connections are drained, since one signal can stand for several. On disconnect,
    // the socket's buffer is dropped and the socket is deleted later, which keeps it valid for
    // queued lambdas.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeSite::onReadyRead(QTcpSocket* socket) {
    QByteArray& buf = m_buffers[socket];
    buf += socket->readAll();
    // Only the head is read: a request body and any bytes after the blank line are discarded when
    // the buffer is cleared.
    const int end = buf.indexOf("\r\n\r\n");
    if (end < 0) {
        // A head that grows past 64 KiB without ending aborts the connection.
        if (buf.size() > 64 * 1024)
            socket->abort();
        return;
    }
    const QByteArray head = buf.left(end);
    buf.clear();
    handle(socket, head);
}

void FakeSite::handle(QTcpSocket* socket, const QByteArray& head) {
    FakeRequest r;
    r.monotonicMs = lw::Clock::instance().monotonicMs();
    r.siteTime = siteTime();
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = QString::fromLatin1(first.value(0));
    const QString target = QString::fromLatin1(first.value(1));
    const qsizetype q = target.indexOf(u'?');
    r.path = q < 0 ? target : target.left(q);
    r.rawQuery = q < 0 ? QString() : target.mid(q + 1);
    r.query.setQuery(r.rawQuery);
    for (const QByteArray& line : lines.mid(1)) {
        const int colon = line.indexOf(':');
        const QByteArray name = colon > 0 ? line.left(colon).trimmed().toLower() : QByteArray();
        if (name == "host")
            r.host = QString::fromLatin1(line.mid(colon + 1).trimmed());
        else if (name == "cookie")
            r.cookie = QString::fromLatin1(line.mid(colon + 1).trimmed());
    }
    // The command is named in one of three ways. An /itm/ path means MakeBid when it ends in /bid
    // and ViewItem otherwise. A bare first query word with no '=' counts, so "?ViewItem&item=1"
    // gives ViewItem. An "MfcISAPICommand=X" first item gives X.
    const auto items = r.query.queryItems(QUrl::FullyDecoded);
    if (r.path.startsWith(QLatin1String("/itm/"))) {
        r.command = r.path.endsWith(QLatin1String("/bid")) ? QStringLiteral("MakeBid") : QStringLiteral("ViewItem");
    } else if (!items.isEmpty()) {
        if (items.first().second.isEmpty() && !r.rawQuery.section(u'&', 0, 0).contains(u'='))
            r.command = items.first().first;
        else if (items.first().first.compare(QLatin1String("MfcISAPICommand"), Qt::CaseInsensitive) == 0)
            r.command = items.first().second;
    }
    // The request is recorded and signalled before any fault applies, so dropped or held requests
    // are still counted by requests() and waitForRequests().
    m_requests.append(r);
    emit requestArrived(r);

    // Item redirects come before faults, so a redirected ViewItem uses up no fault.
    if (Answer redirect; itemRedirect(r, &redirect)) {
        send(socket, redirect);
        return;
    }
    FakeFault fault = takeFault(r.command);
    // The QPointer lets delayed and held answers skip sockets that have been deleted after
    // disconnecting.
    QPointer<QTcpSocket> guard(socket);
    switch (fault.kind) {
    case FakeFault::Drop:
        socket->abort();
        return;
    case FakeFault::Close:
        socket->disconnectFromHost();
        return;
    case FakeFault::HttpError:
        send(socket,
             {fault.status, page(QStringLiteral("Error"), QStringLiteral("<h1>%1</h1>").arg(fault.status)).toLatin1()});
        return;
    case FakeFault::Malformed: {
        QByteArray body = fault.body;
        if (body.isEmpty()) {
            // A Malformed fault with no body of its own sends 4096 random bytes.
            body.resize(4096);
            for (char& c : body)
                c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        }
        send(socket, {200, body});
        return;
    }
    case FakeFault::Redirect:
        send(socket, {302, QByteArray(), "Location: " + fault.location.toUtf8() + "\r\n"});
        return;
    case FakeFault::Truncated: {
        Answer a = answerFor(r);
        // Content-Length is computed in send() from the halved body, so the header matches what is
        // actually sent.
        a.body.truncate(a.body.size() / 2);
        send(socket, a);
        return;
    }
    case FakeFault::Padded: {
        Answer a = answerFor(r);
        // The filler goes before the footer so the page grows to fault.bytes in all. For example,
        // a 3000-byte body and 100000 bytes give 97000 filler bytes before "<hr>". A body already
        // larger gets no filler.
        a.body.insert(footerStart(a.body), filler(fault.bytes - a.body.size()));
        send(socket, a);
        return;
    }
    case FakeFault::Endless:
        sendEndless(socket, answerFor(r));
        return;
    case FakeFault::Slow: {
        // The answer is built when the request arrives, so its site time is that of arrival, not
        // of sending.
        const Answer a = answerFor(r);
        QTimer::singleShot(fault.delayMs, this, [guard, a] {
            if (guard)
                send(guard, a);
        });
        return;
    }
    case FakeFault::Held:
        // Held answers wait, in arrival order, for releaseHeld().
        m_held.append({guard, answerFor(r)});
        return;
    case FakeFault::None:
        break;
    }
    send(socket, answerFor(r));
}

// A negative count releases everything. Answers whose socket has gone are dropped without counting
// toward `count` or the result.
int FakeSite::releaseHeld(int count) {
    int sent = 0;
    while (!m_held.isEmpty() && (count < 0 || sent < count)) {
        const auto [socket, answer] = m_held.takeFirst();
        if (socket) {
            send(socket, answer);
            ++sent;
        }
    }
    return sent;
}

bool FakeSite::itemRedirect(const FakeRequest& r, Answer* answer) {
    if (r.command != QLatin1String("ViewItem"))
        return false;
    FakeAuction* a = auction(requestedItem(r));
    if (!a)
        return false;
    QString location;
    // Sent on from the item page's own address only: the page it is sent on to is served.
    const bool own = r.path.endsWith(QLatin1String("/eBayISAPI.dll")) && !r.value(QStringLiteral("item")).isEmpty();
    if (!a->answerWith.isEmpty() && a->answerWithTimes != 0 && own) {
        if (a->answerWithTimes > 0)
            --a->answerWithTimes;
        switch (a->answerWithAddress) {
        case FakeAuction::Address::Query:
            location = QStringLiteral("/aw-cgi/eBayISAPI.dll?ViewItem&item=") + a->answerWith;
            break;
        case FakeAuction::Address::ItmPath:
            location = QStringLiteral("/itm/") + a->answerWith;
            break;
        case FakeAuction::Address::NoItem:
            location = QStringLiteral("/aw-cgi/eBayISAPI.dll?ViewItem&id=") + a->answerWith;
            break;
        }
    } else if (a->moved && !r.path.startsWith(QLatin1String("/ws/"))) {
        location = QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=") + a->item;
    } else {
        return false;
    }
    *answer = {302, QByteArray(), "Location: " + location.toUtf8() + "\r\n"};
    return true;
}

FakeFault FakeSite::takeFault(const QString& command) {
    // The command's own fault is looked at first, then the one stored under the empty key, which
    // catches any command. Entries of kind None are skipped. A positive `times` counts down and
    // removes the entry at zero, while zero or less keeps it forever.
    for (const QString& key : {command, QString()}) {
        auto it = m_faults.find(key);
        if (it == m_faults.end() || it->kind == FakeFault::None)
            continue;
        FakeFault f = *it;
        if (it->times > 0 && --it->times == 0)
            m_faults.erase(it);
        return f;
    }
    return {};
}

FakeSite::Answer FakeSite::answerFor(const FakeRequest& r) const {
    // Checks run in order: the root page, a 404 for any other path, pages the test set for the
    // command, then the built-in commands.
    if (r.path == QLatin1String("/") || r.path.isEmpty())
        return {200, page(QStringLiteral("eBay"), QStringLiteral("<h1>Welcome to eBay</h1>")).toLatin1()};
    if (!r.path.endsWith(QLatin1String("/eBayISAPI.dll"), Qt::CaseInsensitive) &&
        !r.path.startsWith(QLatin1String("/itm/")))
        return {404, page(QStringLiteral("Not found"), QStringLiteral("<h1>Not found</h1>")).toLatin1()};
    if (m_pages.contains(r.command))
        return {200, m_pages.value(r.command).toLatin1()};
    const QString item = requestedItem(r);
    const auto it = m_auctions.find(item);
    const bool known = it != m_auctions.end();
    const QByteArray unknownItem =
        page(QStringLiteral("eBay - invalid item"),
             QStringLiteral(
                 "<p>The item you requested (%1) is invalid, still pending, or no longer in our database.</p>")
                 .arg(item.toHtmlEscaped()))
            .toLatin1();
    if (r.command == QLatin1String("TimeShow"))
        return {200, timePage().toLatin1()};
    if (r.command == QLatin1String("ViewItem")) {
        if (!known)
            return {200, unknownItem};
        if (!it->strayByte)
            return {200, itemPage(*it).toLatin1()};
        QByteArray bytes = itemPage(*it).toUtf8();
        // A 0xff byte, never valid in UTF-8, is placed just after "<p>Description", which is 14
        // characters long.
        bytes.insert(bytes.indexOf("<p>Description") + 14, '\xff');
        return {200, bytes};
    }
    if (r.command == QLatin1String("MakeBid"))
        return {200, known ? bidFormPage(*it).toLatin1() : unknownItem};
    if (r.command == QLatin1String("BidResult"))
        return {200, known ? bidAnswerPage(*it, QString(), QString()).toUtf8() : unknownItem};
    if (r.command == QLatin1String("AcceptBid")) {
        if (!known)
            return {200, unknownItem};
        // confirmWith sends the bid on to the result page of another item.
        if (!it->confirmWith.isEmpty())
            return {302, QByteArray(),
                    "Location: /aw-cgi/eBayISAPI.dll?BidResult&item=" + it->confirmWith.toUtf8() + "\r\n"};
        const QString user = r.value(QStringLiteral("userid"));
        const QString pass = r.value(QStringLiteral("pass"));
        // An auction with no bidKey rejects every bid as an expired form. When no accounts are
        // set, any user and password are accepted.
        if (it->bidKey.isEmpty() || r.value(QStringLiteral("key")) != it->bidKey)
            return {200, page(QStringLiteral("eBay - error"),
                              QStringLiteral("<p>This bid could not be accepted: the form has expired.</p>"))
                             .toLatin1()};
        if (!m_accounts.isEmpty() && m_accounts.value(user) != pass)
            return {200, page(QStringLiteral("eBay - error"),
                              QStringLiteral("<p>The User ID or password you entered is incorrect.</p>"))
                             .toLatin1()};
        return {200, bidAnswerPage(*it, user, pass, r.rawQuery).toUtf8()};
    }
    if (Answer member; memberAnswer(r, &member))
        return member;
    if (Answer relist; relistAnswer(r, &relist))
        return relist;
    return {200, page(QStringLiteral("eBay - unknown request"), QStringLiteral("<p>Unknown request.</p>")).toLatin1()};
}

// Each header in answer.headers must end with "\r\n". Connection: close and disconnectFromHost()
// end the exchange once the written data has gone out.
void FakeSite::send(QTcpSocket* socket, const Answer& answer) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    out += "Content-Type: text/html\r\nConnection: close\r\n" + answer.headers +
           "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n" + answer.body;
    socket->write(out);
    socket->disconnectFromHost();
}

// Keeps about a MiB waiting in the socket: more filler is made only as the client reads.
void FakeSite::sendEndless(QTcpSocket* socket, const Answer& answer) {
    socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) +
                  "\r\nContent-Type: text/html\r\nConnection: close\r\n" + answer.headers + "\r\n" +
                  answer.body.left(footerStart(answer.body)));
    ++m_endlessOpen;
    connect(socket, &QTcpSocket::disconnected, this, [this] { --m_endlessOpen; });
    const auto pump = [this, socket] {
        static const QByteArray piece = filler(64 * 1024);
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (qint64(1) << 20)) {
            if (m_endlessSent >= EndlessCap) {
                socket->abort();
                return;
            }
            socket->write(piece);
            m_endlessSent += piece.size();
        }
    };
    // Each bytesWritten tops the queue up again, so filler is made only as the client reads.
    connect(socket, &QTcpSocket::bytesWritten, this, pump);
    pump();
}

} // namespace lw::test
