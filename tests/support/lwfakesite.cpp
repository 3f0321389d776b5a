// lwfakesite: the fake auction site as a program a person can start, to try the parse
// engine (or the whole program) without reaching the real site.
//
//   lwfakesite [--port N] [--offset SECONDS] [--zone PST] [--time-zone TEXT]
//              [--auctions FILE.json] [--auction ITEM[:ANSWER[:MINUTES]]]...
//              [--fault COMMAND:KIND[:ARG]]... [--email USER:ADDRESS]... [--echo FORM[,FORM]...]
//              [--redirect ITEM:OTHER[:once][:itm|:noitem]]... [--moved ITEM]...
//              [--no-item-number ITEM]... [--head-ends ITEM]... [--title ITEM:HTML]...
//              [--stray-byte ITEM]... [--charset ITEM:NAME]... [--confirm-redirect ITEM:OTHER]...
//              [--mentions ITEM:OTHER]... [--time-12h]
//              [--write-settings]
//
// --write-settings stores the site's address in the seven host settings (and as the page
// the connection test opens) of the Lotwise whose data LOTWISE_HOME names, or the user's.
// ANSWER is confirmed, congratulations, outbid, reserve, notconfirmed or unexpected;
// MINUTES is the time left (default 60). KIND is slow (ARG ms), error (ARG status),
// drop, close, malformed, truncated, huge (the page made ARG bytes long, default 9 MiB) or
// endless (the page, then filler without end); COMMAND is a page's command word (TimeShow,
// ViewItem, ViewBids, ...) or * .
// --echo makes every bid answer echo the password the bid carried in each FORM named
// (FakeSiteEcho.h: typed, percent, percent3, windows-1252, base64-percent, base64-query,
// base64-in-address).
// FILE.json holds a list of objects with the fields of an auction: item, title, price,
// quantity, bids, minutesLeft, seller, sellerRating, highBidder, bidKey, answer, wonBy
// (the account whose page of items bid on lists it as won) and bids (the bid history: a
// list of objects with bidder, rating, amount, quantity and minutesAgo). A Dutch auction's
// winners page lists its bid history. Each seller's listed items are the auctions it sells.
// The odd answers to an item's page (--redirect, --moved, --no-item-number, --head-ends,
// --title, --stray-byte, --charset) are the fields answerWith (with answerWithTimes and
// answerWithAddress: "query", "itm" or "noitem"), moved, namesNoItem, headEnds, titleHtml,
// strayByte and charset of FILE.json as well, and --confirm-redirect its field confirmWith.
// --mentions puts beside the own words of ITEM's bid form and bid result what real ones carry
// of other items, naming OTHER (a similar-items strip, a tracking script, "Item 1 of 8").
#include "tests/support/FakeSite.h"
#include "tests/support/FakeSiteEcho.h"

#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

using lw::test::FakeAuction;
using lw::test::FakeFault;
using lw::test::FakeSite;

