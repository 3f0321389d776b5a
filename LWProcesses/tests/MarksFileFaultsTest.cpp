// The machine failing the snipe engine's own bookkeeping around a snipe's moment: the file
// of being-sent marks read-only, held by another program's write transaction or damaged, a
// disk that fills up, a bid whose hand-over fails once it is on its way. The bid goes first:
// it leaves at its moment, once, and its row gets its word once the row can be written.
#include "MomentFixture.h"

#include "LWParseEngine/SendingMarks.h"
#include "platform/Notices.h"
#include "platform/ado/Errors.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ReadOnlyFile.h"

using namespace LWProcesses;
using namespace LWProcesses::test;
namespace SendingMarks = LWParseEngine::SendingMarks;

namespace {

const QString kSent = QStringLiteral("SUCCESSFULLY SENT");
const QString kPerfect = QStringLiteral("Snipe was sent perfectly.  No problems to report.");

class MarksFileFaults : public MomentFixture {
protected:
    void SetUp() override {
        // Before the fixture opens the database, so that its writes go through the disk.
        disk = std::make_unique<lw::test::FullDisk>(home.path());
        MomentFixture::SetUp();
        lw::setNoticeHandler([this](const QString& text) { notices << text; });
        SendingMarks::ResolveInterrupted(db); // makes the marks file, as the start does
        addAccount(QStringLiteral("alice"), QStringLiteral("a-pass"));
    }
    void TearDown() override {
        lw::setNoticeHandler(nullptr);
        MomentFixture::TearDown();
    }
    QString marksFile() const { return SendingMarks::FileFor(db->DataSource()); }
    QStringList row(const QString& bidder = QStringLiteral("alice")) const {
        return snipeRow(QStringLiteral("1001"), bidder);
    }
    int statusesStartingWith(const QString& start) const {
        int n = 0;
        for (const QString& s : statusTexts())
            n += s.startsWith(start);
        return n;
    }

    std::unique_ptr<lw::test::FullDisk> disk;
    QStringList notices;
};

} // namespace

