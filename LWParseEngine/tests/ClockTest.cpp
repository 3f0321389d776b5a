#include "LWParseEngine/cErrHandler.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RecordingRequester.h"

#include <QFile>

using lw::wallTime;
using LWParseEngine::cEBayClock;

namespace {

class ClockTest : public lw::test::EngineFixture {
protected:
    QString storedOffset() const {
        return LWTypeLibrary::LWGetSetting(QStringLiteral("eBayClock"), QStringLiteral("Variance"),
                                           QStringLiteral("unset"));
    }
    void synchronise() {
        std::make_shared<cEBayClock>()->Execute();
        ASSERT_TRUE(waitCompleted(QStringLiteral("SYNCHCLOCK")));
    }
    // The site answers the time page with `page`, or with an error status when null.
    void serveTimePage(const char* page) {
        if (page) {
            site.setPage(QStringLiteral("TimeShow"), QString::fromLatin1(page));
            return;
        }
        lw::test::FakeFault fail;
        fail.kind = lw::test::FakeFault::HttpError;
        site.setFault(QStringLiteral("TimeShow"), fail);
    }
};

TEST_F(ClockTest, ASyncWithTheSiteAheadStoresTheOffsetAndRecordsWhen) {
    site.setClockOffset(3);
    clock.clock.advance(250); // a fraction of a second does not count
    cEBayClock c;
    EXPECT_FALSE(c.IsSynchronized());
    EXPECT_EQ(cEBayClock::SecondsSinceSynchronized(), -1);
    EXPECT_EQ(cEBayClock::MsSinceSynchronized(), -1);

    synchronise();
    EXPECT_EQ(cEBayClock::Offset(), 3);
    EXPECT_EQ(storedOffset(), QStringLiteral("3"));
    EXPECT_TRUE(c.IsSynchronized());
    EXPECT_EQ(c.Time(), wallTime(2026, 1, 15, 12, 0, 3));
    EXPECT_TRUE(executed.isEmpty()); // 0 to 3 is no move worth a refresh
    EXPECT_TRUE(sawStatus(QStringLiteral("Synchronizing Clock...")));
    EXPECT_TRUE(sawStatus(QStringLiteral("Clock Synchronized.")));
    ASSERT_EQ(site.requests(QStringLiteral("TimeShow")).size(), 1);
    EXPECT_EQ(site.requests(QStringLiteral("TimeShow"))[0].rawQuery, QStringLiteral("TimeShow"));

    EXPECT_EQ(cEBayClock::LastSynchronized(), wallTime(2026, 1, 15, 12, 0, 0).addMSecs(250));
    clock.clock.advance(90 * 1000);
    clock.clock.setNow(wallTime(2027, 1, 1)); // the machine's clock set: the age is not fooled
    EXPECT_EQ(cEBayClock::SecondsSinceSynchronized(), 90);
    EXPECT_EQ(cEBayClock::MsSinceSynchronized(), 90 * 1000);
    clock.clock.advance(999);
    EXPECT_EQ(cEBayClock::SecondsSinceSynchronized(), 90);
    EXPECT_EQ(cEBayClock::MsSinceSynchronized(), 90 * 1000 + 999);
}

// A snipe about to be sent waits for this measurement: it must not queue behind page reads.
TEST_F(ClockTest, TheTimePageGoesOutAtOnceWhileEveryPlaceOfTheDownloadQueueIsTaken) {
    lw::test::LoopbackHttpServer slowSite;
    slowSite.setHandler([](const lw::test::LoopbackHttpServer::Request&) {
        lw::test::LoopbackHttpServer::Response held;
        held.body = "a page";
        held.hold = true;
        return held;
    });
    const auto answered = std::make_shared<int>(0); // outlives the test body if it stops early
    const int reads = downloads.MaxDownloads() + 3;
    for (int i = 0; i < reads; ++i) {
        auto reader =
            lw::test::recordingRequest(QStringLiteral("PAGE%1").arg(i), slowSite.url(QStringLiteral("/page%1").arg(i)));
        reader->onAnswer = [answered] { ++*answered; };
        downloads.Download(reader);
    }
    ASSERT_TRUE(lw::test::waitFor([&] { return slowSite.heldCount() == downloads.MaxDownloads(); }));
    site.setClockOffset(3);

    synchronise();
    EXPECT_EQ(cEBayClock::Offset(), 3);
    EXPECT_EQ(slowSite.heldCount(), downloads.MaxDownloads()); // every read still held
    EXPECT_EQ(*answered, 0);

    slowSite.releaseAll();
    EXPECT_TRUE(lw::test::waitFor([&] {
        slowSite.releaseAll();
        return *answered == reads;
    }));
}

TEST_F(ClockTest, ARefreshOfTheSnipesIsAskedOnlyWhenTheOffsetMovedMoreThanTenSeconds) {
    const struct {
        int from, to;
        bool refresh;
    } cases[] = {{5, 15, false}, {5, 16, true}, {5, -6, true}, {5, -5, false}, {0, 11, true}};
    for (const auto& c : cases) {
        cEBayClock::ResetForTesting();
        setSetting(QStringLiteral("Variance"), QString::number(c.from), QStringLiteral("eBayClock"));
        cEBayClock loaded;
        ASSERT_EQ(cEBayClock::Offset(), c.from);
        executed.clear();
        completed.clear();
        site.setClockOffset(c.to);
        synchronise();
        EXPECT_EQ(cEBayClock::Offset(), c.to);
        EXPECT_EQ(executed.count(QStringLiteral("REFRESHSNIPES")), c.refresh ? 1 : 0) << c.from << " to " << c.to;
    }
}

TEST_F(ClockTest, APageItCannotUseLeavesTheOffsetAndStillCompletes) {
    setSetting(QStringLiteral("Variance"), QStringLiteral("7"), QStringLiteral("eBayClock"));
    cEBayClock loaded;
    const struct {
        const char* page; // nullptr: the read fails
        const char* status;
        bool reported;
    } cases[] = {
        {"<html>Down for maintenance</html>", "Unexpected result from eBay.  Perhaps they are unavailable?", false},
        {"<p>time will BE...<br><b>Thursday, Smarch 45, 2026 12:00:00 PST</b>", nullptr, true},
        {"<p>time will BE...<br><b>Thursday, January 15, 9999 12:00:00 PST</b>", nullptr, true},
        {nullptr, "Error Downloading Data.", false},
    };
    for (const auto& c : cases) {
        completed.clear();
        statuses.clear();
        QFile::remove(LWParseEngine::cErrHandler::ErrorFile());
        site.clearFaults();
        serveTimePage(c.page);
        synchronise();
        EXPECT_EQ(cEBayClock::Offset(), 7) << c.page;
        EXPECT_EQ(storedOffset(), QStringLiteral("7"));
        EXPECT_EQ(cEBayClock::SecondsSinceSynchronized(), -1);
        EXPECT_EQ(cEBayClock::MsSinceSynchronized(), -1);
        if (c.status) {
            EXPECT_TRUE(sawStatus(QString::fromLatin1(c.status))) << statuses.join(u'|').toStdString();
        }
        EXPECT_EQ(QFile::exists(LWParseEngine::cErrHandler::ErrorFile()), c.reported)
            << statuses.join(u'|').toStdString();
        EXPECT_FALSE(sawStatus(QStringLiteral("Clock Synchronized.")));
    }
}

// The site 1,983 s ahead, its time page writing each kind of text after the time: the zone
// goes whole, a time without one is read as it stands, and a text that is no date is refused
// (the offset stays, and no "Clock Synchronized."). The time is never cut inside its number.
TEST_F(ClockTest, TheSiteTimeIsReadWholeWhateverFollowsIt) {
    site.setClockOffset(1983);
    const struct {
        const char* after; // what the page writes after the time
        bool read;
    } cases[] = {
        {"PST", true},    {"PT", true},    {"CEST", true},   {"", true},         {" ", true},
        {"+01:00", true}, {"-0800", true}, {"PM PST", true}, {"Pacific", false}, {"GMT-8", false},
    };
    for (const auto& c : cases) {
        cEBayClock::ResetForTesting();
        setSetting(QStringLiteral("Variance"), QStringLiteral("7"), QStringLiteral("eBayClock"));
        statuses.clear();
        completed.clear();
        site.setTimePageZone(QString::fromLatin1(c.after));
        synchronise();
        EXPECT_EQ(cEBayClock::Offset(), c.read ? 1983 : 7) << '"' << c.after << '"';
        EXPECT_EQ(sawStatus(QStringLiteral("Clock Synchronized.")), c.read) << '"' << c.after << '"';
    }
}

// A site that writes its time in 12 hours: "AM" and "PM" belong to the time, never taken for
// its zone, with a zone after them or none.
TEST_F(ClockTest, ATwelveHourSiteTimeKeepsItsAmOrPm) {
    site.setTimePageTwelveHours(true);
    const struct {
        qint64 offset; // from 12:00:00 local
        const char* after;
    } cases[] = {
        {5583, ""},    // 01:33:03 PM
        {5583, "PST"}, // 01:33:03 PM PST
        {-39417, ""},  // 01:03:03 AM
        {43199, " "},  // 11:59:59 PM
    };
    for (const auto& c : cases) {
        cEBayClock::ResetForTesting();
        setSetting(QStringLiteral("Variance"), QStringLiteral("7"), QStringLiteral("eBayClock"));
        statuses.clear();
        completed.clear();
        site.setClockOffset(c.offset);
        site.setTimePageZone(QString::fromLatin1(c.after));
        synchronise();
        EXPECT_EQ(cEBayClock::Offset(), c.offset) << c.offset << " \"" << c.after << '"';
        EXPECT_TRUE(sawStatus(QStringLiteral("Clock Synchronized."))) << c.offset << " \"" << c.after << '"';
    }
}

TEST_F(ClockTest, WithoutAConnectionNothingIsAskedOfTheSite) {
    setSetting(QStringLiteral("ConnectionTestSites"), QStringLiteral("http://127.0.0.1:1/"));
    synchronise();
    EXPECT_TRUE(sawStatus(QStringLiteral("Internet Not Detected.  Process Aborted.")));
    EXPECT_TRUE(site.requests(QStringLiteral("TimeShow")).isEmpty());

    // "Always assume internet is connected" skips the test.
    setSetting(QStringLiteral("AlwaysConnected"), QStringLiteral("True"));
    completed.clear();
    synchronise();
    EXPECT_EQ(site.requests(QStringLiteral("TimeShow")).size(), 1);
    EXPECT_TRUE(sawStatus(QStringLiteral("Clock Synchronized.")));
}

TEST_F(ClockTest, TheStoredOffsetIsReadOnlyWhileTheSharedOneIsZero) {
    const struct {
        const char* stored;
        int offset;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"-4", -4}, {"abc", 0}, {"", 0}, {"99999999999", 0}};
    for (const auto& c : cases) {
        cEBayClock::ResetForTesting();
        setSetting(QStringLiteral("Variance"), QString::fromLatin1(c.stored), QStringLiteral("eBayClock"));
        cEBayClock loaded;
        EXPECT_EQ(cEBayClock::Offset(), c.offset) << c.stored;
    }
    setSetting(QStringLiteral("Variance"), QStringLiteral("40"), QStringLiteral("eBayClock"));
    cEBayClock another; // the shared offset is 0 again: the stored one is read
    EXPECT_EQ(cEBayClock::Offset(), 40);
    setSetting(QStringLiteral("Variance"), QStringLiteral("50"), QStringLiteral("eBayClock"));
    cEBayClock third; // a running offset is never overwritten by the stored one
    EXPECT_EQ(cEBayClock::Offset(), 40);
}

