// A spare copy whose owner the start cannot tell, or that is plainly another folder's, still holds
// back the snipe whose bid it holds: the start does not send that snipe again while its row is as
// the bid found it, and writes into the row what the copy knows; the copy itself is read, never
// touched, unless it cannot be read at all, when it is told and set aside.
#include "LWParseEngine/tests/SpareCopiesFixture.h"

#include "platform/InstanceLock.h"
#include "platform/Notices.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using lw::test::kAnn;
using lw::test::kSent;

namespace {

const QString kItem = QStringLiteral("300");
const QString kSecond = QStringLiteral("301");
const QString kPlaced = QStringLiteral("placed");

class SpareCopiesOwnerTest : public lw::test::SpareFoldersTest {
protected:
    void SetUp() override {
        SpareFoldersTest::SetUp();
        lw::setNoticeHandler([this](const QString& text) { notices << text; });
    }
    void TearDown() override {
        lw::setNoticeHandler(nullptr);
        SpareFoldersTest::TearDown();
    }
    // Whether the snipe would be bid at its moment: watching, and nothing holds it back.
    bool wouldBid(const QString& item) {
        return row(item).value(0) == QStringLiteral("WATCHING") && SendingMarks::HeldBack(db, item, kAnn).isEmpty();
    }
    // The spare copies a start may read, by file (those set aside are not among them).
    QStringList liveCopies() const { return copies().filter(QRegularExpression(QStringLiteral("\\.json$"))); }
    QStringList setAside() const { return copies().filter(QStringLiteral(".unreadable-")); }
    // Each copy's text, changed by `change`.
    void changeCopies(const std::function<QByteArray(const QByteArray&)>& change) {
        for (const QString& name : liveCopies()) {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            const QByteArray changed = change(file.readAll());
            file.resize(0);
            file.write(changed);
        }
    }
    // Every file of `folder` with what it holds.
    static QMap<QString, QByteArray> filesIn(const QString& folder) {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(QDir(folder).filePath(name));
            files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return files;
    }
    static void removeMarksFile(const QString& folder) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("database.mdb.sending*")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(QDir(folder).filePath(name)));
    }
    static void writeFile(const QString& path, const QByteArray& data) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }
    // Both snipes of the folder leave while the database and the marks file are held; the run ends.
    void endWithTwoOutcomesHeld() {
        lw::test::BothMarksHeld held(db->DataSource());
        ASSERT_TRUE(held.ok);
        for (const QString& item : {kItem, kSecond}) {
            EXPECT_FALSE(SendingMarks::Mark(db, item, kAnn, clock.clock.now()).recorded);
            EXPECT_FALSE(
                SendingMarks::KeepOutcome(db, {item, kAnn, kSent, clock.clock.now(), kPlaced}).waiting.isEmpty());
        }
        SendingMarks::ForgetForTesting();
    }

    QStringList notices;
};

const QStringList kUnknown{QStringLiteral("ERROR SENDING"), SendingMarks::InterruptedComment()};
const QStringList kSentWords{kSent, kPlaced};
const QStringList kWatching{QStringLiteral("WATCHING"), QString()};

} // namespace

