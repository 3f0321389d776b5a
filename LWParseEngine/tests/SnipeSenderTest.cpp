#include "LWParseEngine/tests/SnipeSenderFixture.h"
#include "tests/support/FakeSiteEcho.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "platform/Secrets.h"

#include <QDir>
#include <QLocale>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>

using lw::test::BidAnswer;
using lw::test::FakeFault;
using LWParseEngine::cSnipeSender;

namespace {

using lw::test::kNoConnection;
using lw::test::kNoKey;
using lw::test::kOutbid;
using lw::test::kPassword;
using lw::test::kPerfect;

class SnipeSenderTest : public lw::test::SnipeSenderFixture {};

TEST_F(SnipeSenderTest, AFullBidAsksForTheFormThenConfirmsAndRecordsTheSuccess) {
    struct GermanLocale { // a comma would be this locale's decimal separator
        GermanLocale() { QLocale::setDefault(QLocale(QLocale::German)); }
        ~GermanLocale() { QLocale::setDefault(QLocale::c()); }
    } german;
    clock.clock.advance(4000);
    send();
    ASSERT_TRUE(lw::test::waitFor([&] { return executed.size() >= 2; }));
    ASSERT_TRUE(waitShown());

    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].rawQuery, QStringLiteral("MakeBid&item=1001&maxbid=12.50"));
    EXPECT_EQ(requests[1].rawQuery,
              QStringLiteral("AcceptBid&item=1001&key=k3yAbC9&maxbid=12.50&quant=1&userid=bob&pass=p%26ss%20w0rd"));
    EXPECT_EQ(requests[1].value(QStringLiteral("pass")), kPassword);

    EXPECT_EQ(snipe(),
              (QVariantList{QStringLiteral("SUCCESSFULLY SENT"), lw::wallTime(2026, 1, 15, 12, 0, 4), kPerfect}));
    EXPECT_EQ(executed, (QStringList{QStringLiteral("REFRESHSNIPES"), QStringLiteral("SNIPEBASKETUPDATE")}));
    EXPECT_TRUE(sawStatus(QStringLiteral("Confirming Snipe Request: 1001...")));
    EXPECT_EQ(statuses.last(), kPerfect);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QLatin1String("is confirmed")));
    // The answer echoed it, also HTML-escaped in a form field.
    EXPECT_FALSE(shown[0].contains(kPassword));
    EXPECT_FALSE(shown[0].contains(kPassword.toHtmlEscaped()));
}

TEST_F(SnipeSenderTest, EachAnswerGivesItsStatusAndComment) {
    const struct {
        BidAnswer answer;
        const char* status;
        const char* comment;
    } cases[] = {
        {BidAnswer::Congratulations, "SUCCESSFULLY SENT", "Snipe was sent perfectly.  No problems to report."},
        {BidAnswer::Outbid, "ERROR SENDING", "Snipe was sent, but another bidder had a higher bid in reserve."},
        {BidAnswer::ReserveNotMet, "ERROR SENDING",
         "Snipe was sent, but the seller had a reserve price you did not meet."},
        {BidAnswer::NotConfirmed, "ERROR SENDING", "Snipe was sent, but an unexpected response came back from eBay."},
        {BidAnswer::Unexpected, "ERROR SENDING", "Snipe was sent, but an unexpected response came back from eBay."},
    };
    for (const auto& c : cases) {
        run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING'"));
        executed.clear();
        shown.clear();
        site.auction(QStringLiteral("1001"))->answer = c.answer;
        send();
        ASSERT_TRUE(waitOutcome());
        EXPECT_EQ(snipe().value(0).toString(), QLatin1String(c.status)) << c.comment;
        EXPECT_EQ(snipe().value(2).toString(), QLatin1String(c.comment));
        EXPECT_EQ(executed.contains(QStringLiteral("SNIPEBASKETUPDATE")),
                  QLatin1String(c.status) == QLatin1String("SUCCESSFULLY SENT"));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_FALSE(shown[0].contains(kPassword));
        // A failed bid's answer is kept in Reports for the user, without the password it echoed.
        const bool failed = QLatin1String(c.status) != QLatin1String("SUCCESSFULLY SENT");
        EXPECT_EQ(QFile::exists(report()), failed) << c.comment;
        QFile kept(report());
        if (failed && kept.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(kept.readAll());
            EXPECT_FALSE(text.contains(kPassword) || text.contains(kPassword.toHtmlEscaped())) << c.comment;
        }
        QFile::remove(report());
    }
}

