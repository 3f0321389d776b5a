// Which data folder a spare copy belongs to, when folders move and new ones take their place:
// a copy names its folder by the id the folder's marks file keeps; the numbers a file system
// gives a folder (its device and inode) are reused, so they name it only where no id can be told.
#include "LWParseEngine/tests/SpareCopiesFixture.h"

#include "platform/InstanceLock.h"
#include "tests/support/SmallDisk.h"

#include <QProcess>

using lw::test::kAnn;
using lw::test::kSent;

namespace {

class SpareCopiesFolderTest : public lw::test::SpareFoldersTest {};

} // namespace

// A data folder ends with a bid's outcome held only in its spare copies and is moved to another
// disk; a new data folder is made where it was. The new folder's start neither applies nor
// removes that copy, even where the file system gave it the old folder's device and inode: the
// copy names the old folder's id, and the new folder's database has no such snipe. The moved
// folder keeps its id and settles its copy once, also while the new folder's Lotwise runs there.
TEST_F(SpareCopiesFolderTest, AFolderMovedAwaySettlesItsCopyWhateverStandsWhereItWas) {
    const struct {
        const char* name;
        bool sameNumbers;
        bool newOneRuns;
    } cases[] = {{"the new folder given the old one's numbers, its Lotwise ended", true, false},
                 {"the new folder's Lotwise runs", false, true},
                 {"the new folder given the old one's numbers, its Lotwise runs", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = QStringLiteral("300");
        QTemporaryDir disks;
        const QString place = disks.filePath(QStringLiteral("data"));
        const QString moved = disks.filePath(QStringLiteral("moved"));
        ASSERT_NO_FATAL_FAILURE(makeDataFolder(place, item));
        ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(item));
        db.reset();
        const QString id = folderIdOf(databaseIn(place));
        ASSERT_FALSE(id.isEmpty());
        const auto numbers = numbersOf(place);
        // To another disk: copied there, then removed here.
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), place, moved}), 0);
        ASSERT_TRUE(QDir(place).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(place));
        if (c.sameNumbers)
            SendingMarks::SetFolderNumbersForTesting([place, numbers](const QString& folder) {
                return folder == place ? std::optional(numbers) : std::nullopt;
            });
        const QMap<QString, QByteArray> before = copiesWithContent();
        ASSERT_FALSE(before.isEmpty());

        db = lw::test::openFreshDatabase(databaseIn(place));
        startOn(databaseIn(place));
        EXPECT_EQ(copiesWithContent(), before);
        EXPECT_NE(folderIdOf(databaseIn(place)), id);
        SendingMarks::ForgetForTesting();
        db.reset();

        lw::InstanceLock running(lw::InstanceLock::mainProgramLockPath(place));
        if (c.newOneRuns) {
            ASSERT_TRUE(running.tryLock());
        }
        QStringList warnings = warningsOf([&] { startOn(databaseIn(moved)); });
        EXPECT_EQ(row(item), (QStringList{kSent, QStringLiteral("placed")}));
        EXPECT_FALSE(SendingMarks::IsMarked(db, item, kAnn));
        EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
        EXPECT_EQ(folderIdOf(databaseIn(moved)), id);
        EXPECT_TRUE(warnings.filter(QStringLiteral("is a copy of")).isEmpty()) << warnings.join(u'\n').toStdString();
        SendingMarks::ForgetForTesting();
        SendingMarks::SetFolderNumbersForTesting({});
        db.reset();
    }
}

// The same data folder reached by another path that is no copy of it: a bind mount, or the link
// left at its old name after a rename. Its start keeps the folder's id without a word, and finds
// its copy by that path.
TEST_F(SpareCopiesFolderTest, AFolderReachedByAnotherPathIsNoCopyOfItself) {
    enum Way { Bound, RenamedWithALink };
    const struct {
        Way way;
        const char* name;
    } cases[] = {{Bound, "reached through a bind mount"}, {RenamedWithALink, "renamed, a link left at its old name"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = QStringLiteral("300");
        QTemporaryDir disks;
        const QString place = disks.filePath(QStringLiteral("data"));
        const QString other = disks.filePath(QStringLiteral("other"));
        ASSERT_NO_FATAL_FAILURE(makeDataFolder(place, item));
        ASSERT_NO_FATAL_FAILURE(endWithAnOutcomeHeld(item));
        db.reset();
        const QString id = folderIdOf(databaseIn(place));
        std::optional<lw::test::BindMount> bound;
        if (c.way == Bound) {
            ASSERT_TRUE(QDir().mkpath(other));
            bound.emplace(place, other);
            if (!bound->mounted())
                GTEST_SKIP() << bound->failure().toStdString();
        } else {
            ASSERT_TRUE(QDir().rename(place, other));
            ASSERT_TRUE(QFile::link(other, place));
        }

        const QString reached = databaseIn(c.way == Bound ? other : place);
        QStringList warnings = warningsOf([&] { startOn(c.way == Bound ? reached : databaseIn(other)); });
        EXPECT_EQ(row(item), (QStringList{kSent, QStringLiteral("placed")}));
        EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
        EXPECT_EQ(folderIdOf(reached), id);
        EXPECT_TRUE(warnings.filter(QStringLiteral("is a copy of")).isEmpty()) << warnings.join(u'\n').toStdString();
        SendingMarks::ForgetForTesting();
        db.reset();
        bound.reset();
    }
}