namespace {

// Every line of the banner and of the request log goes through this one stream on stdout, so each
// flush empties the same buffer; being a function-local static, it is built on first use and lives
// until the program exits.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

// Prints the message after the program's name on stderr and ends the process with status 2; being
// noreturn, callers such as addressForm need no return after calling it.
[[noreturn]] void fail(const QString& message) {
    QTextStream(stderr) << "lwfakesite: " << message << Qt::endl;
    std::exit(2);
}

// Maps the words "query", "itm" and "noitem" to the address forms of a redirect; any other word
// ends the program. The JSON field answerWithAddress and the flags of --redirect both go through
// here.
FakeAuction::Address addressForm(const QString& word) {
    if (word == QLatin1String("query"))
        return FakeAuction::Address::Query;
    if (word == QLatin1String("itm"))
        return FakeAuction::Address::ItmPath;
    if (word == QLatin1String("noitem"))
        return FakeAuction::Address::NoItem;
    fail(QStringLiteral("unknown address form \"%1\"").arg(word));
}

FakeAuction auctionFromJson(const QJsonObject& o, const QDateTime& siteNow) {
    FakeAuction a;
    // Read through toVariant so that a JSON number such as 1001 gives "1001"; QJsonValue::toString
    // on a number gives an empty string and would end the program here.
    a.item = o.value(QStringLiteral("item")).toVariant().toString();
    if (a.item.isEmpty())
        fail(QStringLiteral("an auction without \"item\""));
    a.title = o.value(QStringLiteral("title")).toString(a.title);
    a.price = o.value(QStringLiteral("price")).toDouble(a.price);
    a.quantity = o.value(QStringLiteral("quantity")).toInt(a.quantity);
    a.bids = o.value(QStringLiteral("bids")).toInt(a.bids);
    // minutesLeft defaults to 60 and may be fractional: 1.5 gives an end 90 seconds after siteNow;
    // a negative value puts the end in the past.
    a.end = siteNow.addSecs(qint64(o.value(QStringLiteral("minutesLeft")).toDouble(60) * 60));
    a.seller = o.value(QStringLiteral("seller")).toString(a.seller);
    a.sellerRating = o.value(QStringLiteral("sellerRating")).toInt(a.sellerRating);
    a.highBidder = o.value(QStringLiteral("highBidder")).toString(a.highBidder);
    a.bidKey = o.value(QStringLiteral("bidKey")).toString(a.bidKey);
    a.wonBy = o.value(QStringLiteral("wonBy")).toString();
    a.answerWith = o.value(QStringLiteral("answerWith")).toVariant().toString();
    // -1 when absent, the same value --redirect sets when "once" is not among its flags; 1 is what
    // "once" sets.
    a.answerWithTimes = o.value(QStringLiteral("answerWithTimes")).toInt(-1);
    a.moved = o.value(QStringLiteral("moved")).toBool();
    a.namesNoItem = o.value(QStringLiteral("namesNoItem")).toBool();
    a.headEnds = o.value(QStringLiteral("headEnds")).toBool();
    a.titleHtml = o.value(QStringLiteral("titleHtml")).toString();
    a.strayByte = o.value(QStringLiteral("strayByte")).toBool();
    // Absent means "query"; an unknown word ends the program through addressForm.
    a.answerWithAddress = addressForm(o.value(QStringLiteral("answerWithAddress")).toString(QStringLiteral("query")));
    a.confirmWith = o.value(QStringLiteral("confirmWith")).toVariant().toString();
    a.charset = o.value(QStringLiteral("charset")).toString();
    // The key "bids" is read twice: as a number for the count above and as a list here. A number
    // yields an empty array and so no history; a list leaves the count at its default, since toInt
    // on an array gives the fallback.
    for (const QJsonValue v : o.value(QStringLiteral("bids")).toArray()) {
        const QJsonObject b = v.toObject();
        // Rating falls back to 0 and quantity to 1; the time of the bid lies minutesAgo before
        // siteNow, so 2.5 gives 150 seconds earlier.
        a.bidHistory.append({b.value(QStringLiteral("bidder")).toString(), b.value(QStringLiteral("rating")).toInt(),
                             b.value(QStringLiteral("amount")).toDouble(), b.value(QStringLiteral("quantity")).toInt(1),
                             siteNow.addSecs(-qint64(b.value(QStringLiteral("minutesAgo")).toDouble() * 60))});
    }
    // A quantity above 1 makes it a Dutch auction, whose winners page lists the same entries as
    // the bid history.
    if (a.quantity > 1)
        a.dutchWinners = a.bidHistory;
    // Absent means "confirmed"; a word bidAnswerFromString does not know ends the program.
    const QString answer = o.value(QStringLiteral("answer")).toString(QStringLiteral("confirmed"));
    if (!lw::test::bidAnswerFromString(answer, &a.answer))
        fail(QStringLiteral("unknown answer \"%1\"").arg(answer));
    return a;
}

// Turns KIND and ARG of --fault into a FakeFault. Only slow, error and huge read ARG, with the
// defaults 5000 ms, status 500 and 9 MiB when it is empty; ARG that is not a number reads as 0.
FakeFault faultFromText(const QString& kind, const QString& arg) {
    FakeFault f;
    if (kind == QLatin1String("slow")) {
        f.kind = FakeFault::Slow;
        f.delayMs = arg.isEmpty() ? 5000 : arg.toInt();
    } else if (kind == QLatin1String("error")) {
        f.kind = FakeFault::HttpError;
        f.status = arg.isEmpty() ? 500 : arg.toInt();
    } else if (kind == QLatin1String("drop")) {
        f.kind = FakeFault::Drop;
    } else if (kind == QLatin1String("close")) {
        f.kind = FakeFault::Close;
    } else if (kind == QLatin1String("malformed")) {
        f.kind = FakeFault::Malformed;
    } else if (kind == QLatin1String("truncated")) {
        f.kind = FakeFault::Truncated;
    } else if (kind == QLatin1String("huge")) {
        f.kind = FakeFault::Padded;
        // 9 shifted left by 20 is 9 × 1,048,576 = 9,437,184 bytes.
        f.bytes = arg.isEmpty() ? qint64(9) << 20 : arg.toLongLong();
    } else if (kind == QLatin1String("endless")) {
        f.kind = FakeFault::Endless;
    } else {
        fail(QStringLiteral("unknown fault \"%1\"").arg(kind));
    }
    return f;
}

// The log never shows a password.
QString masked(QString query) {
    // Matches "pass=" at the start of the query or after an "&", in any case, up to the next "&";
    // \1 puts the separator back. "user=a&PASS=x&b=1" becomes "user=a&pass=****&b=1". "passwd=" is
    // not matched. Static, so it is compiled once.
    static const QRegularExpression pass(QStringLiteral("(^|&)pass=[^&]*"), QRegularExpression::CaseInsensitiveOption);
    return query.replace(pass, QStringLiteral("\\1pass=****"));
}

} // namespace