// A run ends with a bid's outcome (or only its mark) held in the spare copies alone; its data folder
// is then moved, or its marks file lost, or the copies damaged, so that the next start cannot tell
// the copy for its own. However that goes, the site gets no second bid: the row takes the copy's
// outcome, or says the outcome is unknown (on screen too), and a copy the start does not take for
// its own is left as it is. A run whose folder's program still runs is judged again at the next
// start; any other is judged once, so a snipe set to watch again bids, as one given a new maximum does.
TEST_F(SpareCopiesOwnerTest, ASpareCopyWhoseOwnerCannotBeToldStillKeepsItsSnipeFromASecondBid) {
    enum Setup {
        MovedMarksRemoved,
        MovedMarksDamaged,
        MovedNewFolderFirst,
        MovedUnreadableLeft,
        MovedRunningWithoutMarks,
        MovedRunningWithoutId,
        MarksAwayOneRearmed,
        IdGarbled,
        CutShort
    };
    const struct {
        Setup setup;
        const char* name;
        bool markOnly;     // the run ended with the bid on its way
        int bids;          // at the site, the run's own included
        QStringList words; // of the row of kItem
        int copiesLeft;    // of those the run left, as they were
        bool onScreen;     // the outcome unknown, told in a box
        bool heldAgain;    // set to watch again as it was, still held back
    } cases[] = {
        {MovedMarksRemoved, "moved, its marks file removed", false, 1, kSentWords, 2, false, false},
        {MovedMarksDamaged, "moved, its marks file damaged, only the mark held", true, 1, kUnknown, 2, true, false},
        {MovedNewFolderFirst, "moved, its marks file removed, a new folder with its numbers starting first", false, 1,
         kSentWords, 2, false, false},
        {MovedUnreadableLeft, "moved, an unreadable marks file left at its old place", false, 1, kSentWords, 2, false,
         false},
        {MovedRunningWithoutMarks, "moved, a Lotwise running at its old place without a marks file", false, 1,
         kSentWords, 2, false, true},
        {MovedRunningWithoutId, "moved, a Lotwise running at its old place, its marks file without an id", false, 1,
         kSentWords, 2, false, true},
        {MarksAwayOneRearmed, "its marks file moved away, two outcomes held, one snipe given a new maximum", false, 2,
         kWatching, 0, false, false},
        {IdGarbled, "the copy's id garbled", false, 1, kSentWords, 2, false, false},
        {CutShort, "the copy cut short", false, 1, kUnknown, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir disks;
        const QString place = disks.filePath(QStringLiteral("data"));
        const QString moved = disks.filePath(QStringLiteral("moved"));
        ASSERT_NO_FATAL_FAILURE(makeDataFolder(place, kItem));
        run(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item) VALUES (?)"), {kSecond});
        run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES (?, 'ann', 5)"),
            {kSecond});
        const auto numbers = numbersOf(place);
        if (c.setup == MarksAwayOneRearmed) {
            ASSERT_NO_FATAL_FAILURE(endWithTwoOutcomesHeld());
        } else if (c.markOnly) {
            ASSERT_NO_FATAL_FAILURE(endWithAMarkHeld(kItem));
        } else {
            ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(kItem));
        }
        db.reset();
        ASSERT_EQ(liveCopies().size(), 2);
        QString next = databaseIn(place);
        lw::InstanceLock running(lw::InstanceLock::mainProgramLockPath(place));
        if (c.setup <= MovedRunningWithoutId) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), place, moved}), 0);
            ASSERT_TRUE(QDir(place).removeRecursively());
            next = databaseIn(moved);
        }
        switch (c.setup) {
        case MovedMarksRemoved:
            ASSERT_NO_FATAL_FAILURE(removeMarksFile(moved));
            break;
        case MovedMarksDamaged:
            ASSERT_NO_FATAL_FAILURE(removeMarksFile(moved));
            ASSERT_NO_FATAL_FAILURE(writeFile(SendingMarks::FileFor(next), QByteArray(4096, '\x5a')));
            break;
        case MovedNewFolderFirst: {
            ASSERT_NO_FATAL_FAILURE(removeMarksFile(moved));
            ASSERT_TRUE(QDir().mkpath(place));
            SendingMarks::SetFolderNumbersForTesting([place, numbers](const QString& folder) {
                return folder == place ? std::optional(numbers) : std::nullopt;
            });
            const QMap<QString, QByteArray> before = copiesWithContent();
            db = lw::test::openFreshDatabase(databaseIn(place));
            startOn(databaseIn(place));
            EXPECT_EQ(copiesWithContent(), before);
            SendingMarks::ForgetForTesting();
            db.reset();
            break;
        }
        case MovedUnreadableLeft:
            ASSERT_TRUE(QDir().mkpath(place));
            ASSERT_NO_FATAL_FAILURE(writeFile(SendingMarks::FileFor(databaseIn(place)), QByteArray(4096, '\x5a')));
            break;
        case MovedRunningWithoutId: {
            ASSERT_TRUE(QDir().mkpath(place));
            auto marks = lw::ado::Connection::create();
            marks->Create(SendingMarks::FileFor(databaseIn(place)));
            marks->Execute(QStringLiteral("CREATE TABLE Folder (Id TEXT NOT NULL)"));
            // As a file of another program's making: no write-ahead log, which opening it there would switch on.
            marks->Execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
            marks->Close();
            ASSERT_TRUE(running.tryLock());
            break;
        }
        case MovedRunningWithoutMarks:
            ASSERT_TRUE(QDir().mkpath(place));
            ASSERT_TRUE(running.tryLock());
            break;
        case MarksAwayOneRearmed:
            for (const QString& name : QDir(place).entryList({QStringLiteral("database.mdb.sending*")}, QDir::Files))
                ASSERT_TRUE(QFile::rename(QDir(place).filePath(name), disks.filePath(name)));
            db = lw::ado::Connection::create();
            db->Open(next);
            rearm(kItem, QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 9 WHERE Sni_Auction = ?"));
            db.reset();
            break;
        case IdGarbled:
            ASSERT_NO_FATAL_FAILURE(changeCopies([](const QByteArray& text) {
                QJsonObject copy = QJsonDocument::fromJson(text).object();
                QJsonObject folder = copy.value(QStringLiteral("folder")).toObject();
                folder.insert(QStringLiteral("id"), folder.value(QStringLiteral("id")).toString().left(9) + u'#');
                copy.insert(QStringLiteral("folder"), folder);
                return QJsonDocument(copy).toJson();
            }));
            break;
        case CutShort:
            ASSERT_NO_FATAL_FAILURE(
                changeCopies([](const QByteArray& text) { return text.left(text.indexOf("\"status\"")); }));
            break;
        }
        const QMap<QString, QByteArray> before = copiesWithContent();
        // What stands at the old place is another folder's, maybe: only read.
        const QMap<QString, QByteArray> there = filesIn(place);

        QStringList warnings = warningsOf([&] { startOn(next); });
        if (next != databaseIn(place)) {
            EXPECT_EQ(filesIn(place), there);
        }
        EXPECT_EQ(row(kItem), c.words);
        EXPECT_EQ(1 + int(wouldBid(kItem)), c.bids);
        if (c.setup == MarksAwayOneRearmed) {
            EXPECT_EQ(row(kSecond), kSentWords);
            EXPECT_FALSE(wouldBid(kSecond));
        }
        // This start's own copy aside (its marks file may not take what it settled).
        const QMap<QString, QByteArray> after = copiesWithContent();
        const int left = int(std::count_if(before.keyValueBegin(), before.keyValueEnd(),
                                           [&](const auto& copy) { return after.value(copy.first) == copy.second; }));
        EXPECT_EQ(left, c.copiesLeft) << copies().join(u' ').toStdString();
        const QList<SendingMarks::Outcome> told = SendingMarks::TakeUnknownOutcomes();
        EXPECT_EQ(told.size() == 1 && told[0].auction == kItem && told[0].bidder == kAnn, c.onScreen);
        const bool unreadable = c.setup == CutShort;
        EXPECT_EQ(setAside().size(), unreadable ? 2 : 0);
        EXPECT_EQ(notices.filter(QStringLiteral("a spare copy of bids on their way could not be read")).size(),
                  unreadable ? 1 : 0);
        EXPECT_TRUE(warnings.filter(QStringLiteral("is a copy of")).isEmpty()) << warnings.join(u'\n').toStdString();
        SendingMarks::ForgetForTesting();

        // Set to watch again as it was: held back only by a copy whose run may still be running.
        const QString again = c.setup == MarksAwayOneRearmed ? kSecond : kItem;
        rearm(again);
        db.reset();
        startOn(next);
        EXPECT_EQ(wouldBid(again), !c.heldAgain);
        SendingMarks::ForgetForTesting();
        // Given a new maximum, it bids as any snipe does.
        rearm(again, QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = Sni_MaximumBid + 1 WHERE Sni_Auction = ?"));
        db.reset();
        startOn(next);
        EXPECT_TRUE(wouldBid(again));
        SendingMarks::ForgetForTesting();
        db.reset();
        running.unlock();
        SendingMarks::SetFolderNumbersForTesting({});
        notices.clear();
        for (const QString& name : copies())
            QFile::remove(name);
    }
}

