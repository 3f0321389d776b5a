// Another program (a database browser, any SQLite tool) holding the database from before a
// snipe's moment until after its auction ended: the bid still leaves at its moment, and
// its outcome reaches the row once the database is free. Rows are read back through
// connections of the test's own.
#include "SnipeFixture.h"

#include "LWParseEngine/SendingMarks.h"
#include "platform/ado/Errors.h"
#include "tests/support/OtherProgram.h"

using namespace LWProcesses;
using namespace LWProcesses::test;
namespace SendingMarks = LWParseEngine::SendingMarks;

namespace {

const QString kPerfect = QStringLiteral("Snipe was sent perfectly.  No problems to report.");

using lw::test::OtherProgram;

class BusyDatabase : public SnipeFixture {
protected:
    // The auction ends at 12:10:30 by the site; a 30-second snipe is due at 12:10:00.
    const QDateTime end = wallTime(2026, 3, 10, 12, 10, 30);
    const QDateTime due = wallTime(2026, 3, 10, 12, 10, 0);

    void SetUp() override {
        SnipeFixture::SetUp();
        addAuction(QStringLiteral("1001"), end);
    }
    QDateTime arrival(const lw::test::FakeRequest& r) const {
        return wallTime(2026, 3, 10, 12, 0, 0).addMSecs(r.monotonicMs).addSecs(SiteOffset);
    }
    // Status and comment of the snipe, as another connection reads them.
    QStringList row() const {
        auto c = lw::ado::Connection::create();
        c->Open(db->DataSource());
        auto rs = c->Execute(QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes"));
        return rs->Eof() ? QStringList() : QStringList{rs->Collect(0).toString(), rs->Collect(1).toString()};
    }
    // Alice's snipe, while the other program holds the database (`hold`) from ten seconds
    // before the moment until after the auction ended.
    void snipeWhileHeld(const char* hold, const QString& password = QStringLiteral("a-pass")) {
        addAccount(QStringLiteral("alice"), password);
        addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
        other = std::make_unique<OtherProgram>(db->DataSource());
        runUntilSite(due.addSecs(-10));
        ASSERT_TRUE(other->run(hold));
        runUntilSite(end.addSecs(5));
    }
    void expectOneBidAtItsMoment() {
        ASSERT_EQ(bids().size(), 1);
        const QDateTime at = arrival(bids()[0]);
        EXPECT_GT(at, due);
        EXPECT_LE(at, due.addMSecs(2500));
    }

    // Status and comment of the snipe of `item`, as another connection reads them.
    QStringList rowOf(const QString& item) const {
        auto c = lw::ado::Connection::create();
        c->Open(db->DataSource());
        auto rs = c->Execute(QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes WHERE Sni_Auction = ?"),
                             {item}, nullptr, lw::ado::adCmdText);
        return rs->Eof() ? QStringList() : QStringList{rs->Collect(0).toString(), rs->Collect(1).toString()};
    }

    std::unique_ptr<OtherProgram> other;
};

TEST_F(BusyDatabase, AReaderAcrossTheMomentHoldsBackNeitherTheBidNorItsOutcome) {
    ASSERT_NO_FATAL_FAILURE(snipeWhileHeld(OtherProgram::Reads));

    ASSERT_NO_FATAL_FAILURE(expectOneBidAtItsMoment());
    EXPECT_EQ(row(), (QStringList{QStringLiteral("SUCCESSFULLY SENT"), kPerfect}));
    other->end();
}

TEST_F(BusyDatabase, AWriterAcrossTheMomentDelaysOnlyTheOutcomeWhichIsSavedOnceTheDatabaseIsFree) {
    ASSERT_NO_FATAL_FAILURE(snipeWhileHeld(OtherProgram::Writes));

    ASSERT_NO_FATAL_FAILURE(expectOneBidAtItsMoment());
    EXPECT_EQ(row().value(0), QStringLiteral("WATCHING"));
    EXPECT_TRUE(statusTexts().contains(SendingMarks::WaitingText(QStringLiteral("1001"), lw::ado::busyDescription())));

    other->end();
    tick();
    EXPECT_EQ(row(), (QStringList{QStringLiteral("SUCCESSFULLY SENT"), kPerfect}));
    EXPECT_TRUE(statusTexts().contains(SendingMarks::SavedText(QStringLiteral("1001"))));
    tick(4);
    EXPECT_EQ(bids().size(), 1);
}

// Whatever keeps a due snipe from going out (here an account without a password) shows in
// the status line at once and in the row once the database takes it.
TEST_F(BusyDatabase, WhatKeepsADueSnipeFromGoingOutIsToldAndReachesItsRowOnceTheDatabaseIsFree) {
    ASSERT_NO_FATAL_FAILURE(snipeWhileHeld(OtherProgram::Writes, QString()));

    EXPECT_TRUE(bids().isEmpty());
    const QString why =
        QStringLiteral("The password of account alice is empty or could not be read; the bid was not sent.");
    EXPECT_TRUE(statusTexts().contains(why));
    EXPECT_TRUE(statusTexts().contains(SendingMarks::WaitingText(QStringLiteral("1001"), lw::ado::busyDescription())));
    EXPECT_EQ(row().value(0), QStringLiteral("WATCHING"));

    other->end();
    tick();
    EXPECT_EQ(row(), (QStringList{QStringLiteral("ERROR SENDING"), why}));
}

// A basket that may win one item, two of its snipes due a minute apart, and another program
// writing the database across both moments: the first success, still waiting to be saved,
// counts toward the basket's limit, so the second snipe is cancelled and never bid.
TEST_F(BusyDatabase, ABasketCountsASuccessStillWaitingToBeSaved) {
    const QDateTime laterEnd = end.addSecs(60);
    run(QStringLiteral("INSERT INTO Baskets (Bas_Index, Bas_Name, Bas_MaxItems, Bas_MaxExpense) "
                       "VALUES (5, 'one of them', 1, 1000)"));
    addAccount(QStringLiteral("alice"), QStringLiteral("a-pass"));
    addAuction(QStringLiteral("1002"), laterEnd);
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    addSnipe(QStringLiteral("1002"), QStringLiteral("alice"));
    run(QStringLiteral("UPDATE Snipes SET Sni_Basket = 5"));
    other = std::make_unique<OtherProgram>(db->DataSource());
    runUntilSite(due.addSecs(-10));
    ASSERT_TRUE(other->run(OtherProgram::Writes));
    runUntilSite(laterEnd.addSecs(5));

    ASSERT_EQ(bids().size(), 1);
    EXPECT_EQ(bids()[0].value(QStringLiteral("item")), QStringLiteral("1001"));
    EXPECT_EQ(rowOf(QStringLiteral("1002")).value(0), QStringLiteral("WATCHING"));

    other->end();
    tick();
    EXPECT_EQ(rowOf(QStringLiteral("1001")), (QStringList{QStringLiteral("SUCCESSFULLY SENT"), kPerfect}));
    EXPECT_EQ(rowOf(QStringLiteral("1002")),
              (QStringList{QStringLiteral("CANCELLED"),
                           QStringLiteral("Maximum number of allowed Snipes has been reached.")}));
    tick(4);
    EXPECT_EQ(bids().size(), 1);
}

} // namespace