// The marks file is unusable from before the moment until after the auction ended: the bid
// leaves anyway, the status line says it went out unrecorded and why, and its row is written.
TEST_F(MarksFileFaults, AnUnusableMarksFileHoldsBackNeitherTheBidNorItsRow) {
    enum Fault { ReadOnly, Held, Damaged };
    struct Case {
        Fault fault;
        const char* name;
        const char* why; // in the status line
    };
    const Case cases[] = {
        {ReadOnly, "read-only", "readonly"},
        {Held, "held by another program's write transaction", "in use by another program"},
        {Damaged, "damaged", "Unrecognized database format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on an auction of its own, with the file made as the run before left it.
        const QString item = QString::number(2000 + int(c.fault));
        const QDateTime caseEnd = now().addSecs(SiteOffset + 90);
        const QDateTime caseDue = caseEnd.addSecs(-30);
        addAuction(item, caseEnd);
        addSnipe(item, QStringLiteral("alice"));
        refresh->Execute();
        SendingMarks::ForgetForTesting();
        SendingMarks::ResolveInterrupted(db); // makes the file, as a start does
        SendingMarks::ForgetForTesting();     // and lets it go, as the run's end does
        notices.clear();
        const int bidsBefore = int(bids().size());

        std::unique_ptr<lw::test::ReadOnlyFile> readOnly;
        std::unique_ptr<lw::test::OtherProgram> other;
        if (c.fault == ReadOnly) {
            readOnly = std::make_unique<lw::test::ReadOnlyFile>(marksFile());
            ASSERT_TRUE(readOnly->ok());
        } else if (c.fault == Held) {
            other = std::make_unique<lw::test::OtherProgram>(marksFile());
            ASSERT_TRUE(other->run("BEGIN IMMEDIATE; DELETE FROM Bids;"));
        } else {
            QFile file(marksFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
        }
        runUntilSite(caseEnd.addSecs(5));

        ASSERT_EQ(bids().size(), bidsBefore + 1);
        const QDateTime at = arrival(bids().last());
        EXPECT_GT(at, caseDue);
        EXPECT_LE(at, caseDue.addMSecs(2500));
        EXPECT_EQ(status(item, QStringLiteral("alice")), kSent);
        EXPECT_EQ(statusesStartingWith(QStringLiteral("The bid on %1 goes out unrecorded").arg(item)), 1);
        bool toldWhy = false;
        for (const QString& s : statusTexts())
            toldWhy |= s.startsWith(QStringLiteral("The bid on %1 goes out unrecorded").arg(item)) &&
                       s.contains(QLatin1String(c.why), Qt::CaseInsensitive);
        EXPECT_TRUE(toldWhy);
        // Told once what to do only when the file cannot be opened at all.
        EXPECT_EQ(notices.size(), c.fault == Damaged ? 1 : 0) << notices.join(u'\n').toStdString();
        if (c.fault == Damaged) {
            EXPECT_TRUE(notices.value(0).contains(QLatin1String("move it away while no bid is being sent")));
        }
    }
}

// The disk fills 8 s before the moment and has room again 2 s after the auction ended: the
// bid leaves at its moment, its outcome waits in memory, saying why, and reaches the row at
// the first tick with room.
TEST_F(MarksFileFaults, ADiskFullAcrossTheMomentDelaysOnlyTheOutcome) {
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    runUntilSite(due.addSecs(-8));
    disk->fill();
    runUntilSite(end.addSecs(2));
    disk->makeRoom();

    ASSERT_NO_FATAL_FAILURE(expectOneBidAtItsMoment());
    const QString full = QStringLiteral("database or disk is full");
    EXPECT_EQ(row().value(0), QStringLiteral("WATCHING"));
    EXPECT_EQ(statusesStartingWith(QStringLiteral("The bid on 1001 goes out unrecorded")), 1);
    EXPECT_TRUE(statusTexts().contains(SendingMarks::WaitingText(QStringLiteral("1001"), full)));
    EXPECT_FALSE(statusTexts().contains(SendingMarks::WaitingText(QStringLiteral("1001"), lw::ado::busyDescription())));

    tick();
    EXPECT_EQ(row(), (QStringList{kSent, kPerfect}));
    EXPECT_TRUE(statusTexts().contains(SendingMarks::SavedText(QStringLiteral("1001"))));
    // The mark the file missed is there for a later run until the outcome cleared it.
    EXPECT_FALSE(SendingMarks::AnyWaiting());
    tick(4);
    EXPECT_EQ(bids().size(), 1);
}

// Two accounts snipe one auction while another program writes the database: each bid leaves,
// and each outcome waits and reaches its own account's row, not the other's.
TEST_F(MarksFileFaults, TwoAccountsOnOneAuctionEachKeepTheirOwnMarkAndOutcome) {
    addAccount(QStringLiteral("bob"), QStringLiteral("b-pass"));
    site.setAccount(QStringLiteral("bob"), QStringLiteral("not bob's")); // the site refuses his bid
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    addSnipe(QStringLiteral("1001"), QStringLiteral("bob"));
    lw::test::OtherProgram other(db->DataSource());
    runUntilSite(due.addSecs(-10));
    ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));
    runUntilSite(end.addSecs(5));

    ASSERT_EQ(bids().size(), 2);
    QStringList bidders{bids()[0].value(QStringLiteral("userid")), bids()[1].value(QStringLiteral("userid"))};
    bidders.sort();
    EXPECT_EQ(bidders, (QStringList{QStringLiteral("alice"), QStringLiteral("bob")}));
    EXPECT_EQ(row(QStringLiteral("alice")).value(0), QStringLiteral("WATCHING"));

    other.end();
    tick();
    EXPECT_EQ(row(QStringLiteral("alice")), (QStringList{kSent, kPerfect}));
    EXPECT_EQ(row(QStringLiteral("bob")),
              (QStringList{QStringLiteral("ERROR SENDING"),
                           QStringLiteral("Snipe was sent, but an unexpected response came back from eBay.")}));
    tick(4);
    EXPECT_EQ(bids().size(), 2);
}

