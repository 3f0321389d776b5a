// What the last run left beside the database (its bid on its way as it ended) met by a start
// the machine makes hard: the file of marks held by another program, a full disk. Once the
// row says what became of that bid, the user may set the snipe to watch again, and it is then
// bid once, at its moment, whatever copy the file kept.
#include "MomentFixture.h"

#include "LWParseEngine/SendingMarks.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/SmallDisk.h"

using namespace LWProcesses;
using namespace LWProcesses::test;
namespace SendingMarks = LWParseEngine::SendingMarks;

namespace {

const QString kPerfect = QStringLiteral("Snipe was sent perfectly.  No problems to report.");
const char* const kLeftByEndedRun = "SELECT count(*) FROM Bids WHERE Run = 'a run that ended'";

class EarlierRun : public MomentFixture {
protected:
    void SetUp() override {
        // A disk of its own under the data folder, before the database is made there.
        disk = std::make_unique<lw::test::SmallDisk>(home.path(), 32 * 1024 * 1024);
        MomentFixture::SetUp();
        addAccount(QStringLiteral("alice"), QStringLiteral("a-pass"));
        addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
        // The last run ended with its bid of 1001 on its way.
        SendingMarks::IsMarked(db, QStringLiteral("1001"), QStringLiteral("alice")); // makes the file
        lw::test::OtherProgram marks(marksFile());
        ASSERT_TRUE(marks.run("INSERT INTO Bids (Auction, Bidder, Run, MarkedAt) VALUES "
                              "('1001', 'alice', 'a run that ended', '2026-03-10 11:50:00')"));
        SendingMarks::ForgetForTesting(); // this run knows nothing of it
    }
    QString marksFile() const { return SendingMarks::FileFor(db->DataSource()); }
    // The start, as the parse engine meets the connection.
    void start() { SendingMarks::ResolveInterrupted(db); }
    // The user sets the snipe to watch again in the snipe editor, which asks for a refresh.
    void rearm() {
        auto c = lw::ado::Connection::create();
        c->Open(db->DataSource());
        c->Execute(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING', Sni_SystemComments = NULL WHERE "
                                  "Sni_Auction = '1001'"));
        refresh->Execute();
    }
    // From the start with the fault on: the row gets its word once the fault is gone, the user
    // sets the snipe to watch again, and it is bid once at its moment.
    void rearmedAfter(const std::function<void()>& fault, const std::function<void()>& mend) {
        fault();
        start();
        tick(2);
        mend();
        ASSERT_TRUE(lw::test::waitFor([&] {
            tick();
            return snipeRow().value(0) != QLatin1String("WATCHING");
        }));
        EXPECT_EQ(snipeRow(), (QStringList{QStringLiteral("ERROR SENDING"), SendingMarks::InterruptedComment()}));
        rearm();
        runUntilSite(due.addSecs(-10));
        lw::test::OtherProgram marks(marksFile());
        EXPECT_EQ(marks.number(kLeftByEndedRun), 0); // gone once the file took the change
        runUntilSite(end.addSecs(5));

        ASSERT_NO_FATAL_FAILURE(expectOneBidAtItsMoment());
        EXPECT_EQ(snipeRow(), (QStringList{QStringLiteral("SUCCESSFULLY SENT"), kPerfect}));
    }

    std::unique_ptr<lw::test::SmallDisk> disk;
};

} // namespace

TEST_F(EarlierRun, ASnipeSetToWatchAgainIsBidOnceAtItsMoment) {
    rearmedAfter([] {}, [] {});
}

TEST_F(EarlierRun, ASnipeSetToWatchAgainAfterAStartWhileAnotherProgramHeldTheMarksIsBidOnceAtItsMoment) {
    lw::test::OtherProgram other(marksFile());
    rearmedAfter([&] { ASSERT_TRUE(other.run("BEGIN IMMEDIATE; DELETE FROM Bids WHERE 0;")); }, [&] { other.end(); });
}

TEST_F(EarlierRun, ASnipeSetToWatchAgainAfterAStartOnAFullDiskIsBidOnceAtItsMoment) {
    if (!disk->mounted())
        GTEST_SKIP() << "no disk of its own to fill: " << disk->failure().toStdString();
    rearmedAfter([&] { ASSERT_TRUE(disk->fill()); }, [&] { disk->makeRoom(); });
}

// The start could not read the file at all (a tool held it in exclusive locking mode): the bid
// the last run left is found as the snipe's moment comes. Nothing is sent, and the row and the
// status line say why.
TEST_F(EarlierRun, AMarkTheStartCouldNotReadHoldsTheSnipeBackAndSaysSo) {
    {
        lw::test::OtherProgram other(marksFile());
        ASSERT_TRUE(other.run("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM Bids WHERE 0;"));
        start();
        EXPECT_EQ(snipeRow().value(0), QStringLiteral("WATCHING"));
    }
    runUntilSite(end.addSecs(5));

    EXPECT_TRUE(bids().isEmpty());
    EXPECT_EQ(snipeRow(), (QStringList{QStringLiteral("ERROR SENDING"), SendingMarks::InterruptedComment()}));
    bool told = false;
    for (const QString& s : statusTexts())
        told |= s.startsWith(QLatin1String("Snipe 1001 was not sent: an earlier run of Lotwise"));
    EXPECT_TRUE(told) << statusTexts().join(u'\n').toStdString();
}

namespace {

// A one-item basket whose success is stored in its row already (a run that ended, or another
// program, wrote it; nothing in this run asked for the basket update): the check before its
// next snipe's bid counts it, and that snipe is cancelled at its moment, never bid.
class StoredSuccess : public MomentFixture {};

TEST_F(StoredSuccess, ABasketAtItsLimitSendsNoMoreWhoeverStoredTheSuccess) {
    oneItemBasketOfTwoSnipes(QStringLiteral("a-pass"));
    run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'SUCCESSFULLY SENT' WHERE Sni_Auction = '1001'"));

    runUntilSite(end.addSecs(65));

    EXPECT_TRUE(bids().isEmpty());
    EXPECT_EQ(snipeRow(QStringLiteral("1002")),
              (QStringList{QStringLiteral("CANCELLED"),
                           QStringLiteral("Maximum number of allowed Snipes has been reached.")}));
}

} // namespace
