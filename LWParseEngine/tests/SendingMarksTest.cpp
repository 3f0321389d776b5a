// The "being sent" marks and the outcomes that wait beside the database, read back
// through connections of the test's own.
#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "platform/Error.h"
#include "platform/Notices.h"
#include "tests/support/QtPrinters.h"

#include "platform/ado/Errors.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OtherProgram.h"

#include <functional>

namespace SendingMarks = LWParseEngine::SendingMarks;

namespace {

const QString kSent = QStringLiteral("SUCCESSFULLY SENT");

class SendingMarksTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        disk = std::make_unique<lw::test::FullDisk>(home.path()); // before the database opens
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

    std::unique_ptr<lw::test::FullDisk> disk;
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
    EXPECT_FALSE(SendingMarks::KeepOutcome(db, {QStringLiteral("100"), QStringLiteral("ann"), kSent, clock.clock.now(),
                                                QStringLiteral("first")})
                     .written);
    EXPECT_FALSE(
        SendingMarks::KeepOutcome(db, {QStringLiteral("300"), QStringLiteral("ann"), QStringLiteral("ERROR SENDING"),
                                       clock.clock.now(), QStringLiteral("second")})
            .written);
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

// What runs that ended left is resolved each by what it is: a waiting outcome (the bid was
// placed, the database was busy, then the program crashed) is written as it was kept; a
// mark, in the file or in the table earlier versions kept in the database, says the
// outcome is unknown. Nothing of it is taken for this run's.
TEST_F(SendingMarksTest, WhatAnEndedRunLeftIsResolvedEachByWhatItIs) {
    ASSERT_FALSE(SendingMarks::IsMarked(db, QStringLiteral("100"), QStringLiteral("ann"))); // makes the file
    {
        auto marks = lw::ado::Connection::create();
        marks->Open(SendingMarks::FileFor(db->DataSource()));
        marks->Execute(QStringLiteral(
            "INSERT INTO Bids (Auction, Bidder, Run, MarkedAt, Seq, Status, Submitted, Comment) VALUES "
            "('100', 'ann', 'a run that ended', '2026-01-15 10:59:58', 1, 'SUCCESSFULLY SENT', '2026-01-15 11:00:00', "
            "'placed'), ('200', 'ann', 'a run that ended', '2026-01-15 11:00:00', NULL, NULL, NULL, NULL)"));
    }
    run(QStringLiteral("CREATE TABLE LW_SendingBids (Auction TEXT NOT NULL COLLATE NOCASE, Bidder TEXT NOT NULL "
                       "COLLATE NOCASE, Run TEXT NOT NULL, MarkedAt TEXT, PRIMARY KEY (Auction, Bidder))"));
    run(QStringLiteral("INSERT INTO LW_SendingBids VALUES ('300', 'ann', 'an older run', '2026-01-14 09:00:00')"));
    db->invalidateSchemaCache();

    EXPECT_EQ(SendingMarks::ResolveInterrupted(db), 2);

    EXPECT_EQ(row(QStringLiteral("100")), (QStringList{kSent, QStringLiteral("placed")}));
    for (const char* item : {"200", "300"})
        EXPECT_EQ(row(QLatin1String(item)),
                  (QStringList{QStringLiteral("ERROR SENDING"), SendingMarks::InterruptedComment()}))
            << item;
    EXPECT_TRUE(markedInFile().isEmpty());
    EXPECT_FALSE(db->objectExists(QStringLiteral("LW_SendingBids"), QStringLiteral("table")));
    EXPECT_FALSE(SendingMarks::AnyWaiting());
}

// An outcome its row cannot take waits only for a fault that passes, and says which; one the
// database refuses for good is not tried again and again, yet still keeps a second bid off.
TEST_F(SendingMarksTest, AnOutcomeWaitsOnlyForAFaultThatPasses) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        std::function<void()> mend;
        QString waiting; // the reason it waits; empty: refused for good
    };
    std::unique_ptr<lw::test::OtherProgram> other;
    const Case cases[] = {
        {"another program writes the database",
         [&] {
             other = std::make_unique<lw::test::OtherProgram>(db->DataSource());
             ASSERT_TRUE(other->run(lw::test::OtherProgram::Writes));
         },
         [&] { other.reset(); }, lw::ado::busyDescription()},
        {"the disk is full", [&] { disk->fill(); }, [&] { disk->makeRoom(); },
         QStringLiteral("database or disk is full")},
        {"a rule of the database refuses it",
         [&] {
             run(QStringLiteral("CREATE TEMP TRIGGER Refuse BEFORE UPDATE ON Snipes "
                                "BEGIN SELECT RAISE(ABORT, 'refused by a rule'); END"));
         },
         [&] { run(QStringLiteral("DROP TRIGGER Refuse")); }, QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = QString::number(100 * ++n);
        c.fault();
        const SendingMarks::Kept kept = SendingMarks::KeepOutcome(
            db, {item, QStringLiteral("ann"), kSent, clock.clock.now(), QStringLiteral("placed")});
        EXPECT_FALSE(kept.written);
        EXPECT_EQ(kept.waiting, c.waiting);
        EXPECT_EQ(kept.lost.isEmpty(), !c.waiting.isEmpty()) << kept.lost.toStdString();
        EXPECT_EQ(SendingMarks::AnyWaiting(), !c.waiting.isEmpty());
        EXPECT_TRUE(SendingMarks::IsMarked(db, item, QStringLiteral("ann")));
        c.mend();

        const QList<SendingMarks::Outcome> written = SendingMarks::WriteWaiting(db);
        EXPECT_EQ(written.size(), c.waiting.isEmpty() ? 0 : 1);
        EXPECT_EQ(row(item).value(0), c.waiting.isEmpty() ? QStringLiteral("WATCHING") : kSent);
        EXPECT_FALSE(SendingMarks::AnyWaiting());
    }
}