// The hand-over of a due snipe fails after its bid was handed to the download manager: the
// bid is on its way, so the row never says it was not sent, and no second bid follows.
TEST_F(MarksFileFaults, ABidOnItsWayIsNeverReportedAsNotSent) {
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    lw::test::FakeFault slow;
    slow.kind = lw::test::FakeFault::Slow;
    slow.delayMs = 1500;
    site.setFault(QStringLiteral("AcceptBid"), slow);
    // Connected after the download manager: the request has started when this throws.
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::DownloadRequested,
                     [](const LWTypeLibrary::IDownloadablePtr& d) {
                         if (d->ItemData().Key.startsWith(QLatin1String("SNIPEREQUEST:")))
                             throw lw::Error(5, QStringLiteral("The relay failed after the hand-over."));
                     });
    runUntilSite(due.addSecs(-3));
    // Tick by tick without waiting for the bid, to see the row while the confirmation is out.
    while (bids().isEmpty() && siteNow() < end) {
        clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
        ASSERT_TRUE(lw::test::waitFor([&] { return !bids().isEmpty() || count(QStringLiteral("MakeBid")) == 0; }));
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(bids().size(), 1);
    EXPECT_FALSE(row().value(1).startsWith(QLatin1String("The snipe was not sent")));
    settle();
    tick(3);
    EXPECT_EQ(bids().size(), 1);
    EXPECT_EQ(row(), (QStringList{kSent, kPerfect}));
    EXPECT_EQ(statusesStartingWith(QStringLiteral("The snipe was not sent")), 0);
}

// The file took a bid's mark, then fails as its outcome comes and mends at once: the copy
// that clears the mark leaves the file alone for a while rather than reopening and writing it
// at every tick, then tries it once, and nothing is left to copy.
TEST_F(MarksFileFaults, AFailedMarksFileIsLeftAloneAWhileThenTriedAgain) {
    enum Fault { Held, Full };
    const struct {
        Fault fault;
        const char* name;
    } cases[] = {{Held, "held by another program's write transaction"}, {Full, "on a full disk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = QString::number(3000 + int(c.fault));
        ASSERT_TRUE(SendingMarks::Mark(db, item, QStringLiteral("alice"), siteNow()).recorded);
        lw::test::OtherProgram other(marksFile());
        const QByteArray inFile = QStringLiteral("SELECT count(*) FROM Bids WHERE Auction = '%1'").arg(item).toUtf8();
        ASSERT_EQ(other.number(inFile.constData()), 1);

        if (c.fault == Held)
            ASSERT_TRUE(other.run("BEGIN IMMEDIATE; DELETE FROM Bids WHERE 0;"));
        else
            disk->fill();
        SendingMarks::KeepOutcome(db, {item, QStringLiteral("alice"), kSent, siteNow(), kPerfect});
        if (c.fault == Held)
            other.end();
        else
            disk->makeRoom();
        SendingMarks::WriteWaiting(db); // the outcome into its row, if the full disk held it

        tick(11); // 27.5 s: the file is usable again, yet left alone
        EXPECT_EQ(other.number(inFile.constData()), 1);
        EXPECT_TRUE(SendingMarks::AnyWaiting());
        tick(2);
        EXPECT_EQ(other.number(inFile.constData()), 0);
        EXPECT_FALSE(SendingMarks::AnyWaiting());
    }
}

// A mark made while the file cannot take it is kept in memory only; once its outcome is in
// the row, nothing of it is left for the file, though the file stays unusable.
TEST_F(MarksFileFaults, AMarkTheFileNeverTookLeavesNothingToCopy) {
    enum Fault { ReadOnly, Damaged };
    const struct {
        Fault fault;
        const char* name;
    } cases[] = {{ReadOnly, "read-only"}, {Damaged, "damaged"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = QString::number(4000 + int(c.fault));
        SendingMarks::ForgetForTesting(); // lets the file go, as the run's end does
        std::unique_ptr<lw::test::ReadOnlyFile> readOnly;
        if (c.fault == ReadOnly) {
            readOnly = std::make_unique<lw::test::ReadOnlyFile>(marksFile());
            ASSERT_TRUE(readOnly->ok());
        } else {
            QFile file(marksFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
        }

        EXPECT_FALSE(SendingMarks::Mark(db, item, QStringLiteral("alice"), siteNow()).recorded);
        const SendingMarks::Kept kept =
            SendingMarks::KeepOutcome(db, {item, QStringLiteral("alice"), kSent, siteNow(), kPerfect});
        EXPECT_TRUE(kept.lost.isEmpty() && kept.waiting.isEmpty());
        EXPECT_FALSE(SendingMarks::AnyWaiting());
        tick(14); // past any rest of the file
        EXPECT_FALSE(SendingMarks::AnyWaiting());
    }
}
