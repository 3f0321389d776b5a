// Another program (a database browser, any SQLite tool) holding the database from before a
// snipe's moment until after its auction ended: the bid still leaves at its moment, and
// its outcome reaches the row once the database is free. Rows are read back through
// connections of the test's own.
#include "MomentFixture.h"

#include "LWParseEngine/SendingMarks.h"
#include "platform/ado/Errors.h"
#include "tests/support/OtherProgram.h"

using namespace LWProcesses;
using namespace LWProcesses::test;
namespace SendingMarks = LWParseEngine::SendingMarks;

namespace {

const QString kPerfect = QStringLiteral("Snipe was sent perfectly.  No problems to report.");

using lw::test::OtherProgram;

class BusyDatabase : public MomentFixture {
protected:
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
    std::unique_ptr<OtherProgram> other;
};

TEST_F(BusyDatabase, AReaderAcrossTheMomentHoldsBackNeitherTheBidNorItsOutcome) {
    ASSERT_NO_FATAL_FAILURE(snipeWhileHeld(OtherProgram::Reads));

    ASSERT_NO_FATAL_FAILURE(expectOneBidAtItsMoment());
    EXPECT_EQ(snipeRow(), (QStringList{QStringLiteral("SUCCESSFULLY SENT"), kPerfect}));
    other->end();
}

TEST_F(BusyDatabase, AWriterAcrossTheMomentDelaysOnlyTheOutcomeWhichIsSavedOnceTheDatabaseIsFree) {
    ASSERT_NO_FATAL_FAILURE(snipeWhileHeld(OtherProgram::Writes));

    ASSERT_NO_FATAL_FAILURE(expectOneBidAtItsMoment());
    EXPECT_EQ(snipeRow().value(0), QStringLiteral("WATCHING"));
    EXPECT_TRUE(statusTexts().contains(SendingMarks::WaitingText(QStringLiteral("1001"), lw::ado::busyDescription())));

    other->end();
    tick();
    EXPECT_EQ(snipeRow(), (QStringList{QStringLiteral("SUCCESSFULLY SENT"), kPerfect}));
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
    EXPECT_EQ(snipeRow().value(0), QStringLiteral("WATCHING"));

    other->end();
    tick();
    EXPECT_EQ(snipeRow(), (QStringList{QStringLiteral("ERROR SENDING"), why}));
}

// A basket that may win one item, two of its snipes due a minute apart, and another program
// writing the database across both moments: the first success, still waiting to be saved,
// counts toward the basket's limit, so the second snipe is cancelled and never bid.
TEST_F(BusyDatabase, ABasketCountsASuccessStillWaitingToBeSaved) {
    const QDateTime laterEnd = oneItemBasketOfTwoSnipes(QStringLiteral("a-pass"));
    other = std::make_unique<OtherProgram>(db->DataSource());
    runUntilSite(due.addSecs(-10));
    ASSERT_TRUE(other->run(OtherProgram::Writes));
    runUntilSite(laterEnd.addSecs(5));

    ASSERT_EQ(bids().size(), 1);
    EXPECT_EQ(bids()[0].value(QStringLiteral("item")), QStringLiteral("1001"));
    EXPECT_EQ(snipeRow(QStringLiteral("1002")).value(0), QStringLiteral("WATCHING"));

    other->end();
    tick();
    EXPECT_EQ(snipeRow(QStringLiteral("1001")), (QStringList{QStringLiteral("SUCCESSFULLY SENT"), kPerfect}));
    EXPECT_EQ(snipeRow(QStringLiteral("1002")),
              (QStringList{QStringLiteral("CANCELLED"),
                           QStringLiteral("Maximum number of allowed Snipes has been reached.")}));
    tick(4);
    EXPECT_EQ(bids().size(), 1);
}

} // namespace