// While neither the file nor the database takes anything, memory alone knows of a bid of the
// snipe, whatever became of it so far, and refuses to mark a second one: that bid would go out
// twice. Reached through Mark, as the sender reaches it, with the file unable to tell.
TEST_F(SendingMarksTest, ASecondMarkIsRefusedWhenOnlyMemoryKnowsOfTheFirstBid) {
    const QString ann = QStringLiteral("ann");
    const auto outcome = [&](const QString& item) {
        return SendingMarks::KeepOutcome(db, {item, ann, kSent, clock.clock.now(), QStringLiteral("placed")});
    };
    struct Case {
        const char* name;
        std::function<void(const QString&)> firstBid; // after its mark
    };
    const Case cases[] = {
        {"its bid is on its way", [](const QString&) {}},
        {"its outcome waits to be saved", [&](const QString& item) { EXPECT_FALSE(outcome(item).waiting.isEmpty()); }},
        {"its outcome was refused for good",
         [&](const QString& item) {
             run(QStringLiteral("CREATE TEMP TRIGGER Refuse BEFORE UPDATE ON Snipes "
                                "BEGIN SELECT RAISE(ABORT, 'refused by a rule'); END"));
             EXPECT_FALSE(outcome(item).lost.isEmpty());
             run(QStringLiteral("DROP TRIGGER Refuse"));
         }},
    };
    ASSERT_FALSE(SendingMarks::IsMarked(db, QStringLiteral("100"), ann)); // makes the file
    disk->fill();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = QString::number(100 * ++n);
        EXPECT_FALSE(SendingMarks::Mark(db, item, ann, clock.clock.now()).recorded);
        c.firstBid(item);

        long refusal = 0;
        try {
            SendingMarks::Mark(db, item, ann, clock.clock.now());
        } catch (const lw::Error& e) {
            refusal = e.number();
        }
        EXPECT_EQ(refusal, SendingMarks::MarkedAlready);
        EXPECT_TRUE(SendingMarks::IsMarked(db, item, ann));
        EXPECT_EQ(row(item).value(0), QStringLiteral("WATCHING"));
    }
}

