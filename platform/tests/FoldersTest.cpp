/*
 * Tests for the folder functions: where data and config live, taken from a home variable read on
 * each call or else from the XDG variables; where the program folder is; and which folders hold
 * spare copies. ScopedEnv and TempHome give each test its own environment and folders.
 * setSparePlacesForTesting swaps in temporary places and returns the earlier ones, so each test
 * that uses it restores them at its end. Folders that are written must come out private to this
 * user, and a folder that is not is refused with a reason.
 */
#include "platform/Folders.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempHome.h"
#include "tests/support/UnusableFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace lw;

namespace {

// Sets an environment variable for a scope and puts back what was there.
class ScopedEnv {
public:
    // A null value unsets the variable, while an empty but non-null one sets it to empty. The old
    // value and whether it was set at all are saved first.
    ScopedEnv(const char* name, const QString& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    // Puts back the exact earlier state: a variable that was set to an empty value is set again
    // rather than removed.
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    // True when the variable was set at construction, even to an empty value. qgetenv alone gives
    // an empty array both then and when the variable is unset.
    bool m_had;
};

// True only for a folder whose permission bits are read, write and search for the owner and
// nothing for group or others. Qt reports the User bits as well when this process's user is the
// owner, so a folder of another user, or one open to the group or others, fails.
bool isPrivate(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && info.permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

} // namespace

// Two TempHome objects in a row show that the data folder is looked up anew on each call rather
// than kept from the first.
TEST(Folders, LotwiseHomeHoldsDataAndConfigAndIsReadOnEveryCall) {
    test::TempHome first;
    EXPECT_EQ(dataFolder(), first.path());
    EXPECT_EQ(configFolder(), first.path() + QStringLiteral("/config"));
    EXPECT_TRUE(isPrivate(configFolder()));
    EXPECT_EQ(dataPath(QStringLiteral("TEMP/page.htm")), first.path() + QStringLiteral("/TEMP/page.htm"));
    test::TempHome second;
    EXPECT_EQ(dataFolder(), second.path());
}

// With the home variable unset, both folders are the XDG folder plus the program's own subfolder.
// The private-permission checks show they are created, not just named.
TEST(Folders, WithoutLotwiseHomeFollowXdgAndAreCreatedPrivate) {
    QTemporaryDir xdg;
    ScopedEnv home("LOTWISE_HOME", QString());
    ScopedEnv data("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")));
    ScopedEnv config("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("conf")));
    EXPECT_EQ(dataFolder(), xdg.filePath(QStringLiteral("data/Lotwise")));
    EXPECT_EQ(configFolder(), xdg.filePath(QStringLiteral("conf/Lotwise")));
    EXPECT_TRUE(isPrivate(dataFolder()));
    EXPECT_TRUE(isPrivate(configFolder()));
}

// A relative XDG_DATA_HOME is not used. The path falls back to HOME plus .local/share, as the XDG
// rules ask for a relative value.
TEST(Folders, RelativeXdgPathIsIgnored) {
    QTemporaryDir fakeHome;
    ScopedEnv home("LOTWISE_HOME", QString());
    ScopedEnv userHome("HOME", fakeHome.path());
    ScopedEnv data("XDG_DATA_HOME", QStringLiteral("relative/data"));
    EXPECT_EQ(dataFolder(), fakeHome.path() + QStringLiteral("/.local/share/Lotwise"));
}

TEST(Folders, ProgramFolderIsTheExecutablesAndCanBeReplacedForTests) {
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
    setProgramFolderForTesting(QStringLiteral("/opt/lotwise"));
    EXPECT_EQ(programFolder(), QStringLiteral("/opt/lotwise"));
    // Passing a null string clears the replacement, so the executable's folder comes back.
    setProgramFolderForTesting(QString());
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
}

// The folders for spare copies: a start writes in its runtime folder (the standard one when the
// environment names none, as after su or ssh) and in the one kept across restarts, and looks
// for an earlier start's copies in every runtime folder that start may have had.
TEST(Folders, SpareCopiesAreLookedForInEveryRuntimeFolderAnEarlierStartMayHaveHad) {
    QTemporaryDir places;
    const QString named = places.filePath(QStringLiteral("named"));
    const QString standard = places.filePath(QStringLiteral("standard"));
    const QString kept = places.filePath(QStringLiteral("var-tmp"));
    for (const QString& folder : {named, standard, kept})
        ASSERT_TRUE(QDir().mkpath(folder));
    // The kept folder's name carries the user id, so users sharing one place each get their own
    // folder.
    const QString keptFolder = kept + QStringLiteral("/Lotwise-%1").arg(::getuid());
    // The second case names a runtime folder yet still searches the standard one, since an earlier
    // start may have run with none named. A named runtime folder that does not exist is treated as
    // if none were named.
    const struct {
        const char* name;
        QString runtime;
        QStringList write;  // in this order
        QStringList search; // in this order
    } cases[] = {
        {"none named", QString(), {standard + "/Lotwise", keptFolder}, {standard + "/Lotwise", keptFolder}},
        {"a runtime folder named, after a start with none",
         named,
         {named + "/Lotwise", keptFolder},
         {named + "/Lotwise", standard + "/Lotwise", keptFolder}},
        {"one named that is not there",
         places.filePath(QStringLiteral("gone")),
         {standard + "/Lotwise", keptFolder},
         {standard + "/Lotwise", keptFolder}},
    };
    // Passing nullopt returns the places in force, which are kept so they can be restored at the
    // end. Each case then replaces them with its own.
    const auto before = setSparePlacesForTesting(std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSparePlacesForTesting(SparePlaces{c.runtime, standard, kept});
        QList<RefusedFolder> refused;
        // Write gets the folders in the listed order and creates them. No refusal is expected,
        // since each is made fresh under the temporary places.
        EXPECT_EQ(spareFolders(SpareUse::Write, &refused), c.write);
        EXPECT_TRUE(refused.isEmpty());
        for (const QString& folder : c.write)
            EXPECT_TRUE(isPrivate(folder)) << folder.toStdString();
        EXPECT_EQ(spareFolders(SpareUse::Search), c.search);
    }
    setSparePlacesForTesting(before);
}

// A folder that is there but not this user's own and private, or cannot be made, is never used
// (another user could read or plant copies there), and the reason is given.
TEST(Folders, ASpareFolderThatIsNotPrivateToTheUserIsRefusedWithTheReason) {
    QTemporaryDir places;
    const QString kept = places.filePath(QStringLiteral("var-tmp"));
    const QString folder = kept + QStringLiteral("/Lotwise-%1").arg(::getuid());
    const struct {
        const char* name;
        std::function<bool()> make;
        QString why;
    } cases[] = {
        {"a link", [&] { return test::makeLinkedFolder(folder); },
         QStringLiteral("it is a link, not a folder of its own")},
        {"open to others", [&] { return test::makeFolderOpenToOthers(folder); },
         QStringLiteral("other users may open it")},
        {"another user's",
         [&] { return QDir().mkpath(folder) && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0; },
         QStringLiteral("it belongs to another user")},
        {"a file",
         [&] {
             QFile file(folder);
             return file.open(QIODevice::WriteOnly);
         },
         QStringLiteral("it is not a folder")},
        {"its place not there", [] { return true; }, QStringLiteral("it could not be made (")},
    };
    // The standard place is a path never made and no runtime folder is named. So only the kept
    // folder is tried, and a single refusal naming it is expected.
    const auto before = setSparePlacesForTesting(SparePlaces{QString(), places.filePath("none"), kept});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty kept place. Only the last case leaves that place unmade,
        // so the folder under it cannot be created.
        QDir(kept).removeRecursively();
        if (QByteArray(c.name) != "its place not there") {
            ASSERT_TRUE(QDir().mkpath(kept));
        }
        if (QByteArray(c.name) == "another user's" && ::getuid() != 0)
            continue; // only the superuser can give a folder away
        ASSERT_TRUE(c.make());
        QList<RefusedFolder> refused;
        EXPECT_TRUE(spareFolders(SpareUse::Write, &refused).isEmpty());
        ASSERT_EQ(refused.size(), 1);
        EXPECT_EQ(refused[0].folder, folder);
        // Only the start of the reason is checked, because the cannot-be-made case goes on with
        // the system's error text after the parenthesis.
        EXPECT_TRUE(refused[0].why.startsWith(c.why)) << refused[0].why.toStdString();
        // A refused folder is also left out of the search list, so copies planted there are never
        // read.
        EXPECT_TRUE(spareFolders(SpareUse::Search).isEmpty());
    }
    setSparePlacesForTesting(before);
}