// A copy of the data folder that keeps the snipe (cp -a) is a folder of its own: started while the
// original's spare copy of a bid is unsettled, it does not bid that snipe again, and leaves the
// original's copy to it; a copy started once the original has settled its copy bids as any folder.
TEST_F(SpareCopiesOwnerTest, ACopiedDataFolderDoesNotBidWhileTheOriginalsCopyIsUnsettled) {
    QTemporaryDir disks;
    const QString place = disks.filePath(QStringLiteral("data"));
    const QString early = disks.filePath(QStringLiteral("early"));
    const QString late = disks.filePath(QStringLiteral("late"));
    ASSERT_NO_FATAL_FAILURE(makeDataFolder(place, kItem));
    ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(kItem));
    db.reset();
    for (const QString& copy : {early, late})
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), place, copy}), 0);
    const QMap<QString, QByteArray> before = copiesWithContent();
    ASSERT_FALSE(before.isEmpty());

    startOn(databaseIn(early));
    EXPECT_EQ(row(kItem), kSentWords);
    EXPECT_FALSE(wouldBid(kItem));
    EXPECT_EQ(copiesWithContent(), before);
    SendingMarks::ForgetForTesting();
    db.reset();

    startOn(databaseIn(place));
    EXPECT_EQ(row(kItem), kSentWords);
    EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
    SendingMarks::ForgetForTesting();
    db.reset();

    startOn(databaseIn(late));
    EXPECT_TRUE(wouldBid(kItem));
    EXPECT_NE(folderIdOf(databaseIn(late)), folderIdOf(databaseIn(place)));
    SendingMarks::ForgetForTesting();
}

