// The spare copies an ended run left outside its data folder, met by later starts: whatever
// path reaches the data folder and whatever runtime folder a start has, its copies are found,
// each run's newest is applied once, and never over a row the user changed since.
#include "LWParseEngine/tests/SpareCopiesFixture.h"

#include "platform/InstanceLock.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

using lw::test::kAnn;
using lw::test::kSent;
using lw::test::SpareCopiesTest;

// The same data folder reached by another path, moved, its marks file removed, or beside another
// data folder of the same user: the next start of that folder finds its copy and settles the bid
// once; the other folder's start leaves it alone.
TEST_F(SpareCopiesTest, TheNextStartOfTheSameDataFolderFindsItsCopyByAnyPath) {
    enum Way { Link, Moved, MarksRemoved, OtherFolder };
    const struct {
        Way way;
        const char* name;
    } cases[] = {{Link, "the folder reached through a link"},
                 {Moved, "the folder moved elsewhere"},
                 {MarksRemoved, "the folder's marks file removed, so it cannot tell its id"},
                 {OtherFolder, "another data folder of the same user starts first"}};
    const QString item = QStringLiteral("100");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rearm(item);
        QTemporaryDir elsewhere;
        const QString through = elsewhere.filePath(QStringLiteral("reached"));
        if (c.way == Link) {
            ASSERT_TRUE(QFile::link(home.path(), through));
            startOn(QDir(through).filePath(QStringLiteral("database.mdb")));
        }
        ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(item));
        ASSERT_FALSE(copies().isEmpty());
        QString next = home.file(QStringLiteral("database.mdb"));
        if (c.way == Moved) {
            db.reset();
            ASSERT_TRUE(QDir().mkpath(through));
            for (const QString& name : QDir(home.path()).entryList({QStringLiteral("database.mdb*")}, QDir::Files)) {
                ASSERT_TRUE(QFile::rename(home.file(name), QDir(through).filePath(name)));
            }
            next = QDir(through).filePath(QStringLiteral("database.mdb"));
        } else if (c.way == MarksRemoved) {
            db.reset();
            for (const QString& name :
                 QDir(home.path()).entryList({QStringLiteral("database.mdb.sending*")}, QDir::Files))
                ASSERT_TRUE(QFile::remove(home.file(name)));
        } else if (c.way == OtherFolder) {
            const QString second = QDir(through).filePath(QStringLiteral("database.mdb"));
            ASSERT_TRUE(QDir().mkpath(through));
            db = lw::test::openFreshDatabase(second);
            run(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item) VALUES (?)"), {item});
            run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('ann', 'x')"));
            run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES (?, 'ann', 5)"),
                {item});
            startOn(second);
            EXPECT_EQ(row(item).value(0), QStringLiteral("WATCHING"));
            SendingMarks::ForgetForTesting();
            EXPECT_FALSE(copies().isEmpty());
        }

        startOn(next);
        EXPECT_EQ(row(item), (QStringList{kSent, QStringLiteral("placed")}));
        EXPECT_FALSE(SendingMarks::IsMarked(db, item, kAnn));
        EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
        SendingMarks::ForgetForTesting();
        db.reset();
        if (c.way == Moved) {
            for (const QString& name : QDir(through).entryList({QStringLiteral("database.mdb*")}, QDir::Files))
                ASSERT_TRUE(QFile::rename(QDir(through).filePath(name), home.file(name)));
        }
        startOn(home.file(QStringLiteral("database.mdb")));
    }
}