// Options are read first, then the auctions are made, then the odd answers are laid on them (they
// need the auctions to exist), then faults; only after that does the site listen, print its
// settings and log requests until the event loop ends.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lwfakesite"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A fake auction site on 127.0.0.1 for trying Lotwise."));
    parser.addHelpOption();
    // Defaults to 8080; 0 lets the system choose, and the address printed below shows which port
    // it chose.
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                      QStringLiteral("N"), QStringLiteral("8080")});
    parser.addOption({QStringLiteral("offset"), QStringLiteral("Seconds the site's clock runs ahead of this machine."),
                      QStringLiteral("SECONDS"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("zone"), QStringLiteral("Time zone name printed after times."),
                      QStringLiteral("ZONE"), QStringLiteral("PST")});
    parser.addOption(
        {QStringLiteral("auctions"), QStringLiteral("JSON file with a list of auctions."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("auction"),
                      QStringLiteral("An auction: ITEM[:ANSWER[:MINUTES]]. ANSWER: confirmed, congratulations, outbid, "
                                     "reserve, notconfirmed or unexpected; MINUTES left, default 60."),
                      QStringLiteral("SPEC")});
    parser.addOption({QStringLiteral("fault"),
                      QStringLiteral("A fault: COMMAND:KIND[:ARG]. COMMAND: TimeShow, ViewItem, MakeBid, AcceptBid, "
                                     "ReturnUserEmail, ViewBids, ViewBidsDutchHighBidder, ViewListedItems, "
                                     "MyeBayItemsBiddingOn or *; "
                                     "KIND: slow (ARG ms), error (ARG status), drop, close, malformed, truncated, "
                                     "huge (ARG bytes long, default 9 MiB) or endless."),
                      QStringLiteral("SPEC")});
    parser.addOption({QStringLiteral("email"),
                      QStringLiteral("A member's e-mail address as the contact page shows it: USER:ADDRESS (an "
                                     "empty ADDRESS: not visible)."),
                      QStringLiteral("SPEC")});
    parser.addOption({QStringLiteral("echo"),
                      QStringLiteral("Every bid answer echoes the password in each of these forms: ") +
                          lw::test::EchoFormNames().join(QStringLiteral(", ")) + u'.',
                      QStringLiteral("FORM,...")});
    parser.addOption({QStringLiteral("time-zone"),
                      QStringLiteral("The text the official time page prints after its time, in place of the zone "
                                     "(\"\" prints none, \" \" a trailing blank)."),
                      QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("redirect"),
                      QStringLiteral("ITEM:OTHER[:once][:itm|:noitem]: the page of ITEM is answered with a redirect "
                                     "to the page of item OTHER (another's or its own), always or once, at "
                                     "\"...?ViewItem&item=OTHER\", at \"/itm/OTHER\" (itm) or at an address "
                                     "that names no item, \"...?ViewItem&id=OTHER\" (noitem)."),
                      QStringLiteral("SPEC")});
    parser.addOption({QStringLiteral("moved"),
                      QStringLiteral("The page of ITEM is answered with a redirect to its own page at another "
                                     "address."),
                      QStringLiteral("ITEM")});
    parser.addOption({QStringLiteral("no-item-number"), QStringLiteral("The page of ITEM names no item number."),
                      QStringLiteral("ITEM")});
    parser.addOption({QStringLiteral("head-ends"),
                      QStringLiteral("The page of ITEM has \"sends\" in a script and \"Offer Ends <a date>\" in a "
                                     "description tag, before its title."),
                      QStringLiteral("ITEM")});
    parser.addOption({QStringLiteral("title"),
                      QStringLiteral("ITEM:HTML: the title of ITEM as its page writes it, entities and all "
                                     "(\"Tom &amp; Jerry &eacute;t&eacute; &#8364;5\")."),
                      QStringLiteral("SPEC")});
    parser.addOption({QStringLiteral("stray-byte"),
                      QStringLiteral("The page of ITEM is sent as UTF-8 with one byte that is no part of it."),
                      QStringLiteral("ITEM")});
    parser.addOption({QStringLiteral("charset"),
                      QStringLiteral("ITEM:NAME: the page of ITEM names the charset NAME (windows-1252, ISO-8859-1) "
                                     "in its head; the characters U+0080 to U+00FF of its --title go as their single "
                                     "bytes (--title $'1001:\\xc2\\x80 5' sends the byte 0x80)."),
                      QStringLiteral("SPEC")});
    parser.addOption({QStringLiteral("confirm-redirect"),
                      QStringLiteral("ITEM:OTHER: the bid confirmation of ITEM is answered with a redirect to the bid "
                                     "result of item OTHER (\"Your bid on item OTHER is confirmed.\")."),
                      QStringLiteral("SPEC")});
    parser.addOption({QStringLiteral("mentions"),
                      QStringLiteral("ITEM:OTHER: the bid form and bid result of ITEM carry beside their own words "
                                     "what real ones do of other items, naming OTHER: a similar-items strip (\"Brass "
                                     "lamp, item OTHER\"), a tracking script, \"Item 1 of 8\"."),
                      QStringLiteral("ITEM:OTHER")});
    parser.addOption(
        {QStringLiteral("time-12h"), QStringLiteral("The official time page writes its time in 12 hours with AM or PM "
                                                    "(\"01:33:03 PM\").")});
    parser.addOption({QStringLiteral("write-settings"), QStringLiteral("Point Lotwise's site settings at this site.")});
    // Handles --help and stops the program on an unknown option or a missing value before any site
    // is made.
    parser.process(app);

    FakeSite site;
    // The offset is set before siteTime is read, so the auctions' end times below already use the
    // shifted clock.
    site.setClockOffset(parser.value(QStringLiteral("offset")).toLongLong());
    site.setTimeZoneName(parser.value(QStringLiteral("zone")));
    // Taken once, so every auction from the file and from --auction counts its minutes from the
    // same instant.
    const QDateTime now = site.siteTime();
    // Empty pieces are skipped, so "typed,,percent" names two forms; every name is checked before
    // any auction is added.
    const QStringList echoForms = parser.value(QStringLiteral("echo")).split(u',', Qt::SkipEmptyParts);
    for (const QString& form : echoForms)
        if (!lw::test::EchoFormNames().contains(form))
            fail(QStringLiteral("unknown echo form \"%1\"").arg(form));
    // Both the file and --auction go through here, so --echo reaches every auction whichever way
    // it was given.
    const auto add = [&](FakeAuction a) {
        if (!echoForms.isEmpty())
            a.echo = lw::test::EchoOf(echoForms);
        site.addAuction(a);
    };

    // The file is read in full; an unreadable file or JSON that is not a list ends the program. A
    // list element that is not an object becomes an empty object and stops the program as having
    // no "item".
    if (parser.isSet(QStringLiteral("auctions"))) {
        QFile f(parser.value(QStringLiteral("auctions")));
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(f.fileName()));
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (!doc.isArray())
            fail(QStringLiteral("%1 is not a JSON list: %2").arg(f.fileName(), err.errorString()));
        for (const QJsonValue v : doc.array())
            add(auctionFromJson(v.toObject(), now));
    }
    // "1001:outbid:5" gives item 1001, answer outbid and 5 minutes left. The spec is built into a
    // JSON object so that it takes the same defaults and checks as the file.
    for (const QString& spec : parser.values(QStringLiteral("auction"))) {
        const QStringList p = spec.split(u':');
        QJsonObject o{{QStringLiteral("item"), p.value(0)}};
        if (p.size() > 1)
            o.insert(QStringLiteral("answer"), p[1]);
        if (p.size() > 2)
            o.insert(QStringLiteral("minutesLeft"), p[2].toDouble());
        add(auctionFromJson(o, now));
    }
    // Looks up an auction by item, ending the program if there is none. Because every option below
    // runs after all auctions are added, the order of options on the command line does not matter.
    const auto odd = [&](const QString& item) {
        FakeAuction* a = site.auction(item);
        if (!a)
            fail(QStringLiteral("no auction \"%1\"").arg(item));
        return a;
    };
    // "1001:1002:once:itm" answers item 1001 with a redirect to 1002, once, at the /itm/ address.
    // Without OTHER the redirect target is empty; when both itm and noitem are given, the last one
    // wins.
    for (const QString& spec : parser.values(QStringLiteral("redirect"))) {
        const QStringList p = spec.split(u':');
        FakeAuction* a = odd(p.value(0));
        a->answerWith = p.value(1);
        const QStringList flags = p.mid(2);
        a->answerWithTimes = flags.contains(QLatin1String("once")) ? 1 : -1;
        for (const QString& flag : flags)
            if (flag != QLatin1String("once"))
                a->answerWithAddress = addressForm(flag);
    }
    for (const QString& spec : parser.values(QStringLiteral("charset")))
        odd(spec.section(u':', 0, 0))->charset = spec.section(u':', 1);
    for (const QString& spec : parser.values(QStringLiteral("confirm-redirect")))
        odd(spec.section(u':', 0, 0))->confirmWith = spec.section(u':', 1);
    for (const QString& items : parser.values(QStringLiteral("mentions")))
        odd(items.section(u':', 0, 0))->bidPagesMore = lw::test::OtherItemsMentions(items.section(u':', 1));
    // The 12-hour time page is a setting of the whole site, not of one auction.
    if (parser.isSet(QStringLiteral("time-12h")))
        site.setTimePageTwelveHours(true);
    // Each of these flags names one item, and giving it twice has the same effect as giving it
    // once.
    for (const QString& item : parser.values(QStringLiteral("moved")))
        odd(item)->moved = true;
    for (const QString& item : parser.values(QStringLiteral("no-item-number")))
        odd(item)->namesNoItem = true;
    for (const QString& item : parser.values(QStringLiteral("head-ends")))
        odd(item)->headEnds = true;
    for (const QString& spec : parser.values(QStringLiteral("title")))
        odd(spec.section(u':', 0, 0))->titleHtml = spec.section(u':', 1);
    for (const QString& item : parser.values(QStringLiteral("stray-byte")))
        odd(item)->strayByte = true;
    // isSet tells an empty TEXT, which prints no zone, apart from the option not being given,
    // which keeps the zone of --zone.
    if (parser.isSet(QStringLiteral("time-zone")))
        site.setTimePageZone(parser.value(QStringLiteral("time-zone")));
    // An empty ADDRESS after the colon makes the member's address not visible on the contact page.
    for (const QString& spec : parser.values(QStringLiteral("email")))
        site.setMemberEmail(spec.section(u':', 0, 0), spec.section(u':', 1));
    // "ViewItem:slow:200" delays that command's pages by 200 ms; "*" becomes an empty command,
    // which the help text offers for every command. Only the third piece is ARG, and anything
    // after a further colon is dropped.
    for (const QString& spec : parser.values(QStringLiteral("fault"))) {
        const QStringList p = spec.split(u':');
        const QString command = p.value(0) == QLatin1String("*") ? QString() : p.value(0);
        site.setFault(command, faultFromText(p.value(1), p.value(2)));
    }

    // A port the site cannot listen on ends the program with status 2 before anything is printed
    // on stdout.
    if (!site.listen(static_cast<quint16>(parser.value(QStringLiteral("port")).toUInt())))
        fail(QStringLiteral("cannot listen on port %1").arg(parser.value(QStringLiteral("port"))));

    // Without --write-settings the same lines are only printed, for a person to copy into
    // Lotwise's settings.
    const bool write = parser.isSet(QStringLiteral("write-settings"));
    out() << "Lotwise fake auction site on http://" << site.hostAndPort() << "/\n"
          << (write ? "Lotwise's settings (section ProcessManager) now point at it:\n"
                    : "Point Lotwise at it with these settings (section ProcessManager):\n");
    const QString section = QStringLiteral("ProcessManager");
    QList<std::pair<QString, QString>> settings;
    // The seven host settings all get the bare address, while ConnectionTestSites below gets the
    // same address with a trailing slash, as a page to open.
    for (const char* key :
         {"ItemHost", "ListingsHost", "SignInHost", "BidderItemsHost", "RelistingHost", "FeedbackHost", "ContactHost"})
        settings.append({QLatin1String(key), QStringLiteral("http://") + site.hostAndPort()});
    settings.append({QStringLiteral("ConnectionTestSites"), QStringLiteral("http://") + site.hostAndPort() + u'/'});
    for (const auto& [key, value] : settings) {
        if (write)
            LWTypeLibrary::LWSetSetting(section, key, value);
        out() << "  " << key << "=" << value << "\n";
    }
    // The empty zone text and trimmed() keep the line free of leading or trailing blanks; the
    // flush shows the banner at once even when stdout goes to a pipe.
    out() << "Site time " << FakeSite::longDateText(site.siteTime(), QStringLiteral("")).trimmed()
          << ". Requests as they arrive:\n"
          << Qt::flush;

    // The time the log starts; each request shows the milliseconds since then, right-aligned in
    // eight places, beside the site's own clock.
    const qint64 started = lw::Clock::instance().monotonicMs();
    // Each request is written and flushed as it arrives, with its query passed through masked so
    // no password reaches the log.
    QObject::connect(&site, &FakeSite::requestArrived, [&](const lw::test::FakeRequest& r) {
        out() << QStringLiteral("+%1 ms  site %2  %3 %4%5\n")
                     .arg(r.monotonicMs - started, 8)
                     .arg(r.siteTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), r.method, r.path,
                          r.rawQuery.isEmpty() ? QString() : u'?' + masked(r.rawQuery))
              << Qt::flush;
    });
    // The site answers only while the event loop runs, until the process is stopped.
    return app.exec();
}
