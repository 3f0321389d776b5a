// Bids an earlier run left in flight are told to the user once their rows say so, also when
// another program held the database as they were resolved and they were written later.
#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "LWTypeLibrary/cComponentContext.h"
#include "platform/Folders.h"
#include "platform/Notices.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/QtPrinters.h"

namespace SendingMarks = LWParseEngine::SendingMarks;

namespace {

class InterruptedNotice : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        lw::setNoticeHandler([this](const QString& text) { notices << text; });
        openDatabase();
        for (const char* item : {"100", "200"}) {
            addAuctionAndAccount(QLatin1String(item), QStringLiteral("ann"));
            run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES (?, 'ann', 5)"),
                {QLatin1String(item)});
        }
        // Marks a run that ended left: both confirmations were on their way.
        SendingMarks::IsMarked(db, QStringLiteral("100"), QStringLiteral("ann")); // makes the file
        auto marks = lw::ado::Connection::create();
        marks->Open(SendingMarks::FileFor(db->DataSource()));
        marks->Execute(QStringLiteral("INSERT INTO Bids (Auction, Bidder, Run, MarkedAt) VALUES "
                                      "('100', 'ann', 'a run that ended', '2026-01-15 11:00:00'), "
                                      "('200', 'ann', 'a run that ended', '2026-01-15 11:00:01')"));
    }
    void TearDown() override {
        lw::setNoticeHandler(nullptr);
        EngineFixture::TearDown();
    }
    QString status(const QString& item) {
        return rows(QStringLiteral("SELECT Sni_Status FROM Snipes WHERE Sni_Auction = ?"), {item})
            .value(0)
            .value(0)
            .toString();
    }

    QStringList notices;
};

} // namespace

TEST_F(InterruptedNotice, IsToldWhenTheRowsAreWrittenAfterABusyStart) {
    LWTypeLibrary::cComponentContext context;
    context.SetConnection(db);
    {
        lw::test::OtherProgram other(db->DataSource());
        ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));
        // The connection of the start: nothing can be written yet, so nothing is told.
        EXPECT_EQ(SendingMarks::ResolveInterrupted(db), 0);
        EXPECT_EQ(status(QStringLiteral("100")), QStringLiteral("WATCHING"));
        SendingMarks::WriteWaiting(context); // a tick while it still holds the database
        EXPECT_TRUE(notices.isEmpty()) << notices.join(u'\n').toStdString();
        other.end();
    }

    SendingMarks::WriteWaiting(context); // the first tick after it let go

    EXPECT_EQ(status(QStringLiteral("100")), QStringLiteral("ERROR SENDING"));
    EXPECT_EQ(status(QStringLiteral("200")), QStringLiteral("ERROR SENDING"));
    EXPECT_EQ(notices, QStringList{SendingMarks::InterruptedNotice(2)});
    // Told once: nothing waits any longer.
    SendingMarks::WriteWaiting(context);
    EXPECT_EQ(notices.size(), 1);
}

// Whenever their rows are written, at the start's connection or at a later tick, the bids are
// handed over by auction for the screen, once, and the listener hears of them as they are.
TEST_F(InterruptedNotice, NamesEachAuctionForTheScreenWhenItsRowIsWritten) {
    for (const bool busyAtTheStart : {false, true}) {
        SCOPED_TRACE(busyAtTheStart ? "written at a tick after a busy start" : "written at the start");
        if (busyAtTheStart) {
            SendingMarks::ForgetForTesting();
            run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING', Sni_SystemComments = NULL"), {});
            auto marks = lw::ado::Connection::create();
            marks->Open(SendingMarks::FileFor(db->DataSource()));
            marks->Execute(QStringLiteral("DELETE FROM Bids"));
            marks->Execute(QStringLiteral("INSERT INTO Bids (Auction, Bidder, Run, MarkedAt) VALUES "
                                          "('100', 'ann', 'a run that ended', '2026-01-15 11:00:00'), "
                                          "('200', 'ann', 'a run that ended', '2026-01-15 11:00:01')"));
        }
        int heard = 0;
        SendingMarks::SetUnknownOutcomesListener([&] { ++heard; });
        LWTypeLibrary::cComponentContext context;
        context.SetConnection(db);
        {
            lw::test::OtherProgram other(db->DataSource());
            if (busyAtTheStart) {
                ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));
            }
            SendingMarks::ResolveInterrupted(db);
            EXPECT_EQ(heard, busyAtTheStart ? 0 : 1);
            if (busyAtTheStart) {
                EXPECT_TRUE(SendingMarks::TakeUnknownOutcomes().isEmpty());
            }
        }
        SendingMarks::WriteWaiting(context);
        SendingMarks::SetUnknownOutcomesListener({});

        EXPECT_EQ(heard, 1);
        QStringList auctions;
        const QList<SendingMarks::Outcome> taken = SendingMarks::TakeUnknownOutcomes();
        for (const SendingMarks::Outcome& o : taken) {
            auctions << o.auction;
            EXPECT_EQ(o.bidder, QStringLiteral("ann"));
        }
        EXPECT_EQ(auctions, (QStringList{QStringLiteral("100"), QStringLiteral("200")}));
        EXPECT_TRUE(SendingMarks::TakeUnknownOutcomes().isEmpty()) << "handed over once";
        SendingMarks::UnknownOutcomesTold(db, taken);
    }
}