TEST_F(ClockTest, TimeLeftCountsFromTheSiteTime) {
    setSetting(QStringLiteral("Variance"), QStringLiteral("60"), QStringLiteral("eBayClock"));
    cEBayClock c;
    const QDateTime site = wallTime(2026, 1, 15, 12, 1, 0);
    EXPECT_EQ(c.Time(), site);
    EXPECT_EQ(c.TimeLeft(site.addSecs(86400 + 7200 + 180 + 4)), QStringLiteral("01:02:03:04"));
    EXPECT_EQ(c.TimeLeft(site), QStringLiteral("00:00:00:00"));
    EXPECT_EQ(c.TimeLeft(site.addSecs(-1)), QStringLiteral("OVER"));
    EXPECT_EQ(c.TimeLeft(QDateTime()), QStringLiteral("00:00:00:00"));
    EXPECT_EQ(c.TimeLeft(LWParseEngine::mMain::ZeroDate()), QStringLiteral("00:00:00:00"));
    EXPECT_EQ(c.TimeLeft(site.addDays(100)), QStringLiteral("100:00:00:00"));
}

} // namespace

namespace {

// The site time the snipes are sent by: to the millisecond, and carried across a local
// clock set since the offset was measured.
TEST_F(ClockTest, SiteNowKeepsTheSiteTimeToTheMillisecondAcrossALocalClockSet) {
    setSetting(QStringLiteral("Variance"), QStringLiteral("60"), QStringLiteral("eBayClock"));
    const QDateTime site = wallTime(2026, 1, 15, 12, 1, 0);
    EXPECT_EQ(cEBayClock::SiteNow(), site); // the stored offset, loaded on first use
    clock.clock.advance(1750);
    EXPECT_EQ(cEBayClock::SiteNow(), site.addMSecs(1750));
    EXPECT_EQ(cEBayClock::ClockDriftMs(), 0);

    const struct {
        qint64 setByMs;
        qint64 drift;
    } cases[] = {{9000, 0}, {-3600 * 1000, -3600 * 1000}, {20000, 20000}};
    for (const auto& c : cases) {
        const QDateTime before = clock.clock.now();
        clock.clock.setNow(before.addMSecs(c.setByMs));
        EXPECT_EQ(cEBayClock::ClockDriftMs(), c.drift) << c.setByMs;
        // Below the jump threshold the small difference is taken as it stands.
        EXPECT_EQ(cEBayClock::SiteNow(), site.addMSecs(1750 + (c.drift ? 0 : c.setByMs))) << c.setByMs;
        clock.clock.setNow(before);
    }
}

} // namespace

namespace {

// A measurement that gave no time failed, whatever was measured before it: the snipe check
// then asks again at its short interval instead of trusting an old offset as fresh.
TEST_F(ClockTest, ATimePageWithoutAUsableTimeCountsAsAFailedMeasurement) {
    const struct {
        const char* name;
        const char* page; // nullptr: the read fails
    } cases[] = {
        {"no time on the page", "<html>Down for maintenance</html>"},
        {"a time that is no date", "<p>time will BE...<br><b>Thursday, Smarch 45, 2026 12:00:00 PST</b>"},
        {"a time too far away", "<p>time will BE...<br><b>Thursday, January 15, 9999 12:00:00 PST</b>"},
        {"no page", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.clearPages();
        site.clearFaults();
        completed.clear();
        synchronise();
        ASSERT_FALSE(cEBayClock::LastSyncFailed()); // measured just now

        serveTimePage(c.page);
        completed.clear();
        synchronise();
        EXPECT_TRUE(cEBayClock::LastSyncFailed());
    }
}

} // namespace