// The mask of a long answer takes a while: by the time it begins, the row, the marks file,
// the basket's update and the status line have the outcome, and the window's thread goes on
// while it runs (held here until the test lets it go). The page is shown, and a failure's
// kept, only once masked.
TEST_F(SnipeSenderTest, TheOutcomeIsWrittenBeforeTheAnswerIsMaskedAndTheMaskRunsOffTheWindowsThread) {
    const struct {
        BidAnswer answer;
        const char* status;
        QString comment;
        QStringList requested;
    } cases[] = {
        {BidAnswer::Confirmed,
         "SUCCESSFULLY SENT",
         kPerfect,
         {QStringLiteral("REFRESHSNIPES"), QStringLiteral("SNIPEBASKETUPDATE")}},
        {BidAnswer::Outbid, "ERROR SENDING", kOutbid, {QStringLiteral("REFRESHSNIPES")}},
    };
    const QString database = home.file(QStringLiteral("database.mdb"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING', Sni_SystemComments = NULL"));
        QFile::remove(report());
        site.auction(QStringLiteral("1001"))->answer = c.answer;
        executed.clear();
        statuses.clear();
        shown.clear();
        std::atomic<bool> begun{false};
        std::atomic<bool> onWindowsThread{false};
        QString rowWhenBegun; // read by the mask's thread, through a connection of its own
        QSemaphore letGo;
        LWParseEngine::MaskedPages::SetMaskStartHookForTesting([&] {
            auto own = lw::ado::Connection::create();
            own->Open(database);
            auto rs = own->Execute(QStringLiteral("SELECT Sni_Status FROM Snipes WHERE Sni_Auction = '1001'"), {},
                                   nullptr, lw::ado::adCmdText);
            rowWhenBegun = rs->Collect(0).toString();
            rs.reset();
            own->Close();
            onWindowsThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            begun = true;
            if (!onWindowsThread) // the window's thread would wait for itself
                letGo.tryAcquire(1, 10000);
        });
        send();
        ASSERT_TRUE(lw::test::waitFor([&] { return begun.load(); }));
        EXPECT_EQ(rowWhenBegun, QString::fromLatin1(c.status));
        EXPECT_FALSE(onWindowsThread.load());
        EXPECT_EQ(snipe().value(2).toString(), c.comment);
        EXPECT_FALSE(LWParseEngine::SendingMarks::IsMarked(db, QStringLiteral("1001"), QStringLiteral("bob")));
        EXPECT_EQ(executed, c.requested);
        EXPECT_EQ(statuses.last(), c.comment);
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_FALSE(QFile::exists(report()));
        letGo.release();
        ASSERT_TRUE(waitShown());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_FALSE(shown[0].contains(kPassword));
        EXPECT_EQ(QFile::exists(report()), c.requested.size() == 1);
        LWParseEngine::MaskedPages::SetMaskStartHookForTesting({});
    }
}

// The program ends while a failed bid's answer is being masked: the end waits for it, so the
// answer is kept in Reports, masked; the relay the page was to be shown through is gone by
// the time the window's thread comes to it, and nothing is shown through it.
TEST_F(SnipeSenderTest, AnEndWhileTheAnswerIsMaskedKeepsItsReportAndShowsNothingAfter) {
    site.auction(QStringLiteral("1001"))->answer = BidAnswer::Outbid;
    site.auction(QStringLiteral("1001"))->echo = lw::test::EchoOf({QStringLiteral("typed")});
    // The sender of a component whose relay ends with the program.
    auto relay = std::make_unique<LWTypeLibrary::cLinker>();
    LWProcessManager::RouteLinker(*relay, &downloads, nullptr);
    QStringList shownThere;
    QObject::connect(relay->events(), &LWTypeLibrary::cLinkerEvents::NavigateText,
                     [&](QString& h) { shownThere << h; });
    QObject::connect(relay->events(), &LWTypeLibrary::cLinkerEvents::ExecuteProcess,
                     [&](QString& k) { executed << k; });
    LWTypeLibrary::cComponentContext component;
    component.SetLinker(relay.get());
    component.SetConnection(db);
    std::atomic<bool> begun{false};
    QSemaphore letGo;
    LWParseEngine::MaskedPages::SetMaskStartHookForTesting([&] {
        begun = true;
        letGo.tryAcquire(1, 10000);
    });
    auto s = std::make_shared<cSnipeSender>(component);
    s->SetAuction(QStringLiteral("1001"));
    s->SetBidder(QStringLiteral("bob"));
    s->SetPassword(lw::protectSecret(kPassword));
    s->SetMaxBid(12.5);
    relay->DownloadRequested(s);
    s.reset();
    ASSERT_TRUE(lw::test::waitFor([&] { return begun.load(); }));
    EXPECT_EQ(snipe().value(0).toString(), QStringLiteral("ERROR SENDING"));
    letGo.release();
    LWParseEngine::MaskedPages::FinishBeforeEnd(); // as the parse engine's end does
    QFile kept(report());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(kept.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("You have been outbid")));
    EXPECT_FALSE(text.contains(kPassword));
    relay.reset();
    component.Reset();
    ASSERT_TRUE(waitShown());
    EXPECT_TRUE(shownThere.isEmpty());
}

