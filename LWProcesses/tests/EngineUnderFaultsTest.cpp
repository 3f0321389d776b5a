// The snipe engine as the program runs it (in a process of its own, on the real clock)
// against the fake site misbehaving: killed with a confirmation in flight, twelve snipes
// in one second against a slow site, a time page that fails at first.
#include "LWDataManager/cDataManager.h"
#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Clock.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeSite.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tests/support/SiteHosts.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The engine in a child process; killed when it goes.
class Runner {
public:
    ~Runner() { kill(); }
    bool start() {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(LW_SNIPE_RUNNER), {});
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray out;
        return lw::test::waitFor(
            [&] {
                out += m_process.readAllStandardOutput();
                return out.contains("running");
            },
            60000);
    }
    void kill() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

class EngineUnderFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.listen());
        lw::test::PointSiteHostsAt(site);
        LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"),
                                    QStringLiteral("True"));
        LWDataManager::cDataManager manager([](const QString&, const QString&) {});
        db = manager.getConnection(path());
        ASSERT_TRUE(db);
        run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('erin', ?)"),
            {lw::protectSecret(QStringLiteral("e-pass"))});
        m_wall0 = lw::Clock::instance().now();
        m_mono0 = lw::Clock::instance().monotonicMs();
    }
    void TearDown() override { db.reset(); }

    QString path() const { return home.file(QStringLiteral("database.mdb")); }
    void run(const QString& sql, const QVariantList& params = {}) {
        db->Execute(sql, params, nullptr, lw::ado::adCmdText);
    }
    // A snipe of `item` whose moment is `moment` by the site's clock; its auction ends
    // `endAfter` seconds later.
    void addSnipe(const QString& item, const QDateTime& moment, int endAfter) {
        const QDateTime end = moment.addSecs(endAfter);
        lw::test::FakeAuction auction;
        auction.item = item;
        auction.end = end;
        site.addAuction(auction);
        run(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES (?, ?)"), {item, end});
        run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_SnipeTime) "
                           "VALUES (?, 'erin', 20, ?)"),
            {item, endAfter});
    }
    // Status and comment of the snipe of `item`, read afresh.
    QVariantList snipeRow(const QString& item) {
        auto rs = db->Execute(QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes WHERE Sni_Auction = ?"),
                              {item}, nullptr, lw::ado::adCmdText);
        return rs->Eof() ? QVariantList() : QVariantList{rs->Collect(0), rs->Collect(1)};
    }
    // When a request reached the site, by the site's clock, to the millisecond.
    QDateTime siteArrival(const lw::test::FakeRequest& r) const {
        return m_wall0.addMSecs(r.monotonicMs - m_mono0).addSecs(site.clockOffset());
    }
    static void slow(lw::test::FakeSite& s, const char* command, int ms) {
        lw::test::FakeFault f;
        f.kind = lw::test::FakeFault::Slow;
        f.delayMs = ms;
        s.setFault(QLatin1String(command), f);
    }

    lw::test::TempHome home;
    lw::test::FakeSite site;
    lw::ado::ConnectionPtr db;
    QDateTime m_wall0;
    qint64 m_mono0 = 0;
};

// The scheduler ticks every 2.5 s: a bid leaves on the first tick past its moment.
constexpr qint64 kTickMs = 2500;

} // namespace

TEST_F(EngineUnderFaults, KilledWithTheConfirmationInFlightTheSiteHasItOnceAndTheRowSaysTheOutcomeIsUnknown) {
    slow(site, "AcceptBid", 120000); // read, never answered before the kill
    // Due a few seconds after the start; the auction runs a minute past that, so a run
    // that forgot the bid would send it again.
    addSnipe(QStringLiteral("4242"), site.siteTime().addSecs(8), 62);

    Runner first;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(lw::test::waitFor([&] { return !site.requests(QStringLiteral("AcceptBid")).isEmpty(); }, 60000));
    first.kill();

    Runner second;
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(lw::test::waitFor(
        [&] { return snipeRow(QStringLiteral("4242")).value(0).toString() != QLatin1String("WATCHING"); }, 30000));
    lw::test::waitFor([] { return false; }, 3 * kTickMs); // ticks in which a forgotten bid would leave again
    second.kill();

    EXPECT_EQ(site.requests(QStringLiteral("AcceptBid")).size(), 1);
    EXPECT_EQ(site.requests(QStringLiteral("MakeBid")).size(), 1);
    const QVariantList row = snipeRow(QStringLiteral("4242"));
    ASSERT_EQ(row.size(), 2);
    EXPECT_EQ(row[0].toString(), QStringLiteral("ERROR SENDING"));
    EXPECT_EQ(row[1].toString(), LWParseEngine::SendingMarks::InterruptedComment());
}