// A marks file that fails is opened afresh only when it failed for more than a lock: one that
// another program holds (even from its readers) stays open and is tried again, never taken for
// unusable; one damaged while open is opened again, so that the user hears once what to do,
// and a new one is made once it is moved away.
TEST_F(SendingMarksTest, AFailedMarksFileIsOpenedAfreshOnlyWhenItFailedForMoreThanALock) {
    QStringList notices;
    lw::setNoticeHandler([&](const QString& text) { notices << text; });
    const QString ann = QStringLiteral("ann");
    const QString path = SendingMarks::FileFor(db->DataSource());

    {
        SCOPED_TRACE("held by another program");
        ASSERT_FALSE(SendingMarks::IsMarked(db, QStringLiteral("100"), ann)); // makes the file
        SendingMarks::ForgetForTesting();
        // A tool that had it open as this run began kept it out of write-ahead logging, and
        // now holds it in an exclusive transaction: not even a reader gets in.
        lw::test::OtherProgram other(path);
        ASSERT_TRUE(other.run("PRAGMA journal_mode=DELETE; BEGIN IMMEDIATE;"));
        ASSERT_FALSE(SendingMarks::IsMarked(db, QStringLiteral("100"), ann)); // opens the file
        ASSERT_TRUE(other.run("COMMIT; BEGIN EXCLUSIVE;"));
        for (const char* item : {"100", "200"}) {
            const SendingMarks::MarkResult mark = SendingMarks::Mark(db, QLatin1String(item), ann, clock.clock.now());
            EXPECT_FALSE(mark.recorded) << item;
            EXPECT_EQ(mark.why, lw::ado::busyDescription()) << item;
        }
        EXPECT_TRUE(notices.isEmpty()) << notices.join(u'\n').toStdString();
        other.end();
    }
    SendingMarks::ForgetForTesting();
    {
        SCOPED_TRACE("damaged while open");
        ASSERT_FALSE(SendingMarks::IsMarked(db, QStringLiteral("300"), ann)); // opens the file
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)); // in place: the open connection reads it
        file.write(QByteArray(8192, 'x'));
        file.close();
        EXPECT_FALSE(SendingMarks::Mark(db, QStringLiteral("300"), ann, clock.clock.now()).recorded);
        EXPECT_FALSE(SendingMarks::Mark(db, QStringLiteral("200"), ann, clock.clock.now()).recorded);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(QLatin1String("move it away while no bid is being sent")));

        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".damaged")));
        EXPECT_TRUE(SendingMarks::Mark(db, QStringLiteral("100"), ann, clock.clock.now()).recorded);
        EXPECT_EQ(markedInFile(), (QStringList{QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300")}));
    }
    lw::setNoticeHandler(nullptr);
}

// The file held by another program all along: a bid's outcome reaches its row, but the file
// keeps its old copy; the user sets the snipe to watch again and it is bid once more. The run
// ends with that second bid on its way, or with its outcome waiting (the database held too):
// the next start settles the second bid, not the old copy's, so the snipe is not bid a third
// time and no outcome is lost.
TEST_F(SendingMarksTest, ASecondBidOfASnipeSetToWatchAgainReachesTheNextStartWhileTheFileIsHeld) {
    const QString ann = QStringLiteral("ann");
    const struct {
        const char* item;
        bool outcome; // else the bid is on its way as the run ends
        QStringList row;
    } cases[] = {
        {"100", false, {QStringLiteral("ERROR SENDING"), SendingMarks::InterruptedComment()}},
        {"200", true, {kSent, QStringLiteral("placed")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const QString item = QLatin1String(c.item);
        ASSERT_TRUE(SendingMarks::Mark(db, item, ann, clock.clock.now()).recorded);
        lw::test::OtherProgram marks(SendingMarks::FileFor(db->DataSource()));
        ASSERT_TRUE(marks.run("BEGIN IMMEDIATE; DELETE FROM Bids WHERE 0;"));
        EXPECT_TRUE(SendingMarks::KeepOutcome(
                        db, {item, ann, QStringLiteral("ERROR SENDING"), clock.clock.now(), QStringLiteral("failed")})
                        .written);
        run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING' WHERE Sni_Auction = ?"), {item});
        EXPECT_FALSE(SendingMarks::Mark(db, item, ann, clock.clock.now()).recorded);
        if (c.outcome) {
            lw::test::OtherProgram other(db->DataSource());
            ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));
            EXPECT_FALSE(
                SendingMarks::KeepOutcome(db, {item, ann, kSent, clock.clock.now(), QStringLiteral("placed")}).written);
        }
        SendingMarks::ForgetForTesting(); // the run ends
        marks.end();

        SendingMarks::ResolveInterrupted(db);
        EXPECT_EQ(row(item), c.row);
        EXPECT_FALSE(SendingMarks::IsMarked(db, item, ann));
        EXPECT_TRUE(markedInFile().isEmpty()) << markedInFile().join(u' ').toStdString();
    }
}

// The user moves the marks file away while the program runs: the next mark goes to a new file
// there, with the bids this run still has on their way and the data folder's id, so that a crash
// after it is still seen at the next start; nothing more goes into the file moved away.
TEST_F(SendingMarksTest, AMarksFileMovedAwayInMidRunIsMadeAgainWithWhatTheRunHolds) {
    const QString ann = QStringLiteral("ann");
    const QString path = SendingMarks::FileFor(db->DataSource());
    const QString aside = home.file(QStringLiteral("moved-away.sending"));
    ASSERT_TRUE(SendingMarks::Mark(db, QStringLiteral("100"), ann, clock.clock.now()).recorded);
    const QString id = folderIdIn(path);
    ASSERT_FALSE(id.isEmpty());

    ASSERT_TRUE(QFile::rename(path, aside));
    EXPECT_TRUE(SendingMarks::Mark(db, QStringLiteral("200"), ann, clock.clock.now()).recorded);

    ASSERT_TRUE(QFile::exists(path));
    {
        auto made = lw::ado::Connection::create();
        made->Open(path);
        EXPECT_EQ(made->Execute(QStringLiteral("PRAGMA integrity_check"))->Collect(0).toString(), QStringLiteral("ok"));
    }
    EXPECT_EQ(markedInFile(), (QStringList{QStringLiteral("100"), QStringLiteral("200")}));
    EXPECT_EQ(folderIdIn(path), id);
    EXPECT_TRUE(
        SendingMarks::KeepOutcome(db, {QStringLiteral("100"), ann, kSent, clock.clock.now(), QStringLiteral("placed")})
            .written);
    EXPECT_EQ(markedInFile(), QStringList{QStringLiteral("200")});
    {
        auto moved = lw::ado::Connection::create();
        moved->Open(aside);
        const auto rs =
            moved->Execute(QStringLiteral("SELECT Auction, Status FROM Bids"), {}, nullptr, lw::ado::adCmdText);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Collect(0).toString(), QStringLiteral("100"));
        EXPECT_TRUE(rs->Collect(1).isNull());
        rs->MoveNext();
        EXPECT_TRUE(rs->Eof());
    }

    SendingMarks::ForgetForTesting(); // the run ends with the bid of 200 on its way
    EXPECT_EQ(SendingMarks::ResolveInterrupted(db), 1);
    EXPECT_EQ(row(QStringLiteral("200")),
              (QStringList{QStringLiteral("ERROR SENDING"), SendingMarks::InterruptedComment()}));
    EXPECT_EQ(row(QStringLiteral("100")), (QStringList{kSent, QStringLiteral("placed")}));
}