// A failed bid's answer that cannot be kept in Reports (a folder stands where its file
// would go) costs the outcome nothing: the row and the status line have it first, and the
// status line then says why the page was not kept; the page is shown all the same.
TEST_F(SnipeSenderTest, AnAnswerThatCannotBeKeptIsSaidAfterTheOutcome) {
    site.auction(QStringLiteral("1001"))->answer = BidAnswer::Outbid;
    ASSERT_TRUE(QDir().mkpath(report()));
    send();
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(snipe().value(0).toString(), QStringLiteral("ERROR SENDING"));
    const qsizetype said = statuses.indexOf(kOutbid);
    ASSERT_GE(said, 0) << statuses.join(u'\n').toStdString();
    ASSERT_EQ(statuses.size(), said + 2) << statuses.join(u'\n').toStdString();
    EXPECT_TRUE(statuses.last().startsWith(QStringLiteral("The page could not be kept in ") + report() + u':'))
        << statuses.last().toStdString();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].contains(kPassword));
}

TEST_F(SnipeSenderTest, AMissingKeyOrAFailedReadGivesErrorSendingAndTheConfirmationReachesTheSiteOnce) {
    // A connection that closes without an answer after the site read the confirmation must
    // not bring a second confirmation (Qt's HTTP client would send it again); the row says
    // the bid may have been placed, and an error status is told apart from no answer.
    auto fault = [](const char* command, FakeFault::Kind kind) {
        return [command, kind](lw::test::FakeSite& s) {
            FakeFault f;
            f.kind = kind;
            s.setFault(QLatin1String(command), f);
        };
    };
    const QString kNoAnswer =
        QStringLiteral("No answer came to the bid; it may have reached eBay. Check the auction on the site.");
    const struct {
        const char* name;
        std::function<void(lw::test::FakeSite&)> arrange;
        QString comment;
        bool confirmed; // the confirmation was asked for
        bool reported;
    } cases[] = {
        {"no key", [](lw::test::FakeSite& s) { s.auction(QStringLiteral("1001"))->bidKey.clear(); }, kNoKey, false,
         true},
        {"bid form answered with an error status", fault("MakeBid", FakeFault::HttpError),
         QStringLiteral("eBay answered the bid request with an error (HTTP 500); no bid was placed."), false, false},
        {"bid form connection reset", fault("MakeBid", FakeFault::Drop), kNoConnection, false, false},
        {"confirmation connection reset", fault("AcceptBid", FakeFault::Drop), kNoAnswer, true, false},
        {"confirmation connection closed", fault("AcceptBid", FakeFault::Close), kNoAnswer, true, false},
        {"confirmation answered with an error status", fault("AcceptBid", FakeFault::HttpError),
         QStringLiteral("eBay answered the bid with an error (HTTP 500). Check the auction on the site."), true, false},
        {"confirmation never answered",
         [](lw::test::FakeSite& s) {
             FakeFault f;
             f.kind = FakeFault::Slow; // held past the stall time
             f.delayMs = 60000;
             s.setFault(QStringLiteral("AcceptBid"), f);
         },
         kNoAnswer, true, false},
    };
    downloads.SetStallSeconds(1); // a bid's read that gets no byte for a second fails
    for (const auto& c : cases) {
        ASSERT_TRUE(sendAfresh(c.arrange)) << c.name;
        EXPECT_EQ(snipe().value(0).toString(), QStringLiteral("ERROR SENDING")) << c.name;
        EXPECT_EQ(snipe().value(2).toString(), c.comment.left(99)) << c.name;
        EXPECT_EQ(site.requests(QStringLiteral("MakeBid")).size(), 1) << c.name;
        EXPECT_EQ(site.requests(QStringLiteral("AcceptBid")).size(), c.confirmed ? 1 : 0) << c.name;
        EXPECT_EQ(QFile::exists(report()), c.reported) << c.name;
        EXPECT_EQ(executed, QStringList{QStringLiteral("REFRESHSNIPES")}) << c.name;
    }
    EXPECT_TRUE(sawStatus(kNoKey)); // the status line shows the comment whole
    EXPECT_TRUE(sawStatus(QStringLiteral("Error Downloading Snipe Information: 1001.")));
}

