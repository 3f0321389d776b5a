// The "being sent" marks and the outcomes that wait beside the database, read back
// through connections of the test's own.
#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "platform/Error.h"
#include "tests/support/QtPrinters.h"

#include "tests/support/OtherProgram.h"

namespace SendingMarks = LWParseEngine::SendingMarks;

namespace {

const QString kSent = QStringLiteral("SUCCESSFULLY SENT");

class SendingMarksTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
        for (const char* item : {"100", "200", "300"}) {
            addAuctionAndAccount(QLatin1String(item), QStringLiteral("ann"));
            run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES (?, 'ann', 5)"),
                {QLatin1String(item)});
        }
    }
    // Status and comment of a snipe, read through a connection of its own.
    static QStringList row(const QString& path, const QString& item) {
        auto c = lw::ado::Connection::create();
        c->Open(path);
        auto rs = c->Execute(QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes WHERE Sni_Auction = ?"),
                             {item}, nullptr, lw::ado::adCmdText);
        return rs->Eof() ? QStringList() : QStringList{rs->Collect(0).toString(), rs->Collect(1).toString()};
    }
    QStringList row(const QString& item) const { return row(db->DataSource(), item); }
    // The items marked in the marks' file, read from the outside.
    QStringList markedInFile() const {
        auto c = lw::ado::Connection::create();
        c->Open(SendingMarks::FileFor(db->DataSource()));
        QStringList items;
        for (auto rs = c->Execute(QStringLiteral("SELECT Auction FROM Bids ORDER BY Auction")); !rs->Eof();
             rs->MoveNext())
            items << rs->Collect(0).toString();
        return items;
    }
};

} // namespace

// A renewal of the connection in mid-run resolves what an earlier run left and keeps the
// marks of this run's bids in flight, so a crash after it is still seen at the next start.
TEST_F(SendingMarksTest, ARenewalResolvesAnEarlierRunsMarkAndKeepsTheMarkOfABidInFlight) {
    SendingMarks::Mark(db, QStringLiteral("100"), QStringLiteral("ann"), clock.clock.now());
    {
        auto marks = lw::ado::Connection::create();
        marks->Open(SendingMarks::FileFor(db->DataSource()));
        marks->Execute(QStringLiteral("INSERT INTO Bids (Auction, Bidder, Run, MarkedAt) VALUES "
                                      "('200', 'ann', 'a run that ended', '2026-01-15 11:00:00')"));
    }

    EXPECT_EQ(SendingMarks::ResolveInterrupted(db), 1);

    EXPECT_EQ(row(QStringLiteral("200")),
              (QStringList{QStringLiteral("ERROR SENDING"), SendingMarks::InterruptedComment()}));
    EXPECT_EQ(row(QStringLiteral("100")).value(0), QStringLiteral("WATCHING"));
    EXPECT_EQ(markedInFile(), QStringList{QStringLiteral("100")});
    EXPECT_TRUE(SendingMarks::IsMarked(db, QStringLiteral("100"), QStringLiteral("ann")));
    // A second renewal finds nothing more to resolve.
    EXPECT_EQ(SendingMarks::ResolveInterrupted(db), 0);
    EXPECT_EQ(markedInFile(), QStringList{QStringLiteral("100")});
}

// Another program holds the database: the mark still goes beside it, and the outcomes wait
// there, block a second bid, and are written in order once it lets go, never over what
// changed meanwhile.
TEST_F(SendingMarksTest, OutcomesMeetingABusyDatabaseWaitAndAreWrittenOnceItIsFree) {
    lw::test::OtherProgram other(db->DataSource());
    ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));

    EXPECT_NO_THROW(SendingMarks::Mark(db, QStringLiteral("100"), QStringLiteral("ann"), clock.clock.now()));
    EXPECT_FALSE(SendingMarks::KeepOutcome(
        db, {QStringLiteral("100"), QStringLiteral("ann"), kSent, clock.clock.now(), QStringLiteral("first")}));
    EXPECT_FALSE(
        SendingMarks::KeepOutcome(db, {QStringLiteral("300"), QStringLiteral("ann"), QStringLiteral("ERROR SENDING"),
                                       clock.clock.now(), QStringLiteral("second")}));
    EXPECT_TRUE(SendingMarks::AnyWaiting());
    EXPECT_THROW(SendingMarks::Mark(db, QStringLiteral("100"), QStringLiteral("ann"), clock.clock.now()), lw::Error);
    EXPECT_EQ(markedInFile(), (QStringList{QStringLiteral("100"), QStringLiteral("300")}));

    // The user cancels one of them in the other program before it lets go.
    ASSERT_TRUE(other.run("UPDATE Snipes SET Sni_Status = 'CANCELLED', Sni_SystemComments = 'by hand' "
                          "WHERE Sni_Auction = '300'; COMMIT;"));
    const QList<SendingMarks::Outcome> written = SendingMarks::WriteWaiting(db);

    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].auction, QStringLiteral("100"));
    EXPECT_TRUE(written[0].written);
    EXPECT_EQ(written[1].auction, QStringLiteral("300"));
    EXPECT_FALSE(written[1].written);
    EXPECT_EQ(row(QStringLiteral("100")), (QStringList{kSent, QStringLiteral("first")}));
    EXPECT_EQ(row(QStringLiteral("300")), (QStringList{QStringLiteral("CANCELLED"), QStringLiteral("by hand")}));
    EXPECT_TRUE(markedInFile().isEmpty());
    EXPECT_FALSE(SendingMarks::AnyWaiting());
}