// A folder that knows its own id does not take another folder's copy for its own because a file
// system gave both folders the same device and inode: the copy is left to the folder it names,
// which settles it, though the snipe whose bid it holds is not bid here again either.
TEST_F(SpareCopiesOwnerTest, TheFoldersIdDecidesBeforeItsNumbers) {
    QTemporaryDir disks;
    const QString place = disks.filePath(QStringLiteral("data"));
    const QString second = disks.filePath(QStringLiteral("second"));
    ASSERT_NO_FATAL_FAILURE(makeDataFolder(second, kItem));
    SendingMarks::ForgetForTesting();
    ASSERT_NO_FATAL_FAILURE(makeDataFolder(place, kItem));
    ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(kItem));
    db.reset();
    const auto numbers = numbersOf(place);
    SendingMarks::SetFolderNumbersForTesting(
        [second, numbers](const QString& folder) { return folder == second ? std::optional(numbers) : std::nullopt; });
    const QMap<QString, QByteArray> before = copiesWithContent();
    ASSERT_FALSE(before.isEmpty());

    startOn(databaseIn(second));
    EXPECT_EQ(row(kItem), kSentWords);
    EXPECT_FALSE(wouldBid(kItem));
    EXPECT_EQ(copiesWithContent(), before);
    SendingMarks::ForgetForTesting();
    db.reset();
    SendingMarks::SetFolderNumbersForTesting({});

    startOn(databaseIn(place));
    EXPECT_EQ(row(kItem), kSentWords);
    EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
    SendingMarks::ForgetForTesting();
}