TEST_F(SnipeSenderTest, AFailedBidFormIsAskedAgainWhileTheAuctionHasTimeLeft) {
    FakeFault f;
    f.kind = FakeFault::HttpError;
    f.times = 2;
    // Asked again only while more than two retry periods are left (the next form and the
    // confirmation each need one), and never for a snipe cancelled meanwhile.
    constexpr qint64 margin = 2 * cSnipeSender::FormRetryMs;
    const struct {
        const char* name;
        qint64 msLeft;
        const char* before; // the row's status when the bid starts
        int forms;
        const char* status;
    } cases[] = {
        {"time left", 60000, "WATCHING", 3, "SUCCESSFULLY SENT"},
        {"too little time left", 1000, "WATCHING", 1, "ERROR SENDING"},
        {"exactly the margin left", margin, "WATCHING", 1, "ERROR SENDING"},
        {"just over the margin left", margin + 1000, "WATCHING", 2, "ERROR SENDING"},
        {"cancelled", 60000, "CANCELLED", 1, "CANCELLED"},
    };
    for (const auto& c : cases) {
        run(QStringLiteral("UPDATE Snipes SET Sni_Status = ?"), {QString::fromLatin1(c.before)});
        run(QStringLiteral("UPDATE WatchAuctions SET WAuc_EndTime = ?"), {clock.clock.now().addMSecs(c.msLeft)});
        site.clearRequests();
        site.setFault(QStringLiteral("MakeBid"), f);
        executed.clear();
        statuses.clear();
        send();
        const QString again = QStringLiteral("Asking again for the bid form of 1001...");
        for (int i = 1; i <= 2; ++i) {
            lw::test::waitFor([&] { return !executed.isEmpty() || statuses.count(again) >= i; });
            clock.clock.advance(cSnipeSender::FormRetryMs);
        }
        ASSERT_TRUE(waitOutcome()) << c.name;
        EXPECT_EQ(site.requests(QStringLiteral("MakeBid")).size(), c.forms) << c.name;
        const bool sent = QLatin1String(c.status) == QLatin1String("SUCCESSFULLY SENT");
        EXPECT_EQ(site.requests(QStringLiteral("AcceptBid")).size(), sent ? 1 : 0) << c.name;
        EXPECT_EQ(snipe().value(0).toString(), QLatin1String(c.status)) << c.name;
        site.clearFaults();
    }
}