// A start that could not see every copy (its runtime folder another, or none) settles the bid
// from those it sees; the copy left where it could not look is never applied again, even to a
// snipe the user set to watch again with what it had, and goes at the next start that sees it.
// So too when that start could not record it in the marks file, held by another program.
TEST_F(SpareCopiesTest, ACopyOfARunSettledBeforeIsNeverAppliedAgain) {
    const struct {
        const char* name;
        bool fileHeld;
    } cases[] = {{"the marks file free", false}, {"the marks file held at the start that settled it", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = n++ ? QStringLiteral("200") : QStringLiteral("100");
        placesOfTheStart(other.path());
        ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(item));
        ASSERT_EQ(copies().size(), 2);

        placesOfTheStart(QString());
        {
            lw::test::OtherProgram marks(SendingMarks::FileFor(db->DataSource()));
            if (c.fileHeld) {
                ASSERT_TRUE(marks.run("BEGIN IMMEDIATE; DELETE FROM Bids WHERE 0;"));
            }
            startOn(db->DataSource());
            EXPECT_EQ(row(item), (QStringList{kSent, QStringLiteral("placed")}));
            SendingMarks::ForgetForTesting();
        }
        rearm(item);

        placesOfTheStart(other.path());
        startOn(db->DataSource());
        EXPECT_EQ(row(item).value(0), QStringLiteral("WATCHING"));
        EXPECT_FALSE(SendingMarks::IsMarked(db, item, kAnn));
        EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
        SendingMarks::ForgetForTesting();
    }
}

// The copy's bid was for the snipe as it stood then: once the user has given it a new maximum,
// a new end or another quantity, the copy's outcome is not its own, and the row is not touched.
TEST_F(SpareCopiesTest, ACopyNeverOverwritesARowTheUserChangedSince) {
    const struct {
        const char* name;
        const char* change; // of the snipe of auction ?
        bool applied;
    } cases[] = {
        {"unchanged", nullptr, true},
        {"a new maximum", "UPDATE Snipes SET Sni_MaximumBid = 9 WHERE Sni_Auction = ?", false},
        {"a new end", "UPDATE WatchAuctions SET WAuc_EndTime = '2026-01-16 09:00:00' WHERE WAuc_Item = ?", false},
        {"another quantity", "UPDATE Snipes SET Sni_Quantity = 2 WHERE Sni_Auction = ?", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = n++ % 2 ? QStringLiteral("200") : QStringLiteral("100");
        rearm(item);
        ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(item));
        if (c.change)
            run(QLatin1String(c.change), {item});

        bool successes = false;
        startOn(db->DataSource(), &successes);
        EXPECT_EQ(row(item).value(0), c.applied ? kSent : QStringLiteral("WATCHING"));
        EXPECT_EQ(successes, c.applied);
        EXPECT_FALSE(SendingMarks::IsMarked(db, item, kAnn));
        EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
        SendingMarks::ForgetForTesting();
    }
}