// The bids an ended run left with an unknown outcome are owed to the user until the user has seen
// them and answered: a run that ends before (a signal during the start, at logout while the box
// waits unseen, a crash just after their rows were written) leaves them to the next start, even
// while another program holds the marks file; once answered, no start tells them again.
TEST_F(InterruptedNotice, StaysOwedUntilTheUserHasAnswered) {
    enum End { BeforeTheBox, WhileTheBoxIsOpen, FileHeld, FileHeldNoSpareFolder, FileHeldThenNextRunEnds };
    const struct {
        End end;
        const char* name;
    } cases[] = {
        {BeforeTheBox, "the run ends before the box is shown"},
        {WhileTheBoxIsOpen, "the run ends while the box is open"},
        {FileHeld, "the marks file held as the rows are written"},
        {FileHeldNoSpareFolder, "the marks file held and no spare folder, the run ending as the rows are written"},
        {FileHeldThenNextRunEnds, "the marks file held as the rows are written, the next run ending before the box"},
    };
    const auto auctions = [](const QList<SendingMarks::Outcome>& outcomes) {
        QStringList items;
        for (const SendingMarks::Outcome& o : outcomes)
            items << o.auction;
        return items;
    };
    const QStringList both{QStringLiteral("100"), QStringLiteral("200")};
    const QString marksFile = SendingMarks::FileFor(db->DataSource());
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING', Sni_SystemComments = NULL"), {});
            auto marks = lw::ado::Connection::create();
            marks->Open(marksFile);
            marks->Execute(QStringLiteral("INSERT INTO Bids (Auction, Bidder, Run, MarkedAt) VALUES "
                                          "('100', 'ann', 'a run that ended', '2026-01-15 11:00:00'), "
                                          "('200', 'ann', 'a run that ended', '2026-01-15 11:00:01')"));
        }
        first = false;
        std::optional<lw::SparePlaces> places;
        if (c.end == FileHeldNoSpareFolder)
            places = lw::setSparePlacesForTesting(
                lw::SparePlaces{QString(), home.file(QStringLiteral("none")), home.file(QStringLiteral("no/such"))});
        {
            lw::test::OtherProgram other(marksFile);
            if (c.end != BeforeTheBox && c.end != WhileTheBoxIsOpen) {
                ASSERT_TRUE(other.run("BEGIN IMMEDIATE; DELETE FROM Bids WHERE 0;"));
            }
            EXPECT_EQ(SendingMarks::ResolveInterrupted(db), 2);
            if (c.end == WhileTheBoxIsOpen) {
                EXPECT_EQ(auctions(SendingMarks::TakeUnknownOutcomes()), both);
            }
            SendingMarks::ForgetForTesting(); // the run ends
        }
        if (c.end == FileHeldNoSpareFolder)
            lw::setSparePlacesForTesting(places);
        EXPECT_EQ(status(QStringLiteral("100")), QStringLiteral("ERROR SENDING"));
        if (c.end == FileHeldThenNextRunEnds) { // took them from the spare copy only
            SendingMarks::ResolveInterrupted(db);
            SendingMarks::ForgetForTesting();
        }

        // The next start tells them, and the user answers.
        SendingMarks::ResolveInterrupted(db);
        const QList<SendingMarks::Outcome> told = SendingMarks::TakeUnknownOutcomes();
        EXPECT_EQ(auctions(told), both);
        SendingMarks::UnknownOutcomesTold(db, told);
        SendingMarks::ForgetForTesting();

        SendingMarks::ResolveInterrupted(db);
        EXPECT_TRUE(SendingMarks::TakeUnknownOutcomes().isEmpty());
        SendingMarks::ForgetForTesting();
    }
}