// The site answered, at a length past what a bid keeps in memory. The bid form is asked for
// once more at most, and its row names the bound; a confirmation is judged by its start,
// where the site says how the bid went, and is never called unanswered; a success counts
// for its basket. An answer without end is cut at the bound and its connection closed.
TEST_F(SnipeSenderTest, AnAnswerPastTheMemorysBoundIsNamedOrJudgedByItsStart) {
    const QString formTooLarge =
        QStringLiteral("The site's answer was larger than 8 MB, so the bid form could not be read; no bid was placed.");
    const QString sentTooLarge =
        QStringLiteral("Snipe was sent perfectly. The site's answer was larger than 8 MB; its start confirms the bid.");
    const QString mayHaveReached =
        QStringLiteral("The site's answer was larger than 8 MB; the bid may have reached the site. Check the auction.");
    const struct {
        const char* name;
        const char* command;
        FakeFault::Kind kind;
        BidAnswer answer;
        qint64 msLeft;
        int forms;
        int confirmations;
        const char* status;
        QString comment;
    } cases[] = {
        {"bid form", "MakeBid", FakeFault::Padded, BidAnswer::Confirmed, 60000, 2, 0, "ERROR SENDING", formTooLarge},
        {"bid form, no time for another", "MakeBid", FakeFault::Padded, BidAnswer::Confirmed, 1000, 1, 0,
         "ERROR SENDING", formTooLarge},
        {"bid form without end", "MakeBid", FakeFault::Endless, BidAnswer::Confirmed, 60000, 2, 0, "ERROR SENDING",
         formTooLarge},
        {"current high bidder", "AcceptBid", FakeFault::Padded, BidAnswer::Congratulations, 60000, 1, 1,
         "SUCCESSFULLY SENT", sentTooLarge},
        {"outbid", "AcceptBid", FakeFault::Padded, BidAnswer::Outbid, 60000, 1, 1, "ERROR SENDING",
         QStringLiteral("Snipe was sent, but another bidder had a higher bid in reserve.")},
        {"no outcome in its start", "AcceptBid", FakeFault::Padded, BidAnswer::Unexpected, 60000, 1, 1, "ERROR SENDING",
         mayHaveReached},
        {"confirmed without end", "AcceptBid", FakeFault::Endless, BidAnswer::Confirmed, 60000, 1, 1,
         "SUCCESSFULLY SENT", sentTooLarge},
        {"no outcome, without end", "AcceptBid", FakeFault::Endless, BidAnswer::Unexpected, 60000, 1, 1,
         "ERROR SENDING", mayHaveReached},
    };
    const QString again = QStringLiteral("Asking again for the bid form of 1001...");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING', Sni_SystemComments = NULL"));
        run(QStringLiteral("UPDATE WatchAuctions SET WAuc_EndTime = ?"), {clock.clock.now().addMSecs(c.msLeft)});
        site.auction(QStringLiteral("1001"))->answer = c.answer;
        site.clearRequests();
        site.clearFaults();
        FakeFault f;
        f.kind = c.kind;
        f.bytes = qint64(9) << 20;
        site.setFault(QLatin1String(c.command), f);
        QFile::remove(report());
        executed.clear();
        statuses.clear();
        shown.clear();
        const qint64 sentBefore = site.endlessSent();
        send();
        for (int i = 1; i <= 2; ++i) {
            lw::test::waitFor([&] { return !executed.isEmpty() || statuses.count(again) >= i; }, 10000);
            clock.clock.advance(cSnipeSender::FormRetryMs);
        }
        ASSERT_TRUE(waitOutcome());
        lw::test::waitFor([] { return false; }, 200); // a request sent again would arrive meanwhile
        EXPECT_EQ(site.requests(QStringLiteral("MakeBid")).size(), c.forms);
        EXPECT_EQ(site.requests(QStringLiteral("AcceptBid")).size(), c.confirmations);
        EXPECT_EQ(snipe().value(0).toString(), QLatin1String(c.status));
        EXPECT_EQ(snipe().value(2).toString(), c.comment);
        EXPECT_EQ(statuses.last(), c.comment);
        const bool success = QLatin1String(c.status) == QLatin1String("SUCCESSFULLY SENT");
        EXPECT_EQ(executed.count(QStringLiteral("REFRESHSNIPES")), 1);
        EXPECT_EQ(executed.contains(QStringLiteral("SNIPEBASKETUPDATE")), success);
        if (c.confirmations > 0) { // the page shown, and kept for a failure, without the password
            ASSERT_EQ(shown.size(), 1);
            EXPECT_FALSE(shown[0].contains(kPassword));
            EXPECT_EQ(QFile::exists(report()), !success);
        }
        if (c.kind == FakeFault::Endless) {
            EXPECT_LE(site.endlessSent() - sentBefore, c.forms * 3 * LWTypeLibrary::InMemoryLimit);
            EXPECT_EQ(site.endlessOpen(), 0);
        }
    }
}