TEST_F(EngineUnderFaults, TwelveSnipesInOneSecondAgainstASlowSiteAllArriveWithinTheSitesOwnDelay) {
    constexpr int kFormMs = 1000;
    slow(site, "MakeBid", kFormMs);
    slow(site, "AcceptBid", 3000);
    const QDateTime moment = site.siteTime().addSecs(12);
    for (int i = 0; i < 12; ++i)
        addSnipe(QString::number(5000 + i), moment, 20);

    Runner engine;
    ASSERT_TRUE(engine.start());
    ASSERT_TRUE(lw::test::waitFor([&] { return site.requests(QStringLiteral("AcceptBid")).size() >= 12; }, 60000));
    ASSERT_TRUE(lw::test::waitFor(
        [&] {
            for (int i = 0; i < 12; ++i)
                if (snipeRow(QString::number(5000 + i)).value(0).toString() == QLatin1String("WATCHING"))
                    return false;
            return true;
        },
        30000));
    engine.kill();

    const auto bids = site.requests(QStringLiteral("AcceptBid"));
    ASSERT_EQ(bids.size(), 12);
    QSet<QString> items;
    for (const auto& bid : bids) {
        items.insert(bid.value(QStringLiteral("item")));
        // One tick, the form's own delay, up to a second that the site's time page, written in whole
        // seconds, leaves out of the measured offset, and a little for the machine: twelve bids sent
        // one after the other would come seconds later still.
        const qint64 late = moment.msecsTo(siteArrival(bid));
        EXPECT_GT(late, 0) << bid.value(QStringLiteral("item")).toStdString();
        EXPECT_LE(late, kTickMs + kFormMs + 1000 + 1000) << bid.value(QStringLiteral("item")).toStdString();
    }
    EXPECT_EQ(items.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(snipeRow(QString::number(5000 + i)).value(0).toString(), QStringLiteral("SUCCESSFULLY SENT")) << i;
}

TEST_F(EngineUnderFaults, ATimePageFailingAtTheStartStillTimesTheBidByTheSite) {
    // The site runs 20 s ahead; by this machine's clock the bid would come after the end.
    site.setClockOffset(20);
    lw::test::FakeFault fails;
    fails.kind = lw::test::FakeFault::HttpError;
    fails.status = 503;
    fails.times = 2;
    site.setFault(QStringLiteral("TimeShow"), fails);
    const QDateTime moment = site.siteTime().addSecs(25);
    addSnipe(QStringLiteral("6000"), moment, 10);

    Runner engine;
    ASSERT_TRUE(engine.start());
    ASSERT_TRUE(lw::test::waitFor(
        [&] { return snipeRow(QStringLiteral("6000")).value(0).toString() != QLatin1String("WATCHING"); }, 60000));
    engine.kill();

    EXPECT_GE(site.requests(QStringLiteral("TimeShow")).size(), 3);
    const auto bids = site.requests(QStringLiteral("AcceptBid"));
    ASSERT_EQ(bids.size(), 1);
    const qint64 late = moment.msecsTo(siteArrival(bids[0]));
    EXPECT_GT(late, 0);
    EXPECT_LE(late, kTickMs + 1000);
    EXPECT_EQ(snipeRow(QStringLiteral("6000")).value(0).toString(), QStringLiteral("SUCCESSFULLY SENT"));
}