// One run's copy in one folder is older than in the other (the later write reached only one):
// whichever folder holds it, the newer one is applied, so the success reaches its row and
// counts for its basket, never the mark of the bid on its way that the older holds.
TEST_F(SpareCopiesTest, OfTwoCopiesOfDifferentAgesTheNewerWins) {
    const struct {
        const char* name;
        bool olderInRuntime;
    } cases[] = {{"the older in the runtime folder", true}, {"the older in the kept folder", false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = n++ ? QStringLiteral("200") : QStringLiteral("100");
        lw::test::BothMarksHeld held(db->DataSource());
        ASSERT_TRUE(held.ok);
        EXPECT_FALSE(SendingMarks::Mark(db, item, kAnn, clock.clock.now()).recorded);
        const QStringList files = copies();
        ASSERT_EQ(files.size(), 2);
        const QString older = files[c.olderInRuntime ? 0 : 1];
        ASSERT_EQ(older.startsWith(runtime), c.olderInRuntime);
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray onItsWay = file.readAll();
        file.close();
        clock.clock.advance(3000);
        EXPECT_FALSE(SendingMarks::KeepOutcome(db, {item, kAnn, kSent, clock.clock.now(), QStringLiteral("placed")})
                         .waiting.isEmpty());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(onItsWay);
        file.close();
        SendingMarks::ForgetForTesting();
        held.main.end();
        held.marks.end();

        bool successes = false;
        startOn(db->DataSource(), &successes);
        EXPECT_EQ(row(item), (QStringList{kSent, QStringLiteral("placed")}));
        EXPECT_TRUE(successes);
        EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
        SendingMarks::ForgetForTesting();
    }
}

// A data folder copied whole (cp -a: a second profile, a backup started) carries the original's
// marks file and so its id. The copy's start never takes or removes the original's spare copies,
// whether the original is still there, still running, or its marks file cannot tell its id; the
// copy takes an id of its own, so that neither ever takes the other's copies, and each applies its
// own once. Yet neither bids again a snipe whose bid the other's copy holds as its row stands: the
// row takes that copy's outcome.
TEST_F(SpareCopiesTest, ACopiedDataFolderLeavesTheOriginalsCopiesAlone) {
    enum Original { There, Running, RunningWithoutItsFile, MadeByAnEarlierVersion };
    const struct {
        Original original;
        const char* name;
    } cases[] = {
        {There, "the original still there"},
        {Running, "the original still running, its lock held"},
        {RunningWithoutItsFile, "the original still running, its marks file moved away"},
        {MadeByAnEarlierVersion, "the original's marks file made before folders recorded their place"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = n++ % 2 ? QStringLiteral("200") : QStringLiteral("100");
        const QString original = db->DataSource();
        rearm(item);
        if (c.original == MadeByAnEarlierVersion) {
            auto marks = lw::ado::Connection::create();
            marks->Open(SendingMarks::FileFor(original));
            marks->Execute(QStringLiteral("DROP TABLE IF EXISTS Place"));
        }
        ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(item));
        const QString originalId = folderIdOf(original);
        ASSERT_FALSE(originalId.isEmpty());
        db.reset();
        QTemporaryDir elsewhere;
        const QString copied = elsewhere.filePath(QStringLiteral("copied"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), home.path(), copied}), 0);
        const QString copy = QDir(copied).filePath(QStringLiteral("database.mdb"));
        ASSERT_EQ(folderIdOf(copy), originalId);
        lw::InstanceLock running(lw::InstanceLock::mainProgramLockPath(home.path()));
        if (c.original == Running || c.original == RunningWithoutItsFile) {
            ASSERT_TRUE(running.tryLock());
        }
        const QString aside = home.file(QStringLiteral("aside.sending"));
        if (c.original == RunningWithoutItsFile) {
            ASSERT_TRUE(QFile::rename(SendingMarks::FileFor(original), aside));
        }
        const QMap<QString, QByteArray> before = copiesWithContent();
        ASSERT_FALSE(before.isEmpty());

        startOn(copy);
        EXPECT_EQ(row(item), (QStringList{kSent, QStringLiteral("placed")}));
        EXPECT_FALSE(SendingMarks::IsMarked(db, item, kAnn));
        EXPECT_EQ(copiesWithContent(), before);
        // The copy's own bid, held as its run ends, stays the copy's.
        const QString other = item == QStringLiteral("100") ? QStringLiteral("200") : QStringLiteral("100");
        rearm(other);
        ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(other));
        // Without the original's file to tell, the copy cannot know itself for one yet.
        const bool known = c.original != RunningWithoutItsFile;
        EXPECT_EQ(folderIdOf(copy) != originalId, known);
        db.reset();

        running.unlock();
        if (c.original == RunningWithoutItsFile) {
            ASSERT_TRUE(QFile::rename(aside, SendingMarks::FileFor(original)));
        }
        startOn(original);
        EXPECT_EQ(row(item), (QStringList{kSent, QStringLiteral("placed")}));
        EXPECT_EQ(row(other), (QStringList{kSent, QStringLiteral("placed")}));
        if (known) {
            EXPECT_EQ(folderIdOf(original), originalId);
        }
        EXPECT_NE(folderIdOf(original), folderIdOf(copy));
        SendingMarks::ForgetForTesting();
        db.reset();

        startOn(copy);
        EXPECT_EQ(row(other), (QStringList{kSent, QStringLiteral("placed")}));
        EXPECT_EQ(row(item), (QStringList{kSent, QStringLiteral("placed")}));
        EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
        SendingMarks::ForgetForTesting();
        db.reset();
        startOn(original);
        EXPECT_EQ(row(other), (QStringList{kSent, QStringLiteral("placed")}));
        rearm(item);
        rearm(other);
    }
}