TEST_F(SnipeSenderTest, ASiteThatCannotProveWhoItIsGetsNoBidAndTheCommentSaysSo) {
    lw::test::LoopbackHttpServer stranger(lw::test::LoopbackHttpServer::Https); // a certificate nobody vouches for
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"),
                                LWParseEngine::mMain::SiteHostSetting(LWParseEngine::mMain::SiteHost::Item),
                                stranger.url(QString()));
    run(QStringLiteral("UPDATE WatchAuctions SET WAuc_EndTime = ?"), {clock.clock.now().addSecs(600)});
    send();
    ASSERT_TRUE(waitOutcome()); // at once: asking again would hand the stranger the request again
    EXPECT_EQ(snipe().value(0).toString(), QStringLiteral("ERROR SENDING"));
    EXPECT_EQ(snipe().value(2).toString(),
              QStringLiteral("The site's identity could not be verified; no bid was placed."));
    EXPECT_TRUE(stranger.requests().isEmpty());
    EXPECT_TRUE(site.requests(QStringLiteral("MakeBid")).isEmpty());
}

// A site that cannot prove who it is, met by the confirmation: at the confirmation's own
// address nothing of it left, so no bid was placed; at an address the site sent the
// confirmation on to, the site has the bid already, and the row must not say otherwise.
TEST_F(SnipeSenderTest, AnUnverifiableSiteAfterTheConfirmationLeftMayHaveTheBid) {
    lw::test::LoopbackHttpServer stranger(lw::test::LoopbackHttpServer::Https); // a certificate nobody vouches for
    const QString itemHost = LWParseEngine::mMain::SiteHostSetting(LWParseEngine::mMain::SiteHost::Item);
    const QString siteHost = site.hostAndPort();
    const struct {
        const char* name;
        bool redirected; // the site sends the confirmation on; else the confirmation is asked of the stranger
        int arrived;     // confirmations that reached the site
        QString comment;
    } cases[] = {
        {"sent on by the site to the stranger", true, 1,
         QStringLiteral("No answer came to the bid; it may have reached eBay. Check the auction on the site.")},
        {"asked of the stranger", false, 0,
         QStringLiteral("The site's identity could not be verified; no bid was placed.")},
    };
    run(QStringLiteral("UPDATE WatchAuctions SET WAuc_EndTime = ?"), {clock.clock.now().addSecs(600)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING', Sni_SystemComments = NULL"));
        LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), itemHost, siteHost);
        site.clearRequests();
        site.clearFaults();
        executed.clear();
        QMetaObject::Connection moved;
        if (c.redirected) {
            FakeFault f;
            f.kind = FakeFault::Redirect;
            f.location = stranger.url(QStringLiteral("/aw-cgi/eBayISAPI.dll?AcceptBid"));
            site.setFault(QStringLiteral("AcceptBid"), f);
        } else {
            // Between the form and the confirmation the site's address becomes the stranger's.
            moved = QObject::connect(&site, &lw::test::FakeSite::requestArrived, [&](const lw::test::FakeRequest& r) {
                if (r.command == QLatin1String("MakeBid"))
                    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), itemHost, stranger.url(QString()));
            });
        }
        send();
        ASSERT_TRUE(waitOutcome());
        QObject::disconnect(moved);
        EXPECT_EQ(site.requests(QStringLiteral("AcceptBid")).size(), c.arrived);
        EXPECT_TRUE(stranger.requests().isEmpty()); // it never got the request
        EXPECT_EQ(snipe().value(0).toString(), QStringLiteral("ERROR SENDING"));
        EXPECT_EQ(snipe().value(2).toString(), c.comment);
    }
}

TEST_F(SnipeSenderTest, ATwinTurnedAwayByTheDownloaderLeavesTheRowToTheBidInFlight) {
    FakeFault slow;
    slow.kind = FakeFault::Slow;
    slow.delayMs = 300;
    site.setFault(QStringLiteral("MakeBid"), slow);
    send();
    send(); // same auction and account while the first is in flight: its key is pending
    ASSERT_TRUE(waitOutcome());
    lw::test::waitFor([] { return false; }, 200);
    EXPECT_EQ(site.requests(QStringLiteral("AcceptBid")).size(), 1);
    EXPECT_EQ(snipe().value(0).toString(), QStringLiteral("SUCCESSFULLY SENT"));
    EXPECT_EQ(executed.count(QStringLiteral("REFRESHSNIPES")), 1);
}

TEST_F(SnipeSenderTest, APasswordThatCannotBeOpenedSendsNoConfirmation) {
    QString damaged = lw::protectSecret(kPassword);
    damaged.chop(4);
    damaged += QStringLiteral("AAAA");
    auto s = std::make_shared<cSnipeSender>();
    s->SetAuction(QStringLiteral("1001"));
    s->SetBidder(QStringLiteral("bob"));
    s->SetPassword(damaged);
    s->SetMaxBid(12.5);
    linker.DownloadRequested(s);
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(site.requests(QStringLiteral("MakeBid")).size(), 1);
    EXPECT_TRUE(site.requests(QStringLiteral("AcceptBid")).isEmpty());
    EXPECT_EQ(snipe().value(0).toString(), QStringLiteral("ERROR SENDING"));
}

TEST_F(SnipeSenderTest, ARowCancelledMeanwhileStaysCancelled) {
    run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'CANCELLED', Sni_SystemComments = 'by hand'"));
    send();
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(snipe(), (QVariantList{QStringLiteral("CANCELLED"), QVariant(), QStringLiteral("by hand")}));
    EXPECT_EQ(statuses.last(), kPerfect); // the outcome still reaches the status line
}

TEST_F(SnipeSenderTest, TwoAccountsBidsOnOneAuctionBothGoOut) {
    addSnipe(QStringLiteral("1001"), QStringLiteral("carol"));
    send(QStringLiteral("bob"));
    send(QStringLiteral("carol"));
    ASSERT_TRUE(waitOutcome(2));
    EXPECT_EQ(site.requests(QStringLiteral("AcceptBid")).size(), 2);
    EXPECT_EQ(snipe(QStringLiteral("bob")).value(0).toString(), QStringLiteral("SUCCESSFULLY SENT"));
    EXPECT_EQ(snipe(QStringLiteral("carol")).value(0).toString(), QStringLiteral("SUCCESSFULLY SENT"));
}

TEST_F(SnipeSenderTest, WithoutItsRowNothingIsWrittenButTheRefreshIsAsked) {
    run(QStringLiteral("DELETE FROM Snipes"));
    send();
    ASSERT_TRUE(waitOutcome());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Snipes")).isEmpty());
}

TEST(SnipeSenderAmount, HasTwoDecimalsAndAPoint) {
    const struct {
        double in;
        const char* out;
    } cases[] = {{12.5, "12.50"},
                 {0, "0.00"},
                 {1234.567, "1234.57"},
                 {0.005, "0.01"},
                 {99.994, "99.99"},
                 {1e6, "1000000.00"},
                 // Half a cent as the database keeps it, though the nearest double lies just below.
                 {1.005, "1.01"},
                 {4.445, "4.45"},
                 {1234.5650, "1234.57"}};
    for (const auto& c : cases)
        EXPECT_EQ(cSnipeSender::AmountText(c.in), QLatin1String(c.out)) << c.in;
}

} // namespace
